#pragma once

#include "access/newtest.h"

#include <QDialog>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace velmora {

class FieldChecks;

// "Create New Test": name, author, description, the two passwords, the test
// type and the proctor rules; writes the new test file.
class FrmNewTest : public QDialog
{
    Q_OBJECT

public:
    explicit FrmNewTest(QWidget *owner = nullptr);

    // Field checks; each sets cancel to refuse the change of focus.
    void txtTestName_Validate(bool &cancel);
    void txtAuthorName_Validate(bool &cancel);
    void txtAdminPass_Validate(int index, bool &cancel);
    void txtProctorPass_Validate(int index, bool &cancel);
    void txtProctorNumQues_Validate(bool &cancel);
    void optMultiChoice_Validate(bool &cancel);
    void optProcPrint_Validate(bool &cancel);

    void btnCreateTest_Click();
    void btnCancel_Click();

    QLineEdit *txtTestName = nullptr;
    QLineEdit *txtAuthorName = nullptr;
    QPlainTextEdit *txtTestDescrip = nullptr;
    std::array<QLineEdit *, 2> txtAdminPass{};
    std::array<QLineEdit *, 2> txtProctorPass{};
    QRadioButton *optMultiChoice = nullptr;
    QRadioButton *optWriteIn = nullptr;
    QRadioButton *optProctorYes = nullptr;
    QRadioButton *optProctorNo = nullptr;
    QLineEdit *txtProctorNumQues = nullptr;
    QRadioButton *optProcPrint = nullptr;
    QRadioButton *optProcScreen = nullptr;
    QPushButton *btnCreateTest = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void buildControls();
    void wireChecks();
    void Form_Load();
    void optProctorYes_Click();
    void optProctorNo_Click();
    void txtProctorNumQues_GotFocus();
    void txtProctorNumQues_LostFocus();
    void txtAdminPass_LostFocus(int index);
    void txtProctorPass_LostFocus(int index);
    // The stored description: typed line breaks as CR LF.
    QString descriptionText() const;
    NewTestEntries entries() const;
    QWidget *controlOf(NewTestField field) const;
    // Runs the core check of field; a refusal is shown and sets cancel.
    void checkField(NewTestField field, bool &cancel);
    void refuse(NewTestField field, const Status &status);
    // Keeps what the check of a password pair leaves behind: whether the
    // confirmation matched, and both boxes emptied when it did not.
    void noteCheckRun(NewTestField field, bool accepted);
    bool createTestFileFromEntries(const NewTestEntries &entered, const QString &path);

    FieldChecks *m_checks = nullptr;
    bool bolAdminPassMatch = false;
    bool bolProctorPassMatch = false;
};

} // namespace velmora
