#pragma once

#include "base/appstate.h"
#include "base/progress.h"
#include "base/status.h"
#include "papers/paper.h"
#include "papers/serial.h"

#include <QList>
#include <QPageLayout>
#include <functional>

class QIODevice;

namespace velmora {

class PdfSurface;

// The page of a paper saved as PDF: A4 portrait with half-inch margins.
QPageLayout defaultPaperPageLayout();

// Runs draw on a surface over a PDF document written to device (open for
// writing and empty), with pages of layout and the title and creator of a
// paper's document; draw ends or drops the document. Returns draw's result.
Status drawPdf(const AppState &state, QIODevice &device, const QPageLayout &layout,
               const std::function<Status(PdfSurface &)> &draw);

// Renders the papers of the loaded test one after another into one PDF
// document written to device (open for writing), each with the layout of a
// printed paper and starting on a new page (printPapers on a PdfSurface),
// every paper drawn first and all laid out on every core
// (printPapersInParallel). Every count must lie in 1..nQuesCount. On failure device
// holds a partial document, which a caller writing a file drops (QSaveFile).
// progress, when given, hears of every paper rendered and may stop the work
// (see printPapers).
Status renderPapersToPdf(AppState &state, const QList<Serial> &papers, QIODevice &device,
                         const QPageLayout &layout = defaultPaperPageLayout(), const Progress &progress = {});
// The same for papers already drawn.
Status renderPapersToPdf(const AppState &state, const QList<Paper> &papers, QIODevice &device,
                         const QPageLayout &layout = defaultPaperPageLayout(), const Progress &progress = {});

} // namespace velmora
