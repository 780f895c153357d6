#include "database/gui/frmcheckfile.h"

#include "database/filecheck.h"
#include "widgets/controls.h"
#include "widgets/dialogs.h"
#include "widgets/windowstyle.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

FrmCheckFile::FrmCheckFile(QWidget *owner, const QString &path, const QStringList &problems)
    : QDialog(owner, kFixedDialogFlags)
{
    setObjectName(QStringLiteral("frmCheckFile"));
    setWindowTitle(QStringLiteral("Check Test File"));
    setFormBackground(this);
    centerOverParentWhenShown(this);

    lblFile = MakeNamed<QLabel>(this, QStringLiteral("lblFile"), QDir::toNativeSeparators(path));
    lblFile->setWordWrap(true);
    lstFindings = MakeNamed<QListWidget>(this, QStringLiteral("lstFindings"));
    lstFindings->addItems(problems.isEmpty() ? QStringList{QStringLiteral("ok")} : problems);
    btnClose = MakeNamed<QPushButton>(this, QStringLiteral("btnClose"), QStringLiteral("Close"));
    btnClose->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *page = new QVBoxLayout(this);
    page->addWidget(lblFile);
    page->addWidget(lstFindings, 1);
    page->addLayout(buttons);
    resize(560, 320);

    connect(btnClose, &QPushButton::clicked, this, &FrmCheckFile::accept);
}

void runCheckTestFile(QWidget *owner)
{
    const QString path = Dialogs::openFile(owner, QStringLiteral("Check Test File"),
                                           QStringLiteral("Velmora Questions (*.QDB)|*.QDB"), QStringLiteral("qdb"));
    if (path.isEmpty())
        return;
    QStringList problems;
    if (const Status checked = checkTestFileAt(path, problems); !checked) {
        Dialogs::message(owner, checked.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return;
    }
    FrmCheckFile window(owner, path, problems);
    window.exec();
}

} // namespace velmora
