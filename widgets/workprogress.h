#pragma once

#include "base/progress.h"

#include <QWidget>

#include <atomic>

class QProgressBar;
class QPushButton;

namespace velmora {

// The progress bar and Cancel button of a window's long work. Work in the
// window's own thread reports through the Progress that start() returns; each
// report redraws the bar and handles waiting events, so a click on Cancel is
// seen at the next report, which then asks the work to stop. Work on another
// thread reports through the Progress of startFromWorker() instead.
class WorkProgress : public QWidget
{
    Q_OBJECT

public:
    explicit WorkProgress(QWidget *parent = nullptr);

    // Shows the bar at 0 of total and returns what the work reports to.
    Progress start(int total);
    // Shows the bar busy until the first report and returns what work on
    // another thread reports to: it may be called from any thread, moves the
    // bar (and emits reported) in this widget's thread, and asks the work to
    // stop once Cancel was clicked. The widget must outlive the work.
    Progress startFromWorker();
    // Hides the bar again once the work has ended.
    void finish();
    // Asks running work to stop at its next report.
    void cancel();

    bool isRunning() const { return m_running; }
    bool wasCancelled() const { return m_cancelled; }

    QProgressBar *prgWork = nullptr;
    QPushButton *btnCancelWork = nullptr;

signals:
    // A report of work on another thread has reached the bar.
    void reported(int done, int total);

private:
    void begin(int total);
    void show(int done, int total);

    bool m_running = false;
    std::atomic_bool m_cancelled = false;
};

} // namespace velmora
