#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velmora {

// The print dialog: a new random paper with a number of questions, or a
// reprint from a serial number. The command reads the public values after the
// dialog has closed.
class FrmPrintTest : public QDialog
{
    Q_OBJECT

public:
    explicit FrmPrintTest(QWidget *owner);

    // True when Create Test confirmed valid entries; false after Cancel or
    // the close box.
    bool bolPrintTest = false;
    qint16 nSerNo1 = 0; // seed of the serial number to reprint
    qint16 nSerNo2 = 0; // count of the serial number to reprint
    qint16 nPrint = 0;  // number of questions typed (0 when the box holds none)

    QPushButton *btnPrint = nullptr;
    QPushButton *btnCancel = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *txtPrintNum = nullptr;
    QRadioButton *optRandom = nullptr;
    QRadioButton *optReprint = nullptr;
    QLineEdit *txtSerNum = nullptr;
    QLabel *Label1 = nullptr;

    void Form_Load();
    void optRandom_Click();
    void optReprint_Click();
    void btnCancel_Click();
    void btnPrint_Click();

    // Closing with Esc or the close box is Cancel.
    void reject() override;

private:
    void setSerialBoxColour(const QColor &colour);
};

} // namespace velmora
