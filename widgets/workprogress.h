#pragma once

#include "app/progress.h"

#include <QWidget>

class QProgressBar;
class QPushButton;

namespace velmora {

// The progress bar and Cancel button of a window's long work. The work runs
// in the window's own thread and reports through the Progress that start()
// returns; each report redraws the bar and handles waiting events, so a click
// on Cancel is seen at the next report, which then asks the work to stop.
class WorkProgress : public QWidget
{
    Q_OBJECT

public:
    explicit WorkProgress(QWidget *parent = nullptr);

    // Shows the bar at 0 of total and returns what the work reports to.
    Progress start(int total);
    // Hides the bar again once the work has ended.
    void finish();
    // Asks running work to stop at its next report.
    void cancel();

    bool isRunning() const { return m_running; }
    bool wasCancelled() const { return m_cancelled; }

    QProgressBar *prgWork = nullptr;
    QPushButton *btnCancelWork = nullptr;

private:
    bool m_running = false;
    bool m_cancelled = false;
};

} // namespace velmora
