#include "widgets/frmpassword.h"

#include "widgets/twips.h"
#include "widgets/windowstyle.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace velmora {

void maskWithAsterisks(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

FrmPassword::FrmPassword(QWidget *owner)
    : QDialog(owner, kFixedDialogFlags)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Velmora"));
    setFixedSize(twipsSize(3705, 2400));
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setAutoFillBackground(true);

    txtPrompt = new QPlainTextEdit(QStringLiteral("Text1"), this);
    txtPrompt->setObjectName(QStringLiteral("txtPrompt"));
    placeTwips(txtPrompt, 120, 120, 3375, 735);
    txtPrompt->setReadOnly(true);
    txtPrompt->setFocusPolicy(Qt::ClickFocus);
    txtPrompt->setFrameShape(QFrame::NoFrame);
    QPalette promptPalette = txtPrompt->palette();
    promptPalette.setColor(QPalette::Base, promptPalette.color(QPalette::Button));
    txtPrompt->setPalette(promptPalette);

    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    placeTwips(txtPassword, 120, 1080, 3495, 375);
    maskWithAsterisks(txtPassword);

    btnOk = new QPushButton(QStringLiteral("Enter"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    placeTwips(btnOk, 1320, 1680, 1215, 495);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &FrmPassword::btnOk_Click);

    setTabOrder(txtPassword, btnOk);
    txtPassword->setFocus();
}

void FrmPassword::btnOk_Click()
{
    accept();
}

QString PromptForPassword(QWidget *owner, const QString &prompt)
{
    FrmPassword window(owner);
    window.txtPrompt->setPlainText(prompt);
    centerOver(&window, owner);
    if (window.exec() != QDialog::Accepted)
        return {};
    return window.txtPassword->text();
}

} // namespace velmora
