// Program start up to the main window shown, for measuring start-up time.
//
// Goes through the program's own start-up: application object, fonts, the
// single-copy guard, the splash window; "Continue" is pressed as soon as the
// splash has painted, the main window is made and shown, and the process
// ends the moment the main window has painted. The time a user looks at the
// splash is not part of start-up. Run it with a platform that draws off
// screen (QT_QPA_PLATFORM=offscreen) and its own VELMORA_INSTANCE_NAME, so
// that it never meets a copy of the program someone is running.

#include "app/gui/programstart.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Calls done once, right after the first paint of the watched window.
class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *window, std::function<void()> done)
        : QObject(window)
        , m_done(std::move(done))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_done) {
            // Queued, so that it runs once the window's paint has finished.
            QTimer::singleShot(0, this, std::exchange(m_done, nullptr));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_done;
};

} // namespace

int main(int argc, char *argv[])
{
    using namespace velmora;

    QApplication app(argc, argv);
    ProgramStart start;
    QObject::connect(&start, &ProgramStart::mainWindowCreated, &app, [](FrmMain *mainWindow) {
        new FirstPaint(mainWindow, [] {
            // Measured up to here: leave without tearing the windows down.
            std::fflush(stdout);
            std::_Exit(0);
        });
    });
    new FirstPaint(&start.splash(), [&start] { start.splash().btnSplashOff->click(); });
    // A start-up that never shows the main window must not hang the benchmarks.
    QTimer::singleShot(30000, &app, [] {
        std::fputs("the main window was not shown within 30 s\n", stderr);
        std::_Exit(3);
    });
    if (!start.begin()) {
        std::fputs("another copy is running under the same instance name\n", stderr);
        return 1;
    }
    return QApplication::exec();
}
