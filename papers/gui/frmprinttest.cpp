#include "papers/gui/frmprinttest.h"

#include "base/numbertext.h"
#include "database/setnumber.h"
#include "papers/layout.h"
#include "papers/serial.h"
#include "widgets/dialogs.h"
#include "widgets/fonts.h"
#include "widgets/twips.h"
#include "widgets/windowstyle.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace velmora {

namespace {

// A five-character seed, the dash and a four-character count.
constexpr int kSerialBoxLength = 10;
constexpr int kPrintNumLength = 3;

QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(namedFont(QStringLiteral("MS Sans Serif"), 9.75));
    return label;
}

QLineEdit *makeBox(QWidget *parent, const char *name, int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    box->setFont(namedFont(QStringLiteral("Times New Roman"), 11.25));
    return box;
}

} // namespace

FrmPrintTest::FrmPrintTest(QWidget *owner)
    : QDialog(owner, kFixedDialogFlags)
{
    setObjectName(QStringLiteral("frmPrintTest"));
    setWindowTitle(QStringLiteral("Print Test"));
    setFixedSize(twipsSize(4680, 3195));
    setFormBackground(this);
    centerOverParentWhenShown(this);

    btnPrint = new QPushButton(QStringLiteral("Create Test"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    placeTwips(btnPrint, 960, 2520, 1215, 495);
    btnPrint->setDefault(true);

    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    placeTwips(btnCancel, 2520, 2520, 1215, 495);
    btnCancel->setAutoDefault(false);

    Label5 = makeLabel(this, "Label5", QStringLiteral("Number of questions to print:"));
    placeTwips(Label5, 360, 360, 2655, 375);

    txtPrintNum = makeBox(this, "txtPrintNum", kPrintNumLength);
    placeTwips(txtPrintNum, 3000, 360, 855, 375);

    optRandom = new QRadioButton(QStringLiteral("Velmora"), this);
    optRandom->setObjectName(QStringLiteral("optRandom"));
    placeTwips(optRandom, 2160, 840, 1575, 495);

    optReprint = new QRadioButton(QStringLiteral("Reprint Test"), this);
    optReprint->setObjectName(QStringLiteral("optReprint"));
    placeTwips(optReprint, 2160, 1320, 1575, 495);

    txtSerNum = makeBox(this, "txtSerNum", kSerialBoxLength);
    placeTwips(txtSerNum, 2520, 1920, 1335, 375);

    Label1 = makeLabel(this, "Label1", QStringLiteral("Serial number to reprint:"));
    placeTwips(Label1, 240, 1920, 2295, 375);

    setTabOrder(btnPrint, btnCancel);
    setTabOrder(btnCancel, txtPrintNum);
    setTabOrder(txtPrintNum, optRandom);
    setTabOrder(optRandom, optReprint);
    setTabOrder(optReprint, txtSerNum);

    connect(btnPrint, &QPushButton::clicked, this, &FrmPrintTest::btnPrint_Click);
    connect(btnCancel, &QPushButton::clicked, this, &FrmPrintTest::btnCancel_Click);
    connect(optRandom, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optRandom_Click();
    });
    connect(optReprint, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optReprint_Click();
    });

    Form_Load();
}

void FrmPrintTest::Form_Load()
{
    if (optRandom->isChecked())
        optRandom_Click();
    else
        optRandom->setChecked(true);
}

void FrmPrintTest::setSerialBoxColour(const QColor &colour)
{
    QPalette palette = txtSerNum->palette();
    palette.setColor(QPalette::Active, QPalette::Base, colour);
    palette.setColor(QPalette::Inactive, QPalette::Base, colour);
    palette.setColor(QPalette::Disabled, QPalette::Base, colour);
    txtSerNum->setPalette(palette);
}

void FrmPrintTest::optRandom_Click()
{
    txtSerNum->clear();
    setSerialBoxColour(QColor(192, 192, 192));
    txtSerNum->setEnabled(false);
}

void FrmPrintTest::optReprint_Click()
{
    txtSerNum->clear();
    setSerialBoxColour(QColor(255, 255, 255));
    txtSerNum->setEnabled(true);
}

void FrmPrintTest::btnCancel_Click()
{
    bolPrintTest = false;
    done(QDialog::Rejected); // hides the dialog; it keeps its entries
}

void FrmPrintTest::reject()
{
    btnCancel_Click();
}

void FrmPrintTest::btnPrint_Click()
{
    bolPrintTest = false;
    if (optReprint->isChecked()) {
        if (!ParseSerial(txtSerNum->text(), nSerNo1, nSerNo2)) {
            Dialogs::message(this, kInvalidSerialMessage);
            txtSerNum->clear();
            txtSerNum->setFocus();
            return;
        }
    }
    qint16 number = 0;
    const bool validNumber = toInt16(txtPrintNum->text(), number) && number >= 1;
    if (optRandom->isChecked() && !validNumber) {
        Status problem = Status::error(kInvalidPrintNumMessage);
        // A disabled box holds the number that the test sets; only the test's author can mend it.
        if (!txtPrintNum->isEnabled()) {
            if (Status fixed = checkFixedNumber(number); !fixed)
                problem = fixed;
        }
        Dialogs::message(this, problem.message());
        txtPrintNum->setFocus();
        return;
    }
    // With the reprint option the number box is not used; an unusable entry gives 0.
    nPrint = validNumber ? number : qint16(0);
    bolPrintTest = true;
    accept();
}

} // namespace velmora
