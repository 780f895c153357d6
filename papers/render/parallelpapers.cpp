#include "papers/render/parallelpapers.h"

#include "papers/layout.h"
#include "papers/render/paintersurface.h"
#include "papers/surfacescript.h"

#include <QMutex>
#include <QThread>
#include <QThreadPool>

#include <future>
#include <memory>
#include <vector>

namespace velmora {

namespace {

// Measuring surfaces for the layout jobs, reused from paper to paper so that
// each keeps the text widths it measured.
class MeasurePool
{
public:
    explicit MeasurePool(const PainterSurface &model)
        : m_model(model)
    {
    }

    std::unique_ptr<Surface> take()
    {
        QMutexLocker lock(&m_mutex);
        if (m_free.empty())
            return nullptr;
        std::unique_ptr<Surface> surface = std::move(m_free.back());
        m_free.pop_back();
        return surface;
    }

    void give(std::unique_ptr<Surface> surface)
    {
        QMutexLocker lock(&m_mutex);
        m_free.push_back(std::move(surface));
    }

    // Made on the drawing thread, before the jobs start: a copy reads the
    // model's state.
    void fill(int count)
    {
        for (int i = 0; i < count; ++i)
            m_free.push_back(m_model.measuringCopy());
    }

private:
    const PainterSurface &m_model;
    QMutex m_mutex;
    std::vector<std::unique_ptr<Surface>> m_free;
};

} // namespace

Status printPapersInParallel(PainterSurface &surface, const QList<Paper> &papers, const Progress &progress,
                             int threads)
{
    if (threads <= 0)
        threads = QThread::idealThreadCount();
    if (threads <= 1 || papers.size() < 2)
        return printPapers(surface, papers, progress);

    // The drawing thread is one of them; the others lay out.
    const int layoutThreads = threads - 1;
    const auto total = int(papers.size());
    MeasurePool measures(surface);
    measures.fill(layoutThreads);
    const auto paperCount = size_t(total);
    std::vector<std::unique_ptr<SurfaceScript>> scripts(paperCount);
    std::vector<std::promise<void>> laidOut(paperCount);
    std::vector<std::future<void>> ready;
    for (std::promise<void> &promise : laidOut)
        ready.push_back(promise.get_future());

    QThreadPool pool;
    pool.setMaxThreadCount(layoutThreads);
    for (int i = 0; i < total; ++i) {
        pool.start([i, &papers, &scripts, &laidOut, &measures] {
            std::unique_ptr<Surface> measure = measures.take();
            measure->newPage(); // as the document starts the paper
            auto script = std::make_unique<SurfaceScript>(*measure);
            drawPaper(*script, papers[i]);
            measures.give(std::move(measure));
            scripts[size_t(i)] = std::move(script);
            laidOut[size_t(i)].set_value();
        });
    }

    Status status = Status::ok();
    for (int i = 0; i < total; ++i) {
        ready[size_t(i)].wait();
        if (i > 0)
            surface.newPage();
        (void)scripts[size_t(i)]->replay(surface);
        scripts[size_t(i)].reset();
        if (progress && !progress(i + 1, total)) {
            pool.clear();
            pool.waitForDone();
            surface.abortDoc();
            return Status::error(kPrintingCancelled);
        }
    }
    return surface.endDoc();
}

} // namespace velmora
