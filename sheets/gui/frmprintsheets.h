#pragma once

#include "app/status.h"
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
    QPlainTextEdit *txtSerials = nullptr;

    void btnPrint_Click();

private:
    // The papers the boxes ask for; false (after its message) when an entry is invalid.
    bool papersAsked(QList<Serial> &papers, qint16 &requested);
    // Prints or saves the papers' sheets; false when nothing was printed or saved.
    bool send(const QList<Serial> &papers);
    bool saveAsPdf(const QList<Serial> &papers);
    void optionChanged();
};

} // namespace velmora
