// The program against failing files, a second writer, read-only and removed
// test files, and entries a test file cannot hold: New Test and a refused
// password at every failure point, the one-writer lock, and the messages
// that name the file.

#include "access/gui/frmnewtest.h"
#include "app/gui/frmmain.h"
#include "database/testlock.h"
#include "papers/gui/frmprinttest.h"
#include "papers/gui/frmscore.h"
#include "papers/gui/papercommands.h"
#include "papers/gui/paperdestination.h"
#include "papers/serial.h"
#include "tests/gui/base/mainwindowfixture.h"
#include "tests/gui/editor_fixture.h"
#include "tests/support/faultyfileaccess.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <iostream>
#include <optional>

namespace velmora::test {
namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Takes the place of the printer: notes the serial number of every paper.
class RecordedPapers : public PaperDestination
{
public:
    Status print(AppState & /*state*/, const Paper &paper) override
    {
        serials.append(serialText(paper.serial.seed, paper.serial.count));
        return Status::ok();
    }

    QStringList serials;
};

class ProgramReliability : public WithMainWindow<EditorTest>
{
protected:

    QStringList messages() const
    {
        QStringList texts;
        for (const Dialogs::Shown &s : Dialogs::shown()) {
            if (s.kind != Dialogs::Kind::Message)
                continue;
            EXPECT_EQ(s.title, QStringLiteral("Velmora"));
            texts << s.text;
        }
        return texts;
    }

    QStringList entries() const { return QDir(m_tempDir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    static void fillNewTest(FrmNewTest &w)
    {
        w.txtTestName->setText(QStringLiteral("Chapter 3"));
        w.txtAuthorName->setText(QStringLiteral("J. Doe"));
        w.txtTestDescrip->setPlainText(QStringLiteral("About cells"));
        for (QLineEdit *box : w.txtAdminPass)
            box->setText(QStringLiteral("Admin1"));
        for (QLineEdit *box : w.txtProctorPass)
            box->setText(QStringLiteral("Proc1"));
        w.optMultiChoice->setChecked(true);
        w.optProcScreen->setChecked(true);
    }

    void openTest(const QString &path, const QString &password = QStringLiteral("admin"))
    {
        Dialogs::setNextFileName(path);
        Dialogs::setNextPassword(password);
        main->mnuOpenTest_Click();
    }
};

TEST_F(ProgramReliability, NewTestAtEveryFailurePoint)
{
    const QString existing = createTest(threeQuestions());
    appState() = AppState{};
    const QByteArray existingBytes = fileBytes(existing);
    const QStringList before = entries();
    const struct
    {
        const char *name;
        QString path;
    } targets[] = {
        {"new file", tempPath(QStringLiteral("fresh.QDB"))},
        {"over an existing test", existing},
    };
    FaultyFileAccess files;
    int points = 0;
    for (const auto &target : targets) {
        SCOPED_TRACE(target.name);
        for (int n = 1;; ++n) {
            SCOPED_TRACE(testing::Message() << "failure point " << n);
            ASSERT_LT(n, 50);
            appState() = AppState{};
            appState().files = &files;
            Dialogs::clear();
            FrmNewTest window(&*main);
            fillNewTest(window);
            Dialogs::setNextFileName(target.path);
            files.arm(n);
            window.btnCreateTest_Click();
            files.disarm();
            if (!files.hit()) {
                EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
                EXPECT_EQ(window.result(), QDialog::Accepted);
                EXPECT_EQ(fileBytes(target.path).size(), 4884);
                EXPECT_TRUE(appState().hasStatus(STAT_CREATED | STAT_LOADED));
                EXPECT_TRUE(QFile::exists(testLockPath(target.path))) << "the new test is locked while loaded";
                ASSERT_TRUE(closeTestFile(appState()));
                EXPECT_FALSE(QFile::exists(testLockPath(target.path)));
                if (target.path != existing)
                    QFile::remove(target.path);
                break;
            }
            ++points;
            // Told which file failed; the window stays open with the entries; nothing written or left behind.
            const QStringList shown = messages();
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].contains(native(target.path))) << shown[0].toStdString();
            EXPECT_TRUE(window.isVisible() || window.result() != QDialog::Accepted);
            EXPECT_EQ(window.txtTestName->text(), QStringLiteral("Chapter 3"));
            EXPECT_FALSE(appState().hasStatus(STAT_LOADED));
            EXPECT_EQ(appState().lock, nullptr);
            EXPECT_EQ(entries(), before);
            EXPECT_EQ(fileBytes(existing), existingBytes);
        }
    }
    std::cout << "[ failure points ] New Test window: " << points << '\n';
}

TEST_F(ProgramReliability, ATestOpenElsewhereIsPrintedAndScoredButNeverChanged)
{
    const QString path = createTest(threeQuestions());
    appState() = AppState{};
    const QByteArray bytes = fileBytes(path);
    const QString lockPath = testLockPath(path);

    // Another copy of the program (another state) has the test loaded.
    auto other = std::make_optional<AppState>();
    lockTest(*other, path);
    ASSERT_NE(other->lock, nullptr);

    // Open Test is for editing: refused before the password, with where the lock file is.
    openTest(path);
    QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    for (const QString &part :
         {QStringLiteral("is open elsewhere"), native(path), native(lockPath), QStringLiteral("may be deleted")})
        EXPECT_TRUE(shown[0].contains(part)) << shown[0].toStdString();
    EXPECT_EQ(Dialogs::pendingAnswers(), 1) << "no password is asked for a test that is not loaded";
    EXPECT_FALSE(appState().hasStatus(STAT_LOADED));
    EXPECT_EQ(main->txtTestName->text(), QStringLiteral("No Test Loaded"));
    Dialogs::clear();

    // New Test cannot replace it either.
    {
        FrmNewTest window(&*main);
        fillNewTest(window);
        Dialogs::setNextFileName(path);
        window.btnCreateTest_Click();
        shown = messages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(QStringLiteral("is open elsewhere")));
        EXPECT_NE(window.result(), QDialog::Accepted);
        EXPECT_FALSE(appState().hasStatus(STAT_CREATED));
    }
    EXPECT_EQ(fileBytes(path), bytes);
    Dialogs::clear();

