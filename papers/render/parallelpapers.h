#pragma once

#include "base/progress.h"
#include "base/status.h"
#include "papers/paper.h"

#include <QList>

namespace velmora {

class PdfSurface;

// printPapers on a PDF surface with threads threads at work (0: one a core):
// each paper is laid out and drawn, its pages compressed, on a part of the
// document (see PdfSurface) on a thread of its own, and the pages join the
// document in the papers' order as they come. The document is the one
// printPapers makes on one thread, byte for byte; threads 1 is that.
// Progress hears of every paper added to the document and its stop works as
// printPapers'.
Status printPapersInParallel(PdfSurface &surface, const QList<Paper> &papers, const Progress &progress = {},
                             int threads = 0);

} // namespace velmora
