// The main window: start-up state, menus, Open Test, CloseTest, Exit and
// closing the window, with the messages they show.

#include "base/appstate.h"
#include "app/gui/frmmain.h"
#include "app/gui/frmsplash.h"
#include "database/testfile.h"
#include "papers/gui/frmscore.h"
#include "papers/gui/papercommands.h"
#include "tests/gui/base/mainwindowfixture.h"
#include "tests/support/faultyfileaccess.h"
#include "widgets/dialogs.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <optional>

namespace velmora::test {
namespace {

using Kind = Dialogs::Kind;
using Icon = Dialogs::Icon;
using Buttons = Dialogs::Buttons;

class MainWindowTest : public WithMainWindow<>
{
protected:
    // Runs Open Test on path with the given answers to the password prompt.
    void openTest(const QString &path, const QStringList &passwords = {})
    {
        Dialogs::setNextFileName(path);
        for (const QString &p : passwords)
            Dialogs::setNextPassword(p);
        main->mnuOpenTest->trigger();
    }

    QList<Dialogs::Shown> shownOf(Kind kind) const
    {
        QList<Dialogs::Shown> result;
        for (const Dialogs::Shown &s : Dialogs::shown())
            if (s.kind == kind)
                result << s;
        return result;
    }

    void expectNoTestLoaded()
    {
        EXPECT_EQ(appState().lngStatus, 0);
        EXPECT_EQ(main->txtTestName->text(), QStringLiteral("No Test Loaded"));
        EXPECT_TRUE(main->txtCreationDate->text().isEmpty());
        EXPECT_TRUE(main->txtAuthor->text().isEmpty());
        EXPECT_TRUE(main->txtTestDescription->toPlainText().isEmpty());
        EXPECT_FALSE(main->mnuAddQues->isEnabled());
        EXPECT_FALSE(main->mnuDelQues->isEnabled());
        EXPECT_FALSE(main->mnuEditQues->isEnabled());
    }

};

TEST_F(MainWindowTest, StartsWithNoTestAndTheMenusOfTheTable)
{
    expectNoTestLoaded();
    // Activation shows the question count of the (empty) state.
    EXPECT_EQ(main->txtQuesCount->text(), QStringLiteral("0"));
    EXPECT_TRUE(main->windowTitle().startsWith(QStringLiteral("Velmora")));
    for (const char *name : {"txtTestName", "txtCreationDate", "txtAuthor", "txtQuesCount"})
        EXPECT_TRUE(child<QLineEdit>(&*main, QLatin1String(name))->isReadOnly()) << name;
    EXPECT_TRUE(main->txtTestDescription->isReadOnly());
    EXPECT_EQ(main->centralWidget()->size(), QSize(419, 373));

    struct Item
    {
        const char *menu;
        const char *menuCaption;
        const char *name;
        const char *caption;
        bool enabled;
    };
    const Item items[] = {
        {"mnuMainFile", "File", "mnuNewTest", "New Test", true},
        {"mnuMainFile", "File", "mnuOpenTest", "Open Test", true},
        {"mnuMainFile", "File", "mnuDelTest", "Delete Test", true},
        {"mnuMainFile", "File", "mnuPrintTest", "Print Test", true},
        {"mnuMainFile", "File", "mnuExit", "Exit", true},
        {"mnuEdit", "Edit", "mnuAddQues", "Add Question(s)...", false},
        {"mnuEdit", "Edit", "mnuDelQues", "Delete Question...", false},
        {"mnuEdit", "Edit", "mnuEditQues", "Edit Question...", false},
        {"mnuScoring", "Scoring", "mnuPrintScore", "Print Answer Key", true},
        {"mnuScoring", "Scoring", "mnuScreenScore", "Screen Answer Key", true},
        {"mnuTools", "Tools", "mnuPrintSheets", "Print Answer Sheets…", true},
        {"mnuTools", "Tools", "mnuGradeScans", "Grade Scanned Sheets…", true},
        {"mnuTools", "Tools", "mnuPrintClassSet", "Print Class Set…", true},
        {"mnuTools", "Tools", "mnuGradeTyped", "Grade Typed Answers…", true},
        {"mnuTools", "Tools", "mnuImportQues", "Import Questions…", true},
        {"mnuTools", "Tools", "mnuExportQues", "Export Questions…", true},
        {"mnuTools", "Tools", "mnuCheckFile", "Check Test File…", true},
        {"mnuHelpHDR", "Help", "mnuMainHelp", "Help", true},
        {"mnuHelpHDR", "Help", "mnuAbout", "About", true},
    };
    QStringList titles;
    for (QAction *a : main->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "Scoring", "Tools", "Help"}));
    for (const Item &item : items) {
        auto *menu = child<QMenu>(&*main, QLatin1String(item.menu));
        auto *action = child<QAction>(&*main, QLatin1String(item.name));
        ASSERT_TRUE(menu && action);
        EXPECT_EQ(menu->title(), QLatin1String(item.menuCaption));
        EXPECT_TRUE(menu->actions().contains(action)) << item.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
        EXPECT_EQ(action->isEnabled(), item.enabled) << item.name;
    }
}

