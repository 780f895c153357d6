#pragma once

#include "app/appstate.h"
#include "app/status.h"

#include <QList>
#include <QString>

namespace velmora::cli {

struct PaperSerial
{
    qint16 seed = 0;
    qint16 count = 0;
};

// Renders the papers of the loaded test one after another into one PDF file
// at path, each with the layout of a printed paper and starting on a new
// page. Every count must lie in 1..nQuesCount. The file is written whole or
// not at all.
Status RenderPapersToPdf(AppState &state, const QList<PaperSerial> &papers, const QString &path);

} // namespace velmora::cli
