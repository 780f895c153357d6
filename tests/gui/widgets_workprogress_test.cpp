// The progress bar and Cancel button of long work, for work on the window's
// thread and on another one.

#include "tests/gui/base/guitestbase.h"
#include "widgets/workprogress.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <thread>

using namespace velmora;
using namespace velmora::test;

namespace {

class WorkProgressTest : public GuiTest
{
};

// Reports from another thread reach the bar in the widget's own thread; a
// click on Cancel is heard by the next report; reports that arrive after the
// work has ended move nothing.
TEST_F(WorkProgressTest, WorkOnAnotherThreadMovesTheBarAndHearsCancel)
{
    QWidget window;
    auto *work = new WorkProgress(&window);
    showActive(&window);
    QSignalSpy reported(work, &WorkProgress::reported);
    const Progress report = work->startFromWorker();
    EXPECT_TRUE(work->isVisible());
    EXPECT_EQ(work->prgWork->maximum(), 0) << "busy until the work is counted";

    bool goOn = false;
    std::thread([&] { goOn = report(2, 5); }).join();
    EXPECT_TRUE(goOn);
    ASSERT_TRUE(reported.wait(5000));
    EXPECT_EQ(reported.takeFirst(), (QList<QVariant>{2, 5}));
    EXPECT_EQ(work->prgWork->maximum(), 5);
    EXPECT_EQ(work->prgWork->value(), 2);

    work->btnCancelWork->click();
    EXPECT_FALSE(work->btnCancelWork->isEnabled());
    std::thread([&] { goOn = report(3, 5); }).join();
    EXPECT_FALSE(goOn);
    EXPECT_TRUE(work->wasCancelled());

    work->finish();
    processEvents();
    EXPECT_FALSE(work->isVisible());
    EXPECT_EQ(work->prgWork->value(), 2);
    EXPECT_TRUE(reported.isEmpty());
}

// Work on the window's thread: each report moves the bar at once.
TEST_F(WorkProgressTest, WorkOnTheWindowsThreadMovesTheBarAtEachReport)
{
    QWidget window;
    auto *work = new WorkProgress(&window);
    showActive(&window);
    const Progress report = work->start(4);
    EXPECT_EQ(work->prgWork->maximum(), 4);
    EXPECT_TRUE(report(1, 4));
    EXPECT_EQ(work->prgWork->value(), 1);
    work->cancel();
    EXPECT_FALSE(report(2, 4));
    work->finish();
    EXPECT_FALSE(work->isRunning());
}

} // namespace