    // Print Test and Scoring go on read-only: a paper is printed and scored.
    RecordedPapers papers;
    setPaperDestination(&papers);
    Dialogs::setNextFileName(path);
    Dialogs::setNextPassword(QStringLiteral("proctor"));
    whenModal([](QWidget *modal) {
        auto *dialog = qobject_cast<FrmPrintTest *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->txtPrintNum->setText(QStringLiteral("2"));
        dialog->btnPrint->click();
    });
    main->mnuPrintTest_Click();
    setPaperDestination(nullptr);
    // The user is told, as velmora-cli tells, that the paper's count is not kept.
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("The last printed count was not stored. ") + appState().readOnlyReason});
    Dialogs::clear();
    ASSERT_EQ(papers.serials.size(), 1);
    EXPECT_TRUE(appState().hasStatus(STAT_PROCTOR));
    EXPECT_TRUE(appState().isReadOnly());
    EXPECT_EQ(appState().lock, nullptr);
    Dialogs::setNextText(papers.serials.first());
    main->mnuScoring_Click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    ASSERT_NE(scoreWindow(), nullptr);
    EXPECT_EQ(scoreWindow()->key().count(), 2);

    // Closing stores nothing (not even the last printed count) and leaves the other's lock alone.
    main->mnuExit_Click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(fileBytes(path), bytes);
    EXPECT_TRUE(QFile::exists(lockPath));
    Dialogs::clear();

    // Once the other copy has closed it, it opens; now the other copy is refused.
    other.reset();
    openTest(path);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    ASSERT_TRUE(appState().hasStatus(STAT_ADMIN));
    AppState third;
    const Status refused = lockTestForChange(third, path);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains(native(path)));
    main->mnuExit_Click();
    EXPECT_EQ(exits, 2);
    EXPECT_FALSE(QFile::exists(lockPath));
    EXPECT_TRUE(lockTestForChange(third, path));
}

