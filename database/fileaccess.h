#pragma once

#include "base/status.h"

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
    virtual std::unique_ptr<QIODevice> open(const QString &path, QIODevice::OpenMode mode, QString *error) = 0;

    // Flushes a device opened by open() to stable storage where possible:
    // once it returns true, what was written survives a power cut.
    virtual bool flush(QIODevice &device) = 0;

    // Opens path for writing a whole new file. What is written replaces the
    // file only when commit() succeeds; until then an existing file at path
    // is left alone. The default writes the file directly.
    virtual std::unique_ptr<QIODevice> create(const QString &path, QString *error);

    // Completes and closes a device from create(). On failure the new content
    // is dropped and error names the file. The default flushes and closes.
    virtual bool commit(QIODevice &device, const QString &path, QString *error);

    // Whether path names an existing file that may not be written (its
    // permissions, a read-only medium). The default asks the file system.
    virtual bool isReadOnly(const QString &path);

    // Whether a file exists at path. The default asks the file system.
    virtual bool exists(const QString &path);

    // Removes the file at path; a missing file counts as removed. On failure
    // error names the file. The default removes it from the file system.
    virtual bool remove(const QString &path, QString *error);

    // When the file at path was last written, in the finest steps the file
    // system keeps (its own clock, only for comparing); 0 when unknown. The
    // default asks the file system.
    virtual qint64 lastWriteTime(const QString &path);
};

// Opens files on disk with QFile.
class DiskFileAccess : public FileAccess
{
public:
    std::unique_ptr<QIODevice> open(const QString &path, QIODevice::OpenMode mode, QString *error) override;
    // Flushes and syncs the file to the storage device.
    bool flush(QIODevice &device) override;
    // Writes through a temporary file that is synced and renamed over path on
    // commit, and syncs the folder so that the rename lasts too.
    std::unique_ptr<QIODevice> create(const QString &path, QString *error) override;
    bool commit(QIODevice &device, const QString &path, QString *error) override;
};

DiskFileAccess &diskFileAccess();

// Writes bytes as the whole content of the file at path through
// files.create()/commit(): the file appears complete or not at all.
Status writeNewFile(FileAccess &files, const QString &path, const QByteArray &bytes);

// Message for an I/O failure on a test file, naming the file.
QString fileErrorMessage(const QString &path, const QString &what);

// Message for a test file whose contents are inconsistent, naming the file.
QString damagedFileMessage(const QString &path, const QString &what);

} // namespace velmora
