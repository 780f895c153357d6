#include "papers/render/parallelpapers.h"

#include "papers/layout.h"
#include "papers/render/pdfsurface.h"

#include <QMutex>
#include <QThread>
#include <QThreadPool>

#include <future>
#include <memory>
#include <vector>

namespace velmora {

namespace {

// Measuring surfaces for the parts, reused from paper to paper so that each
// keeps the text widths it measured.
class MeasurePool
{
public:
    std::unique_ptr<PainterSurface> take()
    {
        QMutexLocker lock(&m_mutex);
        std::unique_ptr<PainterSurface> surface = std::move(m_free.back());
        m_free.pop_back();
        return surface;
    }

    void give(std::unique_ptr<PainterSurface> surface)
    {
        QMutexLocker lock(&m_mutex);
        m_free.push_back(std::move(surface));
    }

private:
    QMutex m_mutex;
    std::vector<std::unique_ptr<PainterSurface>> m_free;
};

} // namespace

Status printPapersInParallel(PdfSurface &surface, const QList<Paper> &papers, const Progress &progress, int threads)
{
    if (threads <= 0)
        threads = QThread::idealThreadCount();
    if (threads <= 1 || papers.size() < 2)
        return printPapers(surface, papers, progress);

    // This thread only adds finished pages to the document; the pool's
    // threads, one a core, do the work.
    const auto total = int(papers.size());
    MeasurePool measures;
    for (int i = 0; i < threads; ++i)
        measures.give(surface.measuringCopy()); // made here: a copy reads the surface's state
    const auto paperCount = size_t(total);
    std::vector<QList<QByteArray>> pages(paperCount);
    std::vector<std::promise<void>> drawn(paperCount);
    std::vector<std::future<void>> ready;
    for (std::promise<void> &promise : drawn)
        ready.push_back(promise.get_future());

    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    for (int i = 0; i < total; ++i) {
        pool.start([i, &papers, &pages, &drawn, &measures, &surface] {
            std::unique_ptr<PainterSurface> measure = measures.take();
            measure->newPage(); // as the document starts the paper
            {
                PdfSurface part(surface, *measure);
                drawPaper(part, papers[i]);
                pages[size_t(i)] = part.takePages();
            }
            measures.give(std::move(measure));
            drawn[size_t(i)].set_value();
        });
    }

    for (int i = 0; i < total; ++i) {
        ready[size_t(i)].wait();
        surface.addPages(pages[size_t(i)]);
        pages[size_t(i)].clear();
        if (stopAsked(progress, i + 1, total)) {
            pool.clear();
            pool.waitForDone();
            surface.abortDoc();
            return Status::cancelled(kPrintingCancelled);
        }
    }
    return surface.endDoc();
}

} // namespace velmora