// After a refused password nothing can have changed: Open Test, Print Test
// and Scoring give the test up without writing it, so a file that fails
// (here at every operation in turn) can neither keep it loaded without
// access nor let the next command skip the password.
TEST_F(ProgramReliability, RefusedPasswordUnloadsTheTestWithoutWritingIt)
{
    const QString path = createTest(threeQuestions());
    appState() = AppState{};
    const QByteArray bytes = fileBytes(path);
    const struct
    {
        const char *name;
        void (FrmMain::*command)();
    } commands[] = {
        {"Open Test", &FrmMain::mnuOpenTest_Click},
        {"Print Test", &FrmMain::mnuPrintTest_Click},
        {"Scoring", &FrmMain::mnuScoring_Click},
    };
    FaultyFileAccess files;
    for (const auto &c : commands) {
        SCOPED_TRACE(c.name);
        for (int n = 1;; ++n) {
            SCOPED_TRACE(testing::Message() << "failure point " << n);
            ASSERT_LT(n, 50);
            appState() = AppState{};
            appState().files = &files;
            Dialogs::clear();
            Dialogs::setNextFileName(path);
            for (int i = 0; i < 3; ++i)
                Dialogs::setNextPassword(QStringLiteral("wrong"));
            files.arm(n);
            ((*main).*c.command)();
            files.disarm();
            EXPECT_FALSE(files.log().join('|').contains(QStringLiteral("write")))
                << files.log().join('|').toStdString();
            ASSERT_FALSE(appState().hasStatus(STAT_LOADED)) << messages().join('|').toStdString();
            EXPECT_EQ(appState().lngStatus, 0);
            EXPECT_EQ(appState().lock, nullptr);
            EXPECT_FALSE(QFile::exists(testLockPath(path)));
            EXPECT_EQ(main->txtTestName->text(), QStringLiteral("No Test Loaded"));
            EXPECT_FALSE(main->mnuEditQues->isEnabled());
            EXPECT_EQ(fileBytes(path), bytes);
            const bool failed = files.hit();

            // The next Print Test asks for a test and a password again.
            Dialogs::clear();
            Dialogs::setNextFileName(path);
            for (int i = 0; i < 3; ++i)
                Dialogs::setNextPassword(QStringLiteral("wrong"));
            main->mnuPrintTest_Click();
            int prompts = 0;
            for (const Dialogs::Shown &shown : Dialogs::shown())
                prompts += shown.kind == Dialogs::Kind::Password ? 1 : 0;
            EXPECT_EQ(prompts, 3);
            EXPECT_FALSE(appState().hasStatus(STAT_LOADED));
            if (!failed)
                break;
        }
    }
}

TEST_F(ProgramReliability, ReadOnlyTestIsForPrintingAndScoringOnly)
{
    const QString path = createTest(threeQuestions());
    appState() = AppState{};
    const QByteArray bytes = fileBytes(path);
    FaultyFileAccess files;
    files.setReadOnly(true);
    appState().files = &files;

    // Open Test is for editing: refused before the password, nothing loaded.
    openTest(path);
    QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("is read-only"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(native(path)));
    EXPECT_EQ(Dialogs::pendingAnswers(), 1);
    EXPECT_FALSE(appState().hasStatus(STAT_LOADED));
    Dialogs::clear();

    // Print Test and Scoring load it as they load any test.
    Dialogs::setNextFileName(path);
    ASSERT_TRUE(main->ChooseTestFile());
    EXPECT_TRUE(appState().isReadOnly());
    appState().lngStatus |= STAT_ADMIN;
    appState().recHeader.nLastPrintNum = 5; // as a printed paper leaves it
    // The editor refuses it even to an Administrator.
    main->mnuAddQues_Click();
    shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("is read-only")));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Closing gives it up without a failing write; the file is as it was.
    Dialogs::clear();
    main->mnuExit_Click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(appState().hasStatus(STAT_LOADED));
    EXPECT_EQ(fileBytes(path), bytes);
}

