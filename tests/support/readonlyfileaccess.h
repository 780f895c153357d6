#pragma once

// Test files on disk that can be read but not written, as with read-only
// permissions or on a read-only medium, whatever rights the tests run with.

#include "database/fileaccess.h"

#include <QFileInfo>

namespace velmora::test {

class ReadOnlyFileAccess : public DiskFileAccess
{
public:
    std::unique_ptr<QIODevice> open(const QString &path, QIODevice::OpenMode mode, QString *error) override
    {
        if (mode & QIODevice::WriteOnly)
            return refuse(path, error);
        return DiskFileAccess::open(path, mode, error);
    }
    std::unique_ptr<QIODevice> create(const QString &path, QString *error) override { return refuse(path, error); }
    bool isReadOnly(const QString &path) override { return QFileInfo::exists(path); }

private:
    static std::unique_ptr<QIODevice> refuse(const QString &path, QString *error)
    {
        if (error)
            *error = fileErrorMessage(path, QStringLiteral("Permission denied"));
        return nullptr;
    }
};

} // namespace velmora::test
