#include "database/wholefile.h"

#include "database/filesync.h"

#include <QFileInfo>
#include <QSaveFile>

namespace velmora {

bool commitWholeFile(QSaveFile &file)
{
    // QSaveFile syncs the temporary file before renaming it over the target.
    if (!file.commit())
        return false;
    // The rename is part of the change: without the folder's entry on disk a
    // power cut could bring back the old file. Some file systems (network
    // shares) cannot sync a folder; the file itself is complete.
    syncFolderToDisk(QFileInfo(file.fileName()).absolutePath());
    return true;
}

Status writeWholeFile(const QString &path, const std::function<Status(QIODevice &)> &write, WriteFailureText failure)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::error(failure(path, file.errorString()));
    // Without commit the temporary file is removed and path left alone.
    if (Status written = write(file); !written)
        return written;
    if (!commitWholeFile(file))
        return Status::error(failure(path, file.errorString()));
    return Status::ok();
}

Status writeWholeFile(const QString &path, const QByteArray &bytes, WriteFailureText failure)
{
    return writeWholeFile(
        path,
        [&](QIODevice &file) {
            if (file.write(bytes) == bytes.size())
                return Status::ok();
            return Status::error(failure(path, file.errorString()));
        },
        failure);
}

} // namespace velmora
