#pragma once

#include "base/appstate.h"
#include "base/status.h"

#include <QByteArray>
#include <QList>

namespace velmora {

// A run of bytes to be written at a 1-based position of a test file.
struct FileRegion
{
    qint64 position = 0;
    QByteArray bytes;
};

// Opens the existing file at path through state.fileAccess() and writes the
// regions in order as one change that a crash cannot cut in half: the bytes
// they replace go to the write journal first (database/writejournal.h), then
// the regions are written and synced, then the journal is removed. A change
// that only appends past the end of the file needs no journal. When a
// step fails, the bytes that were there before (and the old file size) are
// put back as far as the device allows, and the first error is returned.
// Nothing is written to a test that state holds read-only.
Status writeRegions(const AppState &state, const QString &path, const QList<FileRegion> &regions);

} // namespace velmora
