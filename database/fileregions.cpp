#include "database/fileregions.h"

#include "database/fileaccess.h"
#include "database/qdbformat.h"
#include "database/writejournal.h"

#include <QFileDevice>

namespace velmora {

namespace {

// The bytes the regions are about to overwrite, as far as the file reaches.
// Fails, before anything is written, when they cannot be read: without them
// a failed write could not be undone.
Status saveOldContent(QIODevice &dev, const QList<FileRegion> &regions, const QString &path, QList<FileRegion> &old)
{
    const qint64 size = dev.size();
    for (const FileRegion &region : regions) {
        const qint64 available = qMin<qint64>(region.bytes.size(), size - (region.position - 1));
        if (available <= 0)
            continue;
        QByteArray bytes;
        if (dev.seek(region.position - 1))
            bytes = dev.read(available);
        if (bytes.size() != available) {
            const QString reason = dev.errorString().isEmpty() ? QStringLiteral("unknown error") : dev.errorString();
            return Status::error(fileErrorMessage(
                path, QStringLiteral("reading at position %1 failed (%2)").arg(region.position).arg(reason)));
        }
        old.append({region.position, bytes});
    }
    return Status::ok();
}

void restore(QIODevice &dev, const QList<FileRegion> &old, qint64 oldSize)
{
    for (const FileRegion &region : old) {
        if (dev.seek(region.position - 1))
            dev.write(region.bytes);
    }
    if (auto *file = qobject_cast<QFileDevice *>(&dev); file && file->size() > oldSize)
        file->resize(oldSize);
}

} // namespace

Status writeRegions(const AppState &state, const QString &path, const QList<FileRegion> &regions)
{
    if (state.isReadOnly())
        return Status::error(state.readOnlyReason);
    FileAccess &files = state.fileAccess();
    QString error;
    auto dev = files.open(path, QIODevice::ReadWrite | QIODevice::ExistingOnly, &error);
    if (!dev)
        return Status::error(error.isEmpty() ? fileErrorMessage(path, QStringLiteral("cannot open")) : error);

    const qint64 oldSize = dev->size();
    QList<FileRegion> old;
    Status status = saveOldContent(*dev, regions, path, old);
    // Bytes appended past the end of the file replace nothing that the file
    // lists; only a change that overwrites needs the journal.
    const bool journaled = !old.isEmpty();
    if (status && journaled)
        status = writeJournal(files, path, oldSize, old);
    if (!status) {
        dev->close();
        return status;
    }
    for (const FileRegion &region : regions) {
        status = qdb::writeAt(*dev, region.position, region.bytes, path);
        if (!status)
            break;
    }
    if (status && !files.flush(*dev))
        status = Status::error(fileErrorMessage(path, dev->errorString()));
    // Removing the journal completes the change.
    if (status && journaled)
        status = removeJournal(files, path);
    if (!status) {
        restore(*dev, old, oldSize);
        // Once the old bytes are back on disk the journal has done its work;
        // otherwise it stays, and the next load puts them back.
        if (files.flush(*dev) && journaled)
            files.remove(writeJournalPath(path), nullptr);
    }
    dev->close();
    return status;
}

} // namespace velmora