TEST_F(MainWindowTest, ItemsWithoutActionChangeNothing)
{
    const QString path = copyFixture(QStringLiteral("app_sample.qdb"));
    openTest(path, {QStringLiteral("Secret1")});
    ASSERT_TRUE(appState().hasStatus(STAT_ADMIN));
    Dialogs::clear();
    const AppState before = appState();
    for (QAction *a : {main->mnuDelTest, main->mnuDelQues, main->mnuPrintScore, main->mnuScreenScore, main->mnuMainHelp,
                       main->mnuAbout})
        a->trigger();
    processEvents();
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    EXPECT_EQ(appState().lngStatus, before.lngStatus);
    EXPECT_EQ(appState().recHeader, before.recHeader);
    EXPECT_EQ(main->txtTestName->text(), before.recHeader.strTestName);
    EXPECT_EQ(fileBytes(path), fileBytes(dataPath(QStringLiteral("app_sample.qdb"))));
}

TEST_F(MainWindowTest, OpenTestShowsTheSummaryAndEnablesEditing)
{
    const QString path = copyFixture(QStringLiteral("app_sample.qdb"));
    openTest(path, {QStringLiteral("Secret1")});

    const QList<Dialogs::Shown> opened = shownOf(Kind::OpenFile);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].filter, QStringLiteral("Velmora Questions (*.QDB)|*.QDB"));
    EXPECT_EQ(opened[0].defaultSuffix, QStringLiteral("qdb"));
    EXPECT_EQ(shownOf(Kind::Password).size(), 1);
    EXPECT_EQ(shownOf(Kind::Password)[0].text, QStringLiteral("Enter the Administrator Password"));
    EXPECT_TRUE(shownOf(Kind::Message).isEmpty());

    EXPECT_EQ(appState().lngStatus, STAT_LOADED | STAT_ADMIN);
    EXPECT_EQ(appState().strTestPath, path);
    // Fixed-width texts are shown with their padding.
    EXPECT_EQ(main->txtTestName->text(), QStringLiteral("Sample Test").leftJustified(40));
    EXPECT_EQ(main->txtAuthor->text(), QStringLiteral("A. Author").leftJustified(40));
    EXPECT_EQ(main->txtCreationDate->text(), QLocale().toString(QDate(2021, 3, 15), QLocale::ShortFormat));
    EXPECT_EQ(main->txtQuesCount->text(), QStringLiteral("2"));
    EXPECT_TRUE(main->txtTestDescription->toPlainText().startsWith(QStringLiteral("Line one\nLine two  ")));
    EXPECT_TRUE(main->mnuAddQues->isEnabled());
    EXPECT_TRUE(main->mnuDelQues->isEnabled());
    EXPECT_TRUE(main->mnuEditQues->isEnabled());
    EXPECT_EQ(appState().lngQuesPos[0], 4885);
    EXPECT_EQ(appState().lngSortedPos[999], appState().lngQuesPos[3]);
}