TEST_F(ProgramReliability, TestFileRemovedWhileLoaded)
{
    const QString path = createTest(threeQuestions());
    appState() = AppState{};
    const QByteArray bytes = fileBytes(path);
    openTest(path);
    ASSERT_TRUE(appState().hasStatus(STAT_ADMIN));
    openEditor();
    click(QStringLiteral("btnNewQues"));
    fillMultipleChoice(QStringLiteral("Four?"));
    ASSERT_TRUE(QFile::remove(path));

    // Save names the file; the question stays on screen, edited.
    click(QStringLiteral("btnSaveQues"));
    QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(native(path))) << shown[0].toStdString();
    EXPECT_TRUE(edited());
    EXPECT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("Four?"));
    EXPECT_FALSE(QFile::exists(path)) << "no new file is made in place of the removed one";

    // Discarding it and closing: the header and index stay in memory, the user is told.
    Dialogs::clear();
    Dialogs::setNextAnswer(Dialogs::Answer::Yes); // discard the changes
    box(QStringLiteral("txtQuestion"))->clear();
    editor()->close();
    ASSERT_FALSE(editor()->isVisible());
    Dialogs::clear();
    const PositionTable index = appState().lngQuesPos;
    Dialogs::setNextAnswer(Dialogs::Answer::No); // do not end without saving
    main->mnuExit_Click();
    shown = messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains(native(path)));
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(appState().hasStatus(STAT_LOADED));
    EXPECT_EQ(appState().lngQuesPos, index);
    EXPECT_EQ(appState().recHeader.nQuesCount, 3);

    // Put back, the test is written back as it is in memory.
    ASSERT_TRUE(testutil::WriteFileBytes(path, bytes));
    Dialogs::clear();
    main->mnuExit_Click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(reopen(path).size(), 3);
}

TEST_F(ProgramReliability, NewTestEntriesATestFileCannotHold)
{
    const struct
    {
        const char *name;
        std::function<void(FrmNewTest &)> enter;
        const char *message;
    } cases[] = {
        {"test name", [](FrmNewTest &w) { w.txtTestName->setText(QStringLiteral("Test \u0416")); }, "U+0416"},
        {"author", [](FrmNewTest &w) { w.txtAuthorName->setText(QStringLiteral("\u674E")); }, "U+674E"},
        {"description", [](FrmNewTest &w) { w.txtTestDescrip->setPlainText(QStringLiteral("Smile \U0001F600")); },
         "cannot be stored"},
        {"Administrator password",
         [](FrmNewTest &w) {
             for (QLineEdit *box : w.txtAdminPass)
                 box->setText(QStringLiteral("\u03A9mega"));
         },
         "cannot be stored"},
        {"proctor number beyond 16 bits",
         [](FrmNewTest &w) {
             w.optProctorNo->setChecked(true);
             w.txtProctorNumQues->setEnabled(true);
             w.txtProctorNumQues->setText(QStringLiteral("9e9"));
         },
         "A number must be entered in the allowed number of proctor questions."},
    };
    const QString path = tempPath(QStringLiteral("new.QDB"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs::clear();
        FrmNewTest window(&*main);
        fillNewTest(window);
        c.enter(window);
        Dialogs::setNextFileName(path);
        window.btnCreateTest_Click();
        const QStringList shown = messages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(QString::fromUtf8(c.message))) << shown[0].toStdString();
        EXPECT_NE(window.result(), QDialog::Accepted);
        EXPECT_FALSE(appState().hasStatus(STAT_LOADED));
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_FALSE(QFile::exists(testLockPath(path)));
    }
}

} // namespace
} // namespace velmora::test
