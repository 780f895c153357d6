// Window placement: every window the program opens lies wholly on the
// available area of its owner's screen, also when the owner sits at a screen
// edge.

#include "access/gui/frmnewtest.h"
#include "app/gui/frmmain.h"
#include "app/gui/frmsplash.h"
#include "database/testfile.h"
#include "editor/gui/frmmultiquesview.h"
#include "editor/gui/questioneditor.h"
#include "papers/gui/frmprinttest.h"
#include "papers/gui/frmscore.h"
#include "tests/gui/base/guitestbase.h"
#include "widgets/frmpassword.h"
#include "widgets/frmquietmsg.h"

#include <QScreen>
#include <QTest>
#include <QTimer>
#include <optional>

namespace velmora::test {
namespace {

// A window that is gone once it has been closed.
template <typename T> T *shownOnce(T *window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

class PlacementTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        const Status loaded = loadTest(appState(), copyFixture(QStringLiteral("app_sample.qdb")));
        ASSERT_TRUE(loaded) << loaded.message().toStdString();
        appState().lngStatus |= STAT_ADMIN;
        owner.emplace();
        owner->setExitHandler([] {});
        showActive(&*owner);
    }

    void TearDown() override
    {
        (void)closeTestFile(appState());
        owner.reset();
        GuiTest::TearDown();
    }

    // Opens a window with open(owner) and returns the frame it is shown with.
    // The window is closed again as soon as it shows, so that a modal one
    // hands control back.
    QRect shownFrame(const QString &name, const std::function<void(QWidget *)> &open)
    {
        QRect frame;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->objectName() == name && window->isVisible()) {
                    processEvents();
                    frame = window->frameGeometry();
                    poll.stop();
                    window->close();
                    return;
                }
            }
        });
        poll.start();
        open(&*owner);
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.isValid(); }, 3000)) << name.toStdString() << " not shown";
        return frame;
    }

    std::optional<FrmMain> owner;
};

TEST_F(PlacementTest, WindowsStayOnTheScreenBesideAnOwnerAtItsEdges)
{
    struct Window
    {
        const char *name;
        std::function<void(QWidget *owner)> open;
    };
    const Window windows[] = {
        {"frmQuestionEdit", [](QWidget *o) { showQuestionEditor(o); }},
        {"frmQuietMsg",
         [](QWidget *o) { FrmQuietMsg::showMessage(o, QStringLiteral("Question number 9 does not exist.")); }},
        {"frmPassword", [](QWidget *o) { (void)PromptForPassword(o, QStringLiteral("Enter the password")); }},
        {"frmNewTest", [](QWidget *o) { FrmNewTest(o).exec(); }},
        {"frmPrintTest", [](QWidget *o) { FrmPrintTest(o).exec(); }},
        {"frmMultiQuesView", [](QWidget *o) { FrmMultiQuesView(o).exec(); }},
        {"frmScore", [](QWidget *o) { shownOnce(new FrmScore(o))->showKey(AnswerKey{}); }},
        {"frmSplash", [](QWidget *) { shownOnce(new FrmSplash)->show(); }},
    };

    const QRect available = owner->screen()->availableGeometry();
    const QSize ownerSize = owner->frameGeometry().size();
    const struct
    {
        const char *corner;
        QPoint at;
    } corners[] = {
        {"top left", available.topLeft()},
        {"bottom right", available.bottomRight() - QPoint(ownerSize.width(), ownerSize.height()) + QPoint(1, 1)},
    };

    for (const auto &corner : corners) {
        owner->move(corner.at);
        processEvents();
        ASSERT_EQ(owner->frameGeometry().topLeft(), corner.at) << corner.corner;
        for (const Window &window : windows) {
            const QRect frame = shownFrame(QLatin1String(window.name), window.open);
            EXPECT_TRUE(available.contains(frame))
                << window.name << " beside an owner at the " << corner.corner << ": frame (" << frame.x() << ", "
                << frame.y() << ") " << frame.width() << " x " << frame.height() << " outside (" << available.x()
                << ", " << available.y() << ") " << available.width() << " x " << available.height();
            processEvents();
        }
    }
}

} // namespace
} // namespace velmora::test
