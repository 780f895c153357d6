#include "widgets/frmquietmsg.h"

#include "widgets/fonts.h"
#include "widgets/twips.h"
#include "widgets/windowstyle.h"

#include <QLabel>
#include <QPushButton>

namespace velmora {

FrmQuietMsg::FrmQuietMsg(QWidget *owner)
    : QDialog(owner, kFixedDialogFlags)
{
    setObjectName(QStringLiteral("frmQuietMsg"));
    setWindowTitle(QStringLiteral("Velmora"));
    setFixedSize(twipsSize(4725, 1935));
    setFormBackground(this);

    lblMsg = new QLabel(QStringLiteral("Label1"), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    placeTwips(lblMsg, 120, 120, 4455, 1095);
    lblMsg->setFont(namedFont(QStringLiteral("Tahoma"), 8.25));
    lblMsg->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMsg->setWordWrap(true);
    lblMsg->setAutoFillBackground(true);
    QPalette white = lblMsg->palette();
    white.setColor(QPalette::Window, Qt::white);
    lblMsg->setPalette(white);

    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    placeTwips(btnOk, 1920, 1440, 975, 375);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &FrmQuietMsg::btnOk_Click);
}

void FrmQuietMsg::showMessage(QWidget *owner, const QString &message)
{
    FrmQuietMsg window(owner);
    window.lblMsg->setText(message);
    centerOver(&window, owner);
    window.exec();
}

void FrmQuietMsg::btnOk_Click()
{
    accept();
}

} // namespace velmora
