// The password prompt window and the three-attempt password rules.

#include "access/passwords.h"
#include "base/appstate.h"
#include "app/gui/frmmain.h"
#include "database/testfile.h"
#include "tests/gui/base/guitestbase.h"
#include "widgets/dialogs.h"
#include "widgets/frmpassword.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

namespace velmora::test {
namespace {

class PasswordPromptTest : public GuiTest
{
};

// Types text into the prompt that is about to open and confirms it with the Enter key.
void answerPrompt(const QString &text, QString *promptSeen = nullptr)
{
    whenModal([text, promptSeen](QWidget *modal) {
        auto *edit = modal->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->text().isEmpty()) << "the prompt must open empty";
        EXPECT_TRUE(edit->hasFocus());
        if (promptSeen)
            *promptSeen = modal->findChild<QPlainTextEdit *>(QStringLiteral("txtPrompt"))->toPlainText();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

TEST_F(PasswordPromptTest, WindowLooksAsSpecifiedAndMasksWithAsterisks)
{
    FrmPassword window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Velmora"));
    EXPECT_EQ(window.size(), QSize(247, 160));
    EXPECT_EQ(window.txtPrompt->toPlainText(), QStringLiteral("Text1"));
    EXPECT_TRUE(window.txtPrompt->isReadOnly());
    EXPECT_EQ(window.txtPrompt->focusPolicy() & Qt::TabFocus, 0);
    EXPECT_EQ(window.btnOk->text(), QStringLiteral("Enter"));
    EXPECT_TRUE(window.btnOk->isDefault());
    EXPECT_EQ(window.txtPassword->echoMode(), QLineEdit::Password);
    QStyleOptionFrame option;
    option.initFrom(window.txtPassword);
    EXPECT_EQ(
        window.txtPassword->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, window.txtPassword),
        int('*'));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(PasswordPromptTest, EnterConfirmsAndClosingCountsAsEmpty)
{
    QWidget owner;
    showActive(&owner);

    QString prompt;
    answerPrompt(QStringLiteral("Pa ss "), &prompt);
    EXPECT_EQ(PromptForPassword(&owner, QStringLiteral("Enter the Administrator Password")), QStringLiteral("Pa ss "));
    EXPECT_EQ(prompt, QStringLiteral("Enter the Administrator Password"));

    // A fresh, empty box every time; the close box and Escape give an empty entry.
    whenModal([](QWidget *modal) {
        QTest::keyClicks(modal->findChild<QLineEdit *>(QStringLiteral("txtPassword")), QStringLiteral("typed"));
        modal->close();
    });
    EXPECT_EQ(PromptForPassword(&owner, QStringLiteral("p")), QString());
    whenModal([](QWidget *modal) {
        auto *edit = modal->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
        QTest::keyClicks(edit, QStringLiteral("typed"));
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    EXPECT_EQ(PromptForPassword(&owner, QStringLiteral("p")), QString());
    // A click on "Enter" confirms like the key.
    whenModal([](QWidget *modal) {
        QTest::keyClicks(modal->findChild<QLineEdit *>(QStringLiteral("txtPassword")), QStringLiteral("x"));
        QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    });
    EXPECT_EQ(PromptForPassword(&owner, QStringLiteral("p")), QStringLiteral("x"));
}

// Unscripted, the Dialogs seam shows frmPassword itself: nothing has to be
// installed first for a window to reach the real prompt.
TEST_F(PasswordPromptTest, DialogsSeamShowsThePromptWindow)
{
    QWidget owner;
    showActive(&owner);
    Dialogs::setScripted(false);
    QString prompt;
    whenModal([&prompt](QWidget *modal) {
        auto *window = qobject_cast<FrmPassword *>(modal);
        EXPECT_NE(window, nullptr) << "the seam showed " << modal->metaObject()->className();
        if (window == nullptr) {
            modal->close();
            return;
        }
        prompt = window->txtPrompt->toPlainText();
        QTest::keyClicks(window->txtPassword, QStringLiteral("Pass"));
        QTest::keyClick(window->txtPassword, Qt::Key_Return);
    });
    const QString entered = Dialogs::password(&owner, kAccessPrompt);
    Dialogs::setScripted(true);
    EXPECT_EQ(entered, QStringLiteral("Pass"));
    EXPECT_EQ(prompt, kAccessPrompt);
}

// Equal Administrator and Proctor passwords grant Administrator access to
// the Administrator-or-Proctor check, through the real prompt window.
TEST_F(PasswordPromptTest, EqualPasswordsGrantAdministrator)
{
    QWidget owner;
    showActive(&owner);
    AppState &state = appState();
    ASSERT_TRUE(loadTest(state, copyFixture(QStringLiteral("app_trailing.qdb"))).isOk());
    QString prompt;
    answerPrompt(QStringLiteral(" Pass"), &prompt);
    EXPECT_TRUE(checkAccess(state, Access::AdministratorOrProctor,
                            [&owner](const QString &p) { return PromptForPassword(&owner, p); }));
    EXPECT_EQ(prompt, kAccessPrompt);
    EXPECT_TRUE(state.hasStatus(STAT_ADMIN));
    EXPECT_FALSE(state.hasStatus(STAT_PROCTOR));
}

// Open Test's Administrator check: what each stored password accepts, and
// at most three prompts.
class AdminCheckTest : public GuiTest
{
};

TEST_F(AdminCheckTest, ThreeAttemptRules)
{
    struct Case
    {
        const char *name;
        const char *fixture;
        QStringList entries;
        bool granted;
        int prompts;
    };
    const Case cases[] = {
        {"exact", "app_sample.qdb", {"Secret1"}, true, 1},
        {"letter case differs", "app_sample.qdb", {"secret1", "SECRET1", "Secret"}, false, 3},
        {"extra trailing blank", "app_sample.qdb", {"Secret1 ", "", "x"}, false, 3},
        {"third attempt", "app_sample.qdb", {"", "Proctor9", "Secret1"}, true, 3},
        {"stored trailing blank is not typed", "app_trailing.qdb", {" Pass"}, true, 1},
        {"stored trailing blank typed", "app_trailing.qdb", {" Pass ", "Pass", " pass"}, false, 3},
        {"empty stored password asks nothing", "app_emptyadmin.qdb", {}, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs::clear();
        appState() = AppState{};
        FrmMain main;
        main.setExitHandler([] {});
        showActive(&main);
        const QString path = copyFixture(QLatin1String(c.fixture));
        const QByteArray before = fileBytes(path);
        Dialogs::setNextFileName(path);
        for (const QString &entry : c.entries)
            Dialogs::setNextPassword(entry);
        main.mnuOpenTest->trigger();

        int prompts = 0;
        QStringList messages;
        for (const Dialogs::Shown &s : Dialogs::shown()) {
            if (s.kind == Dialogs::Kind::Password) {
                ++prompts;
                EXPECT_EQ(s.text, QStringLiteral("Enter the Administrator Password"));
            }
            if (s.kind == Dialogs::Kind::Message) {
                messages << s.text;
                EXPECT_EQ(s.icon, Dialogs::Icon::None);
                EXPECT_EQ(s.buttons, Dialogs::Buttons::Ok);
                EXPECT_EQ(s.title, QStringLiteral("Velmora"));
            }
        }
        EXPECT_EQ(prompts, c.prompts);
        EXPECT_EQ(Dialogs::pendingAnswers(), 0);
        EXPECT_EQ(appState().hasStatus(STAT_ADMIN), c.granted);
        EXPECT_EQ(main.mnuAddQues->isEnabled(), c.granted);
        if (c.granted) {
            EXPECT_TRUE(messages.isEmpty());
        } else {
            EXPECT_EQ(messages, QStringList{QStringLiteral("You must provide a correct Administrator Password.")});
            EXPECT_EQ(appState().lngStatus, 0);
            EXPECT_EQ(main.txtTestName->text(), QStringLiteral("No Test Loaded"));
            // The test, loaded before the check, was written back unchanged.
            EXPECT_EQ(fileBytes(path), before);
        }
        main.CloseTest();
    }
}

} // namespace
} // namespace velmora::test
