#include "papers/gui/papercommands.h"

#include "access/gui/grantaccess.h"
#include "base/appstate.h"
#include "database/freshread.h"
#include "database/setnumber.h"
#include "database/wholefile.h"
#include "papers/answerkey.h"
#include "papers/gui/frmprinttest.h"
#include "papers/gui/frmscore.h"
#include "papers/gui/jobsender.h"
#include "papers/gui/paperdestination.h"
#include "papers/layout.h"
#include "papers/paperset.h"
#include "papers/render/paintersurface.h"
#include "papers/serial.h"
#include "widgets/dialogs.h"
#include "widgets/mainwindowops.h"

#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

namespace velmora {

namespace {

constexpr int kSerialAttempts = 3;

QPointer<FrmPrintTest> g_printDialog;
QPointer<FrmScore> g_scoreWindow;

} // namespace

namespace {

QString cannotBeWritten(const QString &path, const QString &reason)
{
    return QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, reason);
}

} // namespace

Status savePdfFile(const QString &path, const std::function<Status(QIODevice &device)> &render)
{
    return writeWholeFile(path, render, cannotBeWritten);
}

void saveCsvFile(QWidget *owner, const QString &title, const QByteArray &csv)
{
    const QString path = Dialogs::saveFile(owner, title, QStringLiteral("CSV Files (*.csv)"), QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    if (const Status saved = writeWholeFile(path, csv); !saved)
        Dialogs::message(owner, saved.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

bool ensureAccess(MainWindowOps &main, bool enableEditing)
{
    AccessOptions options = AccessOption::RefreshLoaded;
    options.setFlag(AccessOption::EnableEditing, enableEditing);
    return grantAccess(main, Access::AdministratorOrProctor, options);
}

bool hasQuestions(MainWindowOps &main)
{
    if (appState().recHeader.nQuesCount >= 1)
        return true;
    Dialogs::message(main.window(), kNoQuestionsMessage);
    return false;
}

namespace {

FrmPrintTest &printDialog(QWidget *owner)
{
    if (g_printDialog.isNull())
        g_printDialog = new FrmPrintTest(owner);
    return *g_printDialog;
}

} // namespace

void runPrintTest(MainWindowOps &main)
{
    if (!ensureAccess(main, false) || !hasQuestions(main))
        return;
    AppState &state = appState();
    QWidget *owner = main.window();
    const qint16 drawnSeed = freshSeed(state.rng);

    FrmPrintTest &dialog = printDialog(owner);
    // The box keeps what was left in it when nothing is offered.
    const OfferedCount offered = offeredCount(state);
    if (offered.count)
        dialog.txtPrintNum->setText(QString::number(*offered.count));
    dialog.txtPrintNum->setEnabled(!offered.fixed);
    if (state.hasStatus(STAT_ADMIN))
        dialog.optRandom->setChecked(true);
    dialog.bolPrintTest = false;
    dialog.exec();
    if (!dialog.bolPrintTest)
        return; // the dialog stays loaded, hidden, with its entries

    PaperSetRequest request;
    if (dialog.optReprint->isChecked())
        request.reprint = Serial{dialog.nSerNo1, dialog.nSerNo2};
    request.count = dialog.nPrint;
    request.drawnSeed = drawnSeed;
    delete g_printDialog; // printing starts the next command with a fresh dialog

    // The dialog may have stayed open for a while.
    if (!refreshLoadedTest(owner))
        return;
    PaperSet set;
    if (const Status resolved = resolvePaperSet(state, request, set); !resolved) {
        Dialogs::message(owner, resolved.message());
        return;
    }
    if (set.lowered)
        Dialogs::message(owner, kCountLoweredMessage);

    // The paper is drawn once, every question read from one consistent state
    // of the file, before anything goes to the printer: a damaged test file
    // is reported without sending half a paper, and the PDF offered when the
    // printer fails is the same paper.
    Paper paper;
    const Status readable = readConsistently(state, [&] {
        if (Status checked = checkPaperCount(state, set.papers.first().count); !checked)
            return checked;
        return makePaper(state, set.papers.first(), paper);
    });
    if (!readable) {
        Dialogs::message(owner, readable.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return;
    }
    // A printer that fails is followed by the offer of a PDF file.
    PaperJob job;
    job.papers = set.papers;
    job.drawn = {paper};
    const JobSent sent = JobSender(owner).print(state, job);
    if (sent.outcome == JobSent::Outcome::Saved) {
        Dialogs::message(owner, QStringLiteral("The test paper was saved as \"%1\".").arg(sent.path),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Information);
    } else if (sent.outcome != JobSent::Outcome::Printed) {
        return;
    }
    if (const QString notice = storeLastCount(state, set); !notice.isEmpty())
        Dialogs::message(owner, notice, Dialogs::Buttons::Ok, Dialogs::Icon::Information);
}

void runScoring(MainWindowOps &main)
{
    if (!ensureAccess(main, true) || !hasQuestions(main))
        return;
    AppState &state = appState();
    QWidget *owner = main.window();

    qint16 seed = 0;
    qint16 count = 0;
    bool parsed = false;
    for (int attempt = 1; attempt <= kSerialAttempts && !parsed; ++attempt) {
        const QString entry = Dialogs::input(owner, kScoreSerialPrompt);
        if (entry.isEmpty())
            return;
        parsed = ParseSerial(entry, seed, count);
        if (!parsed)
            Dialogs::message(owner, kInvalidSerialMessage);
    }
    if (!parsed)
        return;
    if (count > state.recHeader.nQuesCount) {
        Dialogs::message(owner, kScoreCountTooHigh, Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return;
    }

    if (g_scoreWindow.isNull())
        g_scoreWindow = new FrmScore(owner);
    AnswerKey key;
    const Status built = readConsistently(
        state, [&] { return buildAnswerKey(state, seed, count, *g_scoreWindow->measureSurface(), key); });
    if (!built) {
        Dialogs::message(owner, built.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return;
    }
    g_scoreWindow->showKey(key);
}

FrmScore *scoreWindow()
{
    return g_scoreWindow.data();
}

} // namespace velmora
