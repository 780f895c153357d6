// AppScreenshot.* tests save a PNG of each window of the program shell when
// VELMORA_SCREENSHOT_DIR is set (scripts/screenshots.sh); otherwise they only
// check that the window renders.

#include "access/gui/frmnewtest.h"
#include "app/gui/frmmain.h"
#include "app/gui/frmsplash.h"
#include "app/gui/singlecopy.h"
#include "tests/gui/base/guitestbase.h"
#include "widgets/dialogs.h"
#include "widgets/frmpassword.h"
#include "widgets/frmquietmsg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QUuid>

namespace velmora::test {
namespace {

class AppScreenshot : public GuiTest
{
protected:
    // Shows window, renders it and saves it as name.png.
    static void capture(QWidget *window, const QString &name)
    {
        showActive(window);
        processEvents();
        EXPECT_FALSE(window->grab().isNull());
        saveScreenshot(window, name);
    }
};

TEST_F(AppScreenshot, Splash)
{
    SingleCopyGuard guard(QStringLiteral("velmora-shot-") + QUuid::createUuid().toString(QUuid::Id128).left(12));
    FrmSplash splash;
    ASSERT_TRUE(splash.Form_Load(guard));
    capture(&splash, QStringLiteral("app_splash"));
}

TEST_F(AppScreenshot, MainWindow)
{
    FrmMain main;
    main.setExitHandler([] {});
    capture(&main, QStringLiteral("app_main_empty"));

    Dialogs::setNextFileName(copyFixture(QStringLiteral("app_sample.qdb")));
    Dialogs::setNextPassword(QStringLiteral("Secret1"));
    main.mnuOpenTest->trigger();
    ASSERT_TRUE(appState().hasStatus(STAT_ADMIN));
    capture(&main, QStringLiteral("app_main_loaded"));
    main.CloseTest();
}

TEST_F(AppScreenshot, PasswordPrompt)
{
    FrmPassword prompt;
    prompt.txtPrompt->setPlainText(QStringLiteral("Enter the Administrator Password"));
    QTest::keyClicks(prompt.txtPassword, QStringLiteral("secret"));
    capture(&prompt, QStringLiteral("access_password"));
}

TEST_F(AppScreenshot, NewTest)
{
    FrmNewTest window;
    capture(&window, QStringLiteral("access_newtest_empty"));
    QTest::keyClicks(window.txtTestName, QStringLiteral("Cell Biology, Unit 3"));
    QTest::keyClicks(window.txtAuthorName, QStringLiteral("J. Doe"));
    QTest::keyClicks(window.txtTestDescrip, QStringLiteral("Mid-term test on cell structure."));
    QTest::keyClick(window.txtTestDescrip, Qt::Key_Return);
    QTest::keyClicks(window.txtTestDescrip, QStringLiteral("No calculators."));
    for (QLineEdit *box : window.txtAdminPass)
        QTest::keyClicks(box, QStringLiteral("Admin1"));
    for (QLineEdit *box : window.txtProctorPass)
        QTest::keyClicks(box, QStringLiteral("Proc1"));
    window.optMultiChoice->setChecked(true);
    window.optProctorNo->click();
    QTest::keyClicks(window.txtProctorNumQues, QStringLiteral("25"));
    window.optProcPrint->setChecked(true);
    capture(&window, QStringLiteral("access_newtest_filled"));
}

TEST_F(AppScreenshot, QuietMessage)
{
    FrmQuietMsg window;
    window.lblMsg->setText(QStringLiteral("Question number 12 does not exist."));
    capture(&window, QStringLiteral("app_quietmsg"));
}

} // namespace
} // namespace velmora::test
