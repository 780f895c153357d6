#pragma once

#include "base/progress.h"
#include "base/status.h"
#include "papers/paper.h"

#include <QList>

namespace velmora {

class PainterSurface;

// printPapers on a painter surface with threads threads at work (0: one a
// core): one draws the papers on surface in their order while the others lay
// out the papers that come next.
// Each paper is laid out on a measuring copy of surface and its calls are
// made again on surface, so the document is the one printPapers makes on
// one thread, byte for byte; threads 1 is that. Progress and its stop work as
// printPapers'.
Status printPapersInParallel(PainterSurface &surface, const QList<Paper> &papers, const Progress &progress = {},
                             int threads = 0);

} // namespace velmora
