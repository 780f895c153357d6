#include "papers/gui/papercommands.h"

#include "access/passwords.h"
#include "app/appstate.h"
#include "database/fileaccess.h"
#include "database/freshread.h"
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
#include <QSaveFile>

namespace velmora {

namespace {

constexpr int kSerialAttempts = 3;

QPointer<FrmPrintTest> g_printDialog;
QPointer<FrmScore> g_scoreWindow;

} // namespace

Status savePdfFile(const QString &path, const std::function<Status(QIODevice &device)> &render)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::error(QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, file.errorString()));
    if (Status rendered = render(file); !rendered)
        return rendered;
    if (!file.commit())
        return Status::error(QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, file.errorString()));
    return Status::ok();
}

void saveCsvFile(QWidget *owner, const QString &title, const QByteArray &csv)
{
    const QString path = Dialogs::saveFile(owner, title, QStringLiteral("CSV Files (*.csv)"), QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    if (const Status saved = writeNewFile(diskFileAccess(), path, csv); !saved)
        Dialogs::message(owner, saved.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

namespace {

// A test open read-only may have been changed by another copy since it was
// loaded: its header and index are read again first when it was.
bool refreshed(QWidget *owner)
{
    if (const Status fresh = refreshTest(appState()); !fresh) {
        Dialogs::message(owner, fresh.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return false;
    }
    return true;
}

} // namespace

bool ensureAccess(MainWindowOps &main, bool enableEditing)
{
    AppState &state = appState();
    if (state.hasStatus(STAT_LOADED))
        return refreshed(main.window());
    if (!main.ChooseTestFile())
        return false;
    QWidget *owner = main.window();
    const Status granted = checkAccess(state, Access::AdministratorOrProctor,
                                       [owner](const QString &prompt) { return Dialogs::password(owner, prompt); });
    if (!granted) {
        Dialogs::message(owner, granted.message());
        main.discardTest();
        return false;
    }
    main.showOpenedTest(enableEditing && state.hasStatus(STAT_ADMIN));
    return true;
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
    if (!refreshed(owner))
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