// Every command that opens a test itself leaves the main window as Open
// Test does: the summary of the open test and, where the command grants
// editing, the Edit items enabled.
TEST_F(MainWindowTest, CommandsThatOpenATestShowItAsOpenTestDoes)
{
    const QString path = copyFixture(QStringLiteral("app_sample.qdb"));
    const auto summary = [this] {
        return QStringList{main->txtTestName->text(), main->txtCreationDate->text(), main->txtAuthor->text(),
                           main->txtQuesCount->text(), main->txtTestDescription->toPlainText()};
    };
    openTest(path, {QStringLiteral("Secret1")});
    const QStringList opened = summary();
    ASSERT_NE(opened.constFirst(), QStringLiteral("No Test Loaded"));
    main->CloseTest();
    expectNoTestLoaded();

    struct Case
    {
        const char *item;
        bool editing; // whether the command enables the Edit items
        bool window;  // whether the command opens a window of its own
    };
    const Case cases[] = {
        {"mnuPrintSheets", true, true}, {"mnuGradeScans", true, true},   {"mnuPrintClassSet", false, true},
        {"mnuGradeTyped", true, true},  {"mnuImportQues", true, true},   {"mnuExportQues", true, true},
        {"mnuPrintTest", false, true},  {"mnuScreenScore", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        Dialogs::clear();
        Dialogs::setNextFileName(path);
        Dialogs::setNextPassword(QStringLiteral("Secret1"));
        bool closed = false;
        if (c.window) {
            whenModal([&closed](QWidget *modal) {
                closed = true;
                modal->close();
            });
        } else {
            Dialogs::setNextText(QString()); // Scoring's serial number: cancelled
        }
        if (QString::fromLatin1(c.item) == QStringLiteral("mnuScreenScore"))
            main->mnuScoring_Click();
        else
            main->findChild<QAction *>(QLatin1String(c.item))->trigger();
        EXPECT_EQ(closed, c.window);
        EXPECT_TRUE(appState().hasStatus(STAT_LOADED));
        EXPECT_EQ(summary(), opened);
        EXPECT_EQ(main->mnuAddQues->isEnabled(), c.editing);
        EXPECT_EQ(main->mnuEditQues->isEnabled(), c.editing);
        EXPECT_EQ(Dialogs::pendingAnswers(), 0);
        main->CloseTest();
        expectNoTestLoaded();
    }
}

TEST_F(MainWindowTest, ExtensionInAnyLetterCaseIsAccepted)
{
    const QString path = copyFixture(QStringLiteral("app_sample.qdb"), QStringLiteral("Mixed.Qdb"));
    openTest(path, {QStringLiteral("Secret1")});
    EXPECT_TRUE(appState().hasStatus(STAT_ADMIN));
}

// Every way the test is closed writes it back byte for byte as it was read,
// and resets the window.
TEST_F(MainWindowTest, OpenedAndClosedUnchangedIsByteIdentical)
{
    const QByteArray original = fileBytes(dataPath(QStringLiteral("app_sample.qdb")));
    struct Way
    {
        const char *name;
        std::function<void(FrmMain &)> close;
    };
    const Way ways[] = {
        {"CloseTest", [](FrmMain &m) { m.CloseTest(); }},
        {"Exit", [](FrmMain &m) { m.mnuExit->trigger(); }},
        {"close box", [](FrmMain &m) { m.close(); }},
        {"Open Test cancelled",
         [](FrmMain &m) {
             Dialogs::setNextFileName(QString());
             m.mnuOpenTest->trigger();
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        showActive(&*main);
        const QString path = copyFixture(QStringLiteral("app_sample.qdb"));
        openTest(path, {QStringLiteral("Secret1")});
        ASSERT_TRUE(appState().hasStatus(STAT_LOADED));
        // The file is not held open: changing it behind the program's back is
        // seen only by what the program writes.
        way.close(*main);
        expectNoTestLoaded();
        EXPECT_EQ(appState().recHeader.nQuesCount, 0);
        EXPECT_EQ(appState().strTestPath, path);
        EXPECT_TRUE(
            std::all_of(appState().lngQuesPos.begin(), appState().lngQuesPos.end(), [](qint32 p) { return p == 0; }));
        EXPECT_EQ(fileBytes(path), original);
    }
    EXPECT_EQ(exits, 1);
}

TEST_F(MainWindowTest, ChangesInMemoryReachTheFileOnExit)
{
    const QString path = copyFixture(QStringLiteral("app_sample.qdb"));
    openTest(path, {QStringLiteral("Secret1")});
    appState().recHeader.nQuesCount = 3;
    appState().lngQuesPos[7] = 5050;
    appState().recHeader.nLastPrintNum = 12;
    main->mnuExit->trigger();
    EXPECT_EQ(exits, 1);

    AppState reread;
    ASSERT_TRUE(loadTest(reread, path).isOk());
    EXPECT_EQ(reread.recHeader.nQuesCount, 3);
    EXPECT_EQ(reread.recHeader.nLastPrintNum, 12);
    EXPECT_EQ(reread.lngQuesPos[7], 5050);
}

TEST_F(MainWindowTest, CancelledOpenLeavesTheEarlierTestClosedAndWritten)
{
    const QString path = copyFixture(QStringLiteral("app_sample.qdb"));
    openTest(path, {QStringLiteral("Secret1")});
    appState().recHeader.nLastPrintNum = 33;
    openTest(QString());
    expectNoTestLoaded();
    EXPECT_TRUE(shownOf(Kind::Message).isEmpty());
    AppState reread;
    ASSERT_TRUE(loadTest(reread, path).isOk());
    EXPECT_EQ(reread.recHeader.nLastPrintNum, 33);
}

TEST_F(MainWindowTest, OtherExtensionIsRefusedSilently)
{
    const QString path = copyFixture(QStringLiteral("app_sample.qdb"), QStringLiteral("sample.txt"));
    openTest(path);
    expectNoTestLoaded();
    EXPECT_EQ(Dialogs::shown().size(), 1); // the open dialog only
    EXPECT_EQ(fileBytes(path), fileBytes(dataPath(QStringLiteral("app_sample.qdb"))));
}

TEST_F(MainWindowTest, FileWithoutTheMagicIsRefusedWithItsMessage)
{
    const QString path = copyFixture(QStringLiteral("app_notqdb.qdb"));
    openTest(path);
    const QList<Dialogs::Shown> messages = shownOf(Kind::Message);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, QStringLiteral("The file: ") + QDir::toNativeSeparators(path) +
                                    QStringLiteral(" is not a Velmora .QDB file."));
    EXPECT_EQ(messages[0].title, QStringLiteral("Velmora"));
    EXPECT_EQ(messages[0].icon, Icon::Critical);
    EXPECT_EQ(messages[0].buttons, Buttons::Ok);
    EXPECT_TRUE(shownOf(Kind::Password).isEmpty());
    expectNoTestLoaded();
    EXPECT_EQ(appState().strTestPath, path);
}

TEST_F(MainWindowTest, UnreadableTestIsReportedAndNotLoaded)
{
    const struct
    {
        const char *name;
        QString path;
    } cases[] = {
        {"damaged header", copyFixture(QStringLiteral("app_damaged.qdb"))},
        {"vanished file", tempPath(QStringLiteral("gone.qdb"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs::clear();
        openTest(c.path);
        const QList<Dialogs::Shown> messages = shownOf(Kind::Message);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].text.contains(QDir::toNativeSeparators(c.path))) << messages[0].text.toStdString();
        EXPECT_EQ(messages[0].title, QStringLiteral("Velmora"));
        EXPECT_EQ(messages[0].icon, Icon::Critical);
        EXPECT_TRUE(shownOf(Kind::Password).isEmpty());
        expectNoTestLoaded();
    }
}

TEST_F(MainWindowTest, DamagedIndexIsOpenedAndToldOnce)
{
    // The header counts 5 questions; question 4's entry points into the preamble.
    const QString path = copyFixture(QStringLiteral("app_sample.qdb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    qToLittleEndian<qint16>(5, bytes.data() + 394);
    qToLittleEndian<qint32>(100, bytes.data() + 884 + 4 * 3);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();

    openTest(path, {QStringLiteral("Secret1")});
    const QList<Dialogs::Shown> messages = shownOf(Kind::Message);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].icon, Icon::Information);
    for (const QString &part : {QDir::toNativeSeparators(path) + QStringLiteral(" is damaged"),
                                QStringLiteral("its header counts 5 questions but its index lists 2"),
                                QStringLiteral("the record of question 4 at position 100 lies before byte 4885"),
                                QStringLiteral("The test is opened with 2 questions.")})
        EXPECT_TRUE(messages[0].text.contains(part)) << messages[0].text.toStdString();
    EXPECT_EQ(shownOf(Kind::Password).size(), 1);
    EXPECT_TRUE(appState().hasStatus(STAT_ADMIN));
    EXPECT_EQ(main->txtQuesCount->text(), QStringLiteral("2"));
    EXPECT_TRUE(main->mnuEditQues->isEnabled());

    // Closing stores the count the index holds; the entry waits to be deleted.
    main->CloseTest();
    QByteArray expected = bytes;
    qToLittleEndian<qint16>(2, expected.data() + 394);
    EXPECT_EQ(fileBytes(path), expected);
}

TEST_F(MainWindowTest, FailedWriteBackKeepsTheTestLoaded)
{
    const QString path = copyFixture(QStringLiteral("app_sample.qdb"));
    openTest(path, {QStringLiteral("Secret1")});
    appState().recHeader.nQuesCount = 3;
    appState().lngQuesPos[7] = 5050;
    const AppState loaded = appState();
    // A test file that became read-only, a disk that was removed.
    FaultyFileAccess noWrites;
    noWrites.setReadOnly(true);
    appState().files = &noWrites;
    Dialogs::clear();

    main->CloseTest();
    QList<Dialogs::Shown> messages = shownOf(Kind::Message);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.contains(QDir::toNativeSeparators(path)));
    EXPECT_TRUE(messages[0].text.endsWith(QStringLiteral("The test stays open so that nothing is lost.")));
    EXPECT_EQ(messages[0].icon, Icon::Critical);
    EXPECT_EQ(appState().lngStatus, loaded.lngStatus);
    EXPECT_EQ(appState().recHeader, loaded.recHeader);
    EXPECT_EQ(appState().lngQuesPos, loaded.lngQuesPos);
    EXPECT_TRUE(main->mnuEditQues->isEnabled());
    EXPECT_EQ(main->txtTestName->text(), loaded.recHeader.strTestName);

    // Exit and the close box ask before they give the test up.
    Dialogs::clear();
    Dialogs::setNextAnswer(Dialogs::Answer::No);
    main->mnuExit->trigger();
    EXPECT_EQ(exits, 0);
    Dialogs::setNextAnswer(Dialogs::Answer::No);
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    const QList<Dialogs::Shown> questions = shownOf(Kind::Message);
    ASSERT_EQ(questions.size(), 4);
    EXPECT_EQ(questions[1].buttons, Buttons::YesNo);
    EXPECT_EQ(questions[1].icon, Icon::Question);
    EXPECT_TRUE(questions[1].text.contains(QStringLiteral("Close Velmora anyway?")));
    EXPECT_TRUE(appState().hasStatus(STAT_LOADED));

    // Once writing works again, the test is written back as it was in memory.
    appState().files = nullptr;
    main->CloseTest();
    AppState reread;
    ASSERT_TRUE(loadTest(reread, path).isOk());
    EXPECT_EQ(reread.recHeader.nQuesCount, 3);
    EXPECT_EQ(reread.lngQuesPos[7], 5050);

    // Answering Yes ends the program although the test could not be written.
    openTest(path, {QStringLiteral("Secret1")});
    appState().files = &noWrites;
    Dialogs::setNextAnswer(Dialogs::Answer::Yes);
    main->mnuExit->trigger();
    EXPECT_EQ(exits, 1);
    Dialogs::setNextAnswer(Dialogs::Answer::Yes);
    EXPECT_TRUE(main->close());
}

TEST_F(MainWindowTest, CloseTestWithoutATestTouchesNothing)
{
    main->txtQuesCount->setText(QStringLiteral("keep"));
    main->txtTestName->setText(QStringLiteral("keep"));
    main->CloseTest();
    EXPECT_EQ(main->txtQuesCount->text(), QStringLiteral("keep"));
    EXPECT_EQ(main->txtTestName->text(), QStringLiteral("keep"));
    EXPECT_TRUE(Dialogs::shown().isEmpty());
}

TEST_F(MainWindowTest, ActivationShowsTheQuestionCount)
{
    appState().recHeader.nQuesCount = 17;
    QWidget other;
    showActive(&other);
    showActive(&*main);
    EXPECT_EQ(main->txtQuesCount->text(), QStringLiteral("17"));
}

TEST_F(MainWindowTest, ScoringMenuTitleClosesAgainAndRunsTheCommand)
{
    // With no test loaded the scoring command starts by choosing a test file;
    // cancelling that ends it.
    Dialogs::setNextFileName(QString());
    main->mnuScoring->popup(main->mapToGlobal(QPoint(0, 0)));
    EXPECT_TRUE(QTest::qWaitFor([] { return !Dialogs::shown().isEmpty(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !main->mnuScoring->isVisible(); }, 2000));
    ASSERT_FALSE(Dialogs::shown().isEmpty());
    EXPECT_EQ(Dialogs::shown()[0].kind, Kind::OpenFile);
    EXPECT_EQ(Dialogs::pendingAnswers(), 0);
    EXPECT_FALSE(appState().hasStatus(STAT_LOADED));
}

// The program ends when its last window has closed: closing the main window
// beside an open answer key closes the test, and the key stays on screen
// until its own close button ends the program.
TEST_F(MainWindowTest, KeyWindowOutlivesTheMainWindow)
{
    const QString path = copyFixture(QStringLiteral("app_sample.qdb"));
    openTest(path, {QStringLiteral("Secret1")});
    ASSERT_TRUE(appState().hasStatus(STAT_ADMIN));
    Dialogs::setNextText(QStringLiteral("5-2"));
    main->mnuScoring_Click();
    const QPointer<FrmScore> key = scoreWindow();
    ASSERT_TRUE(key != nullptr && key->isVisible());
    const AnswerKey shown = key->key();

    bool keyShownAfterMain = false;
    bool testClosedByMain = false;
    bool keyClosed = false;
    bool endedWhileKeyOpen = false;
    QObject context;
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &context,
                     [&] { endedWhileKeyOpen = endedWhileKeyOpen || !keyClosed; });
    QTimer::singleShot(0, &context, [&] {
        main->close();
        testClosedByMain = !appState().hasStatus(STAT_LOADED);
        QTimer::singleShot(50, &context, [&] {
            keyShownAfterMain =
                key != nullptr && key->isVisible() && !main->isVisible() && key->key().strKeyLines == shown.strKeyLines;
            keyClosed = true;
            if (key != nullptr)
                key->close();
        });
    });
    QTimer::singleShot(5000, &context, [] { QCoreApplication::exit(2); });
    QApplication::setQuitOnLastWindowClosed(true);
    const int ended = QApplication::exec();
    QApplication::setQuitOnLastWindowClosed(false);

    EXPECT_TRUE(testClosedByMain);
    EXPECT_TRUE(keyShownAfterMain);
    EXPECT_FALSE(endedWhileKeyOpen);
    EXPECT_TRUE(keyClosed);
    EXPECT_EQ(ended, 0) << "the program did not end with its last window";
}

// The splash has no Cancel: Escape leaves it up, and only "Continue" goes on.
TEST_F(GuiTest, EscapeOnTheSplashDoesNothing)
{
    FrmSplash splash;
    int continued = 0;
    QObject::connect(&splash, &FrmSplash::continued, &splash, [&continued] { ++continued; });
    showActive(&splash);
    QWidget *focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &splash;
    QTest::keyClick(focus, Qt::Key_Escape);
    processEvents();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(continued, 0);

    splash.btnSplashOff->click();
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(continued, 1);
}

// A desktop without a window manager never activates the main window; its
// first showing alone must fill the question count.
TEST_F(GuiTest, FirstShowingShowsTheQuestionCount)
{
    FrmMain window;
    window.show();
    EXPECT_EQ(window.txtQuesCount->text(), QStringLiteral("0"));
}

} // namespace
} // namespace velmora::test
