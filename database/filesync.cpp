// The platform file of the database layer: the calls that push written data
// to the storage device.

#include "database/filesync.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <QFile>

namespace velmora {

bool syncFileToDisk(QFileDevice &file)
{
    if (!file.flush())
        return false;
    const int handle = file.handle();
    if (handle < 0)
        return true; // not backed by a file descriptor (a resource, a pipe)
#ifdef Q_OS_WIN
    const auto native = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
    return native != INVALID_HANDLE_VALUE && FlushFileBuffers(native) != 0;
#elif defined(Q_OS_DARWIN)
    // fsync() on macOS leaves the data in the drive's cache.
    return ::fcntl(handle, F_FULLFSYNC) == 0 || ::fsync(handle) == 0;
#else
    return ::fdatasync(handle) == 0;
#endif
}

bool syncFolderToDisk(const QString &folderPath)
{
#ifdef Q_OS_WIN
    // NTFS makes a rename durable with the file's own flush.
    Q_UNUSED(folderPath);
    return true;
#else
    const QByteArray native = QFile::encodeName(folderPath);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
#endif
}

} // namespace velmora
