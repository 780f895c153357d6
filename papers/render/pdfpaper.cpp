/*
 * Turns papers into a PDF document. drawPdf builds a PdfSurface over the device, with the paper
 * document's title and the fixed creator, runs the given drawing on it and returns that drawing's
 * status. Both renderPapersToPdf overloads go through drawPdf and printPapersInParallel.
 */
#include "papers/render/pdfpaper.h"

#include "papers/layout.h"
#include "papers/render/parallelpapers.h"
#include "papers/render/pdfsurface.h"

#include <QMarginsF>
#include <QPageSize>

namespace velmora {

QPageLayout defaultPaperPageLayout()
{
    // 12.7 mm is half an inch on each side.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12.7, 12.7, 12.7, 12.7),
                       QPageLayout::Millimeter);
}

Status drawPdf(const AppState &state, QIODevice &device, const QPageLayout &layout,
               const std::function<Status(PdfSurface &)> &draw)
{
    // The surface, with the document it owns, lives only for this call; whatever it wrote stays on
    // the device.
    PdfSurface surface(device, layout, paperDocumentTitle(state), kPaperCreator);
    return draw(surface);
}

Status renderPapersToPdf(AppState &state, const QList<Serial> &papers, QIODevice &device, const QPageLayout &layout,
                         const Progress &progress)
{
    return drawPdf(state, device, layout, [&](PdfSurface &surface) {
        QList<Paper> drawn;
        drawn.reserve(papers.size());
        for (const Serial &serial : papers) {
            Paper paper;
            // Every paper is made before any is drawn. The first count out of range, or the first
            // failed makePaper, aborts the document and returns that status, so no page gets
            // written.
            Status made = checkPaperCount(state, serial.count);
            if (made)
                made = makePaper(state, serial, paper);
            if (!made) {
                surface.abortDoc();
                return made;
            }
            drawn.append(std::move(paper));
        }
        return printPapersInParallel(surface, drawn, progress);
    });
}

Status renderPapersToPdf(const AppState &state, const QList<Paper> &papers, QIODevice &device,
                         const QPageLayout &layout, const Progress &progress)
{
    return drawPdf(state, device, layout,
                   [&](PdfSurface &surface) { return printPapersInParallel(surface, papers, progress); });
}

} // namespace velmora
