#include "papers/gui/papercommands.h"

#include "access/passwords.h"
#include "app/appstate.h"
#include "database/fileaccess.h"
#include "database/freshread.h"
#include "database/setnumber.h"
#include "papers/answerkey.h"
#include "papers/gui/frmprinttest.h"
#include "papers/gui/frmscore.h"
#include "papers/gui/paperdestination.h"
#include "papers/layout.h"
#include "papers/recordingsurface.h"
#include "papers/render/paintersurface.h"
#include "papers/render/pdfpaper.h"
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

Status savePapersAsPdf(AppState &state, const QList<Serial> &papers, const QString &path, const Progress &progress)
{
    return savePdfFile(path, [&](QIODevice &device) {
        return renderPapersToPdf(state, papers, device, defaultPaperPageLayout(), progress);
    });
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

// The printer could not print the paper: say why and offer a PDF file
// instead. Returns true when the paper was saved.
bool offerPdf(QWidget *owner, const Status &failure, qint16 seed, qint16 count)
{
    const QString question =
        failure.message() + QStringLiteral("\r\n\r\nDo you want to save the test paper as a PDF file instead?");
    if (Dialogs::message(owner, question, Dialogs::Buttons::YesNo, Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return false;
    const QString path = Dialogs::saveFile(owner, QStringLiteral("Save Test Paper as PDF"),
                                           QStringLiteral("PDF Files (*.pdf)"), QStringLiteral("pdf"));
    if (path.isEmpty())
        return false;
    if (const Status saved = savePapersAsPdf(appState(), {Serial{seed, count}}, path); !saved) {
        Dialogs::message(owner, saved.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return false;
    }
    Dialogs::message(owner, QStringLiteral("The test paper was saved as \"%1\".").arg(path), Dialogs::Buttons::Ok,
                     Dialogs::Icon::Information);
    return true;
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
    if (state.hasStatus(STAT_ADMIN)) {
        dialog.txtPrintNum->setText(QString::number(state.recHeader.nLastPrintNum));
        dialog.txtPrintNum->setEnabled(true);
        dialog.optRandom->setChecked(true);
    } else if (hasFixedNumber(state)) {
        dialog.txtPrintNum->setText(QString::number(state.recHeader.nSetNumQues));
        dialog.txtPrintNum->setEnabled(false);
    } else {
        // The box may have been left disabled by a test with a fixed number.
        dialog.txtPrintNum->setEnabled(true);
    }
    dialog.bolPrintTest = false;
    dialog.exec();
    if (!dialog.bolPrintTest)
        return; // the dialog stays loaded, hidden, with its entries

    const bool reprint = dialog.optReprint->isChecked();
    const qint16 seed = reprint ? dialog.nSerNo1 : drawnSeed;
    qint16 count = reprint ? dialog.nSerNo2 : dialog.nPrint;
    const qint16 requested = dialog.nPrint;
    delete g_printDialog; // printing starts the next command with a fresh dialog

    // The dialog may have stayed open for a while.
    if (!refreshed(owner))
        return;
    if (count > state.recHeader.nQuesCount) {
        Dialogs::message(owner, kCountLoweredMessage);
        count = state.recHeader.nQuesCount;
    }

    // A dry run reads every question of the paper first, so a damaged test
    // file is reported without sending half a paper to the printer; the
    // questions it read, from one consistent state of the file, are the
    // ones printed.
    KeptQuestions kept(state);
    const Status readable = readConsistently(state, [&] {
        RecordingSurface dryRun;
        return printPaper(state, dryRun, seed, count);
    });
    if (!readable) {
        Dialogs::message(owner, readable.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return;
    }
    const Status printed = paperDestination().print(state, seed, count);
    if (!printed && !offerPdf(owner, printed, seed, count))
        return;
    if (!reprint) {
        state.recHeader.nLastPrintNum = requested;
        if (state.isReadOnly())
            Dialogs::message(owner, lastCountNotStoredMessage(state), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
    }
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
