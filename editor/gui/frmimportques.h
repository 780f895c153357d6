#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velmora {

class WorkProgress;

// Import Questions: the questions of a GIFT, Moodle XML or Aiken file added
// to the loaded test, all of them or none. When some do not fit the test, the
// user is asked whether to import those that fit; what was left out is then
// listed with its line and reason.
class FrmImportQues : public QDialog
{
    Q_OBJECT

public:
    explicit FrmImportQues(QWidget *owner);

    QComboBox *cboFormat = nullptr; // first entry: by the file name
    QLineEdit *txtFile = nullptr;
    QPushButton *btnBrowse = nullptr;
    QPushButton *btnImport = nullptr;
    WorkProgress *workProgress = nullptr;
    QLabel *lblResult = nullptr;
    QListWidget *lstLeftOut = nullptr;
    QPushButton *btnClose = nullptr;

    void btnBrowse_Click();
    void btnImport_Click();

    // While questions are imported, Esc and the close box cancel the import.
    void reject() override;

private:
    void setEntriesEnabled(bool enabled);
    // Shows why nothing was imported: the lines in the list and a message.
    void refuse(const QStringList &lines);
};

} // namespace velmora
