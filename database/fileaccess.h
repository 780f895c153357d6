#pragma once

#include "app/status.h"

#include <QIODevice>
#include <QString>

#include <memory>

namespace velmora {

// The seam through which every test file is opened. Production opens real
// files; tests substitute devices that fail on purpose.
class FileAccess
{
public:
    virtual ~FileAccess() = default;

    // Opens path with mode. On failure returns nullptr and sets error to a
    // message naming the file.
    virtual std::unique_ptr<QIODevice> open(const QString &path, QIODevice::OpenMode mode,
                                            QString *error) = 0;

    // Flushes a device opened by open() to stable storage where possible.
    virtual bool flush(QIODevice &device) = 0;
};

// Opens files on disk with QFile.
class DiskFileAccess : public FileAccess
{
public:
    std::unique_ptr<QIODevice> open(const QString &path, QIODevice::OpenMode mode,
                                    QString *error) override;
    bool flush(QIODevice &device) override;
};

DiskFileAccess &diskFileAccess();

// Message for an I/O failure on a test file, naming the file.
QString fileErrorMessage(const QString &path, const QString &what);

} // namespace velmora
