#include "papers/gui/jobsender.h"

#include "widgets/dialogs.h"
#include "widgets/workprogress.h"

namespace velmora {

JobSender::JobSender(QWidget *owner, WorkProgress *progress, std::function<void(bool busy)> busy)
    : m_owner(owner)
    , m_progress(progress)
    , m_busy(std::move(busy))
{
}

Status JobSender::run(int total, const std::function<Status(const Progress &)> &work)
{
    if (m_progress == nullptr)
        return work({});
    if (m_busy)
        m_busy(true);
    const Status done = work(m_progress->start(total));
    m_progress->finish();
    if (m_busy)
        m_busy(false);
    return done;
}

bool JobSender::wasCancelled() const
{
    return m_progress != nullptr && m_progress->wasCancelled();
}

JobSent JobSender::print(AppState &state, const PaperJob &job)
{
    const Status printed = run(int(job.papers.size()), [&](const Progress &progress) {
        return paperDestination().printJob(state, job, progress);
    });
    if (wasCancelled())
        return {JobSent::Outcome::Cancelled, {}, QStringLiteral("Cancelled: ") + jobNotPrinted(job.kind) + u'.'};
    if (printed)
        return {JobSent::Outcome::Printed, {}, {}};
    if (job.kind == JobKind::ClassSet) {
        Dialogs::message(m_owner, printed.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return {JobSent::Outcome::Failed, {}, {}};
    }
    const QString question = printed.message() + QStringLiteral("\r\n\r\nDo you want to save ") + jobName(job.kind) +
                             QStringLiteral(" as a PDF file instead?");
    if (Dialogs::message(m_owner, question, Dialogs::Buttons::YesNo, Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return {};
    return saveAsPdf(state, job);
}

JobSent JobSender::saveAsPdf(AppState &state, const PaperJob &job)
{
    const QString path = Dialogs::saveFile(m_owner, QStringLiteral("Save %1 as PDF").arg(jobTitle(job.kind)),
                                           QStringLiteral("PDF Files (*.pdf)"), QStringLiteral("pdf"));
    if (path.isEmpty())
        return {};
    const Status saved =
        run(int(job.papers.size()), [&](const Progress &progress) { return saveJobAsPdf(state, job, path, progress); });
    if (wasCancelled())
        return {JobSent::Outcome::Cancelled, {}, QStringLiteral("Cancelled: no PDF file was written.")};
    if (!saved) {
        Dialogs::message(m_owner, saved.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return {JobSent::Outcome::Failed, {}, {}};
    }
    return {JobSent::Outcome::Saved, path, {}};
}

} // namespace velmora
