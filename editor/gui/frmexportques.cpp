#include "editor/gui/frmexportques.h"

#include "base/appstate.h"
#include "base/counttext.h"
#include "database/testfile.h"
#include "database/wholefile.h"
#include "editor/exchange.h"
#include "editor/questionbank.h"
#include "widgets/controls.h"
#include "widgets/dialogs.h"
#include "widgets/windowstyle.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

FrmExportQues::FrmExportQues(QWidget *owner)
    : QDialog(owner, kFixedDialogFlags)
{
    setObjectName(QStringLiteral("frmExportQues"));
    setWindowTitle(QStringLiteral("Export Questions"));
    setFormBackground(this);
    centerOverParentWhenShown(this);

    cboFormat = MakeNamed<QComboBox>(this, QStringLiteral("cboFormat"));
    for (const ExchangeFormat format : kExchangeFormats)
        cboFormat->addItem(formatCaption(format), int(format));
    btnExport = MakeNamed<QPushButton>(this, QStringLiteral("btnExport"), QStringLiteral("Export…"));
    btnExport->setDefault(true);
    btnCancel = MakeNamed<QPushButton>(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    btnCancel->setAutoDefault(false);

    auto *entries = new QFormLayout;
    entries->addRow(QStringLiteral("Format:"), cboFormat);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExport);
    buttons->addWidget(btnCancel);
    auto *page = new QVBoxLayout(this);
    page->addLayout(entries);
    page->addLayout(buttons);

    connect(btnExport, &QPushButton::clicked, this, &FrmExportQues::btnExport_Click);
    connect(btnCancel, &QPushButton::clicked, this, &FrmExportQues::reject);
}

void FrmExportQues::btnExport_Click()
{
    const auto format = ExchangeFormat(cboFormat->currentData().toInt());
    const QString path =
        Dialogs::saveFile(this, QStringLiteral("Export Questions"), formatFilter(format), formatSuffix(format));
    if (path.isEmpty())
        return;

    AppState &state = appState();
    QList<StoredQuestion> stored;
    QStringList skipped;
    if (const Status read = readAllQuestions(state, stored, skipped); !read) {
        Dialogs::message(this, read.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return;
    }
    QList<exchange::Question> questions;
    for (const StoredQuestion &question : stored)
        questions.append(toGift(question));
    const WrittenQuestions written = writeQuestions(questions, format, trimTrailing(state.recHeader.strTestName));
    if (const QString nothing = nothingFitsMessage(written, format); !nothing.isEmpty()) {
        Dialogs::message(this, written.leftOut.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") + nothing,
                         Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return;
    }
    if (!written.leftOut.isEmpty()) {
        const QString question =
            QStringLiteral("%1 cannot be written as %2:\r\n%3\r\n\r\nExport the other %4?")
                .arg(countText(written.leftOut.size(), QStringLiteral("question")), formatCaption(format),
                     written.leftOut.join(QStringLiteral("\r\n")),
                     written.count == 1 ? QStringLiteral("question") : QStringLiteral("questions"));
        if (Dialogs::message(this, question, Dialogs::Buttons::YesNo, Dialogs::Icon::Question) != Dialogs::Answer::Yes)
            return;
    }
    if (const Status saved = writeWholeFile(path, written.contents); !saved) {
        Dialogs::message(this, saved.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return;
    }
    const QStringList leftOut = skipped + written.leftOut;
    QString told = countText(written.count, QStringLiteral("question was exported to \"%1\"."),
                             QStringLiteral("questions were exported to \"%1\"."))
                       .arg(QDir::toNativeSeparators(path));
    if (!leftOut.isEmpty())
        told += QStringLiteral("\r\n\r\nLeft out:\r\n") + leftOut.join(QStringLiteral("\r\n"));
    Dialogs::message(this, told, Dialogs::Buttons::Ok, Dialogs::Icon::Information);
    accept();
}

} // namespace velmora
