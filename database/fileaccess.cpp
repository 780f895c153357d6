#include "database/fileaccess.h"

#include "base/appstate.h"
#include "database/filesync.h"
#include "database/wholefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>

namespace velmora {

std::unique_ptr<QIODevice> DiskFileAccess::open(const QString &path, QIODevice::OpenMode mode, QString *error)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(mode)) {
        if (error)
            *error = fileErrorMessage(path, file->errorString());
        return nullptr;
    }
    return file;
}

bool DiskFileAccess::flush(QIODevice &device)
{
    if (auto *file = qobject_cast<QFileDevice *>(&device))
        return syncFileToDisk(*file);
    return true;
}

std::unique_ptr<QIODevice> FileAccess::create(const QString &path, QString *error)
{
    return open(path, QIODevice::WriteOnly | QIODevice::Truncate, error);
}

bool FileAccess::commit(QIODevice &device, const QString &path, QString *error)
{
    if (flush(device)) {
        device.close();
        return true;
    }
    if (error)
        *error = fileErrorMessage(path, device.errorString());
    return false;
}

bool FileAccess::isReadOnly(const QString &path)
{
    const QFileInfo file(path);
    return file.exists() && !file.isWritable();
}

bool FileAccess::exists(const QString &path)
{
    return QFileInfo::exists(path);
}

qint64 FileAccess::lastWriteTime(const QString &path)
{
    std::error_code error;
    const auto written = std::filesystem::last_write_time(QFileInfo(path).filesystemFilePath(), error);
    return error ? 0 : qint64(written.time_since_epoch().count());
}

bool FileAccess::remove(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = fileErrorMessage(path, file.errorString());
    return false;
}

std::unique_ptr<QIODevice> DiskFileAccess::create(const QString &path, QString *error)
{
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        if (error)
            *error = fileErrorMessage(path, file->errorString());
        return nullptr;
    }
    return file;
}

bool DiskFileAccess::commit(QIODevice &device, const QString &path, QString *error)
{
    auto *file = qobject_cast<QSaveFile *>(&device);
    if (!file)
        return FileAccess::commit(device, path, error);
    if (commitWholeFile(*file))
        return true;
    if (error)
        *error = fileErrorMessage(path, file->errorString());
    return false;
}

DiskFileAccess &diskFileAccess()
{
    static DiskFileAccess access;
    return access;
}

// Defined here rather than beside AppState, which sits below the files it
// reaches through FileAccess.
FileAccess &AppState::fileAccess() const
{
    return files ? *files : diskFileAccess();
}

Status writeNewFile(FileAccess &files, const QString &path, const QByteArray &bytes)
{
    QString error;
    auto dev = files.create(path, &error);
    if (!dev)
        return Status::error(error.isEmpty() ? fileErrorMessage(path, QStringLiteral("cannot create")) : error);
    if (dev->write(bytes) != bytes.size())
        return Status::error(fileErrorMessage(path, dev->errorString()));
    if (!files.commit(*dev, path, &error))
        return Status::error(error);
    return Status::ok();
}

QString fileErrorMessage(const QString &path, const QString &what)
{
    return QStringLiteral("The file %1 could not be used: %2").arg(QDir::toNativeSeparators(path), what);
}

QString damagedFileMessage(const QString &path, const QString &what)
{
    return QStringLiteral("The file %1 is damaged: %2.").arg(QDir::toNativeSeparators(path), what);
}

} // namespace velmora
