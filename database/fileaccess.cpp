#include "database/fileaccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDevice>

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
        return file->flush();
    return true;
}

DiskFileAccess &diskFileAccess()
{
    static DiskFileAccess access;
    return access;
}

QString fileErrorMessage(const QString &path, const QString &what)
{
    return QStringLiteral("The file %1 could not be used: %2").arg(QDir::toNativeSeparators(path), what);
}

} // namespace velmora
