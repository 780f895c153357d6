#include "database/fileregions.h"

#include "database/fileaccess.h"
#include "database/qdbformat.h"

#include <QFileDevice>

namespace velmora {

namespace {

// The bytes a region is about to overwrite, as far as the file reaches.
QList<FileRegion> saveOldContent(QIODevice &dev, const QList<FileRegion> &regions)
{
    QList<FileRegion> old;
    const qint64 size = dev.size();
    for (const FileRegion &region : regions) {
        const qint64 available = qMin<qint64>(region.bytes.size(), size - (region.position - 1));
        if (available <= 0 || !dev.seek(region.position - 1))
            continue;
        old.append({region.position, dev.read(available)});
    }
    return old;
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

Status WriteRegions(const AppState &state, const QString &path, const QList<FileRegion> &regions)
{
    FileAccess &files = state.fileAccess();
    QString error;
    auto dev = files.open(path, QIODevice::ReadWrite | QIODevice::ExistingOnly, &error);
    if (!dev)
        return Status::error(error.isEmpty() ? fileErrorMessage(path, QStringLiteral("cannot open")) : error);

    const qint64 oldSize = dev->size();
    const QList<FileRegion> old = saveOldContent(*dev, regions);
    Status status;
    for (const FileRegion &region : regions) {
        status = qdb::writeAt(*dev, region.position, region.bytes, path);
        if (!status)
            break;
    }
    if (status && !files.flush(*dev))
        status = Status::error(fileErrorMessage(path, dev->errorString()));
    if (!status) {
        restore(*dev, old, oldSize);
        files.flush(*dev);
    }
    dev->close();
    return status;
}

} // namespace velmora
