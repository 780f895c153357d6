#pragma once

// A FileAccess over real files that fails on purpose, for tests of error
// paths:
//   sizeLimit   the disk is full at this file size: a write that would grow
//               the file beyond it writes up to the limit and fails;
//   failAfter   a transient fault: after this many more bytes the next write
//               writes up to that point and fails once, then writes work again;
//   failFlush   flushes report failure (after flushing);
//   failOpen    every open and create is refused.
// Writes through create() go to a QSaveFile, as on disk.

#include "database/fileaccess.h"

#include <QFile>
#include <QSaveFile>
#include <memory>

namespace velmora::test {

class FailingFileAccess : public DiskFileAccess
{
public:
    qint64 sizeLimit = -1; // < 0: no limit
    qint64 failAfter = -1; // < 0: no fault
    bool failFlush = false;
    bool failOpen = false;
    int opens = 0;

    std::unique_ptr<QIODevice> open(const QString &path, QIODevice::OpenMode mode, QString *error) override
    {
        ++opens;
        if (failOpen) {
            if (error)
                *error = fileErrorMessage(path, QStringLiteral("Permission denied"));
            return nullptr;
        }
        auto file = std::make_unique<Limited<QFile>>(path, this);
        if (!file->open(mode)) {
            if (error)
                *error = fileErrorMessage(path, file->errorString());
            return nullptr;
        }
        return file;
    }

    bool flush(QIODevice &device) override { return DiskFileAccess::flush(device) && !failFlush; }

    std::unique_ptr<QIODevice> create(const QString &path, QString *error) override
    {
        ++opens;
        auto file = std::make_unique<Limited<QSaveFile>>(path, this);
        if (failOpen || !file->open(QIODevice::WriteOnly)) {
            if (error)
                *error = fileErrorMessage(path, QStringLiteral("Permission denied"));
            return nullptr;
        }
        return file;
    }

private:
    // Bytes of a write of len at pos that may be written, or len when all.
    qint64 allowance(qint64 pos, qint64 len)
    {
        qint64 allowed = len;
        if (sizeLimit >= 0)
            allowed = qBound<qint64>(0, sizeLimit - pos, allowed);
        if (failAfter >= 0) {
            if (failAfter < allowed) {
                allowed = failAfter;
                failAfter = -1;
            } else {
                failAfter -= allowed;
            }
        }
        return allowed;
    }

    template <typename Base> class Limited : public Base
    {
    public:
        Limited(const QString &path, FailingFileAccess *owner)
            : Base(path)
            , m_owner(owner)
        {
        }

    protected:
        qint64 writeData(const char *data, qint64 len) override
        {
            const qint64 allowed = m_owner->allowance(this->pos(), len);
            if (allowed > 0 && Base::writeData(data, allowed) != allowed)
                return -1;
            if (allowed < len) {
                this->setErrorString(QStringLiteral("No space left on device"));
                return -1;
            }
            return len;
        }

    private:
        FailingFileAccess *m_owner;
    };
};

} // namespace velmora::test
