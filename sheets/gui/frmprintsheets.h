#pragma once

#include "papers/paperset.h"
#include "papers/serial.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace velmora {

class WorkProgress;

// Prints answer sheets: for the paper of a serial number, or for a new class
// set of papers with fresh serial numbers, to the default printer or a PDF
// file; then lists the serial numbers made. The loaded test and the user's
// access are the command's (a password was asked before it opens).
class FrmPrintSheets : public QDialog
{
    Q_OBJECT

public:
    explicit FrmPrintSheets(QWidget *owner);

    QRadioButton *optSerial = nullptr;
    QLineEdit *txtSerial = nullptr;
    QRadioButton *optClassSet = nullptr;
    QLineEdit *txtQuestions = nullptr;
    QLineEdit *txtCopies = nullptr;
    QCheckBox *chkWithPapers = nullptr;
    QSpinBox *spnStudentDigits = nullptr;
    QRadioButton *optPrinter = nullptr;
    QRadioButton *optPdf = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnClose = nullptr;
    WorkProgress *workProgress = nullptr;
    QLabel *lblResult = nullptr;
    QPlainTextEdit *txtSerials = nullptr;
    QPushButton *btnSaveSerials = nullptr;

    // The papers whose sheets were printed or saved last (none before).
    const QList<Serial> &papers() const { return m_papers; }

    void btnPrint_Click();
    void btnSaveSerials_Click();

    // While sheets are made, Esc and the close box cancel the work.
    void reject() override;

private:
    // Resolves the papers the boxes ask for; false (after its message) when an
    // entry is invalid.
    bool papersAsked(PaperSet &set);
    // Prints or saves the papers' sheets, with the progress bar; returns the
    // result line, empty when nothing was printed or saved.
    QString send(const QList<Serial> &papers);
    void setEntriesEnabled(bool enabled);
    void optionChanged();

    QList<Serial> m_papers;
};

} // namespace velmora
