#include "app/gui/frmsplash.h"

#include "app/gui/singlecopy.h"
#include "widgets/fonts.h"
#include "widgets/twips.h"
#include "widgets/windowstyle.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace velmora {

namespace {

const QString kOwnerNotice = QStringLiteral("Copyright \u00A9 Velmora Software");
const QString kReleaseNotice = QStringLiteral("The release version will be published at velmora.example.org");

} // namespace

FrmSplash::FrmSplash(QWidget *parent)
    : QDialog(parent, kFixedDialogFlags)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Splash"));
    setFixedSize(twipsSize(5610, 2865));
    setFormBackground(this);

    Label1 = new QLabel(QStringLiteral("Velmora"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    placeTwips(Label1, 720, 240, 4575, 855);
    Label1->setFont(namedFont(QStringLiteral("Verdana"), 27.75, true));
    QPalette black = Label1->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(black);

    Label2 = new QLabel(QStringLiteral("Currently Under Development"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    placeTwips(Label2, 360, 1080, 4935, 495);
    Label2->setFont(namedFont(QStringLiteral("MS Sans Serif"), 18));
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette red = Label2->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label2->setPalette(red);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    placeTwips(Label3, 360, 1560, 4935, 855);
    Label3->setFont(namedFont(QStringLiteral("MS Sans Serif"), 9.75));
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setWordWrap(true);

    btnSplashOff = new QPushButton(QStringLiteral("Continue"), this);
    btnSplashOff->setObjectName(QStringLiteral("btnSplashOff"));
    placeTwips(btnSplashOff, 4320, 2160, 1095, 495);
    btnSplashOff->setDefault(true);
    connect(btnSplashOff, &QPushButton::clicked, this, &FrmSplash::btnSplashOff_Click);

    centerOver(this, nullptr);
}

bool FrmSplash::Form_Load(SingleCopyGuard &guard)
{
    if (guard.otherCopyRunning()) {
        if (ActivatePrevInstance(guard))
            return false;
    } else {
        guard.listen();
    }
    Label3->setText(kOwnerNotice + QStringLiteral("\r\n") + kReleaseNotice);
    return true;
}

void FrmSplash::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmSplash::btnSplashOff_Click()
{
    hide();
    emit continued();
}

} // namespace velmora
