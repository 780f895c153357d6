#pragma once

#include "app/appstate.h"
#include "app/status.h"

#include <QPageLayout>
#include <QString>

namespace velmora {

// The page of a paper saved as PDF: A4 portrait with half-inch margins.
QPageLayout DefaultPaperPageLayout();

// Renders the paper seed-count of the loaded test into a PDF file at path,
// with the layout of a printed paper (PrintPaper on a PainterSurface over a
// QPdfWriter). count must lie in 1..nQuesCount. The file is written whole or
// not at all: on failure an existing file at path is left as it was.
Status RenderPaperToPdf(AppState &state, qint16 seed, qint16 count, const QString &path,
                        const QPageLayout &layout = DefaultPaperPageLayout());

} // namespace velmora
