#pragma once

#include "base/appstate.h"
#include "papers/gui/paperdestination.h"

#include <QString>
#include <functional>

class QWidget;

namespace velmora {

class WorkProgress;

// What became of a job that was sent.
struct JobSent
{
    enum class Outcome {
        Printed,
        Saved,     // as the PDF file at path
        Cancelled, // stopped with the progress bar's Cancel; note says what was not made
        Declined,  // the user chose no file, or declined the PDF file offered
        Failed,    // the failure was shown
    };
    Outcome outcome = Outcome::Declined;
    QString path;
    QString note;
};

// Sends a window's jobs to the paper destination as one print job, or to a
// PDF file the user names, with the window's progress bar when it has one.
// When the printer fails, Print Test and Print Answer Sheets offer to save a
// PDF file instead; Print Class Set shows the failure.
class JobSender
{
public:
    // busy, when given, is told true before the work starts and false after.
    explicit JobSender(QWidget *owner, WorkProgress *progress = nullptr, std::function<void(bool busy)> busy = {});

    JobSent print(AppState &state, const PaperJob &job);
    JobSent saveAsPdf(AppState &state, const PaperJob &job);

private:
    Status run(int total, const std::function<Status(const Progress &)> &work);
    bool wasCancelled() const;

    QWidget *m_owner;
    WorkProgress *m_progress;
    std::function<void(bool)> m_busy;
};

} // namespace velmora
