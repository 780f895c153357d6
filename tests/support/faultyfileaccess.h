#pragma once

// A FileAccess over real files that fails on purpose, for tests of error
// paths. Its modes combine:
//
// Failing the n-th operation, for walking every failure point of a command:
//
//   FaultyFileAccess files;            // state.files = &files;
//   for (int n = 1;; ++n) {
//       files.arm(n);                  // the n-th operation from now fails
//       ... run the command ...
//       files.disarm();
//       if (!files.hit()) break;       // it ran to the end without failing
//       ... check what the failure left ...
//   }
//
//   Operations counted: open, create, commit, flush and remove through the
//   seam, and every read (short of the end of the file), write and resize on
//   the devices they return. A failing write writes the first half of its
//   bytes before it fails, as a full disk does; a failing read delivers
//   nothing, or with setReadsFailPartway(true) the first half of the bytes it
//   could read, as a disk does whose bad spot lies within a long read; a
//   failing flush flushes nothing; a failing commit drops the new file. log()
//   names every operation in order ("write 394 at 5"), failed ones marked.
//
// A full disk (setSizeLimit): a write that would grow a file beyond the limit
// writes up to it and fails.
// A transient fault (failAfterBytes): once so many more bytes have been
// written, the next write writes up to that point and fails; later writes
// work again.
// Flushes that report failure after flushing (setFlushFails); opens and
// creates that are refused (setOpenFails).
// Read-only files (setReadOnly), as with read-only permissions or on a
// read-only medium, whatever rights the tests run with: opening for writing
// and creating are refused, and an existing file reports itself read-only.
//
// Writes through create() go to a QSaveFile, as on disk.

#include "database/fileaccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <memory>

namespace velmora::test {

class FaultyFileAccess : public DiskFileAccess
{
public:
    void arm(int failAt)
    {
        m_failAt = failAt;
        m_count = 0;
        m_hit = false;
        m_log.clear();
    }
    void disarm() { m_failAt = 0; }
    void setReadsFailPartway(bool partway) { m_readsFailPartway = partway; }
    // Whether the armed operation was reached (and failed).
    bool hit() const { return m_hit; }
    // Operations counted since arm() (or since the start).
    int count() const { return m_count; }
    const QStringList &log() const { return m_log; }

    // The size at which the disk is full; < 0: no limit.
    void setSizeLimit(qint64 bytes) { m_sizeLimit = bytes; }
    // The bytes written before a write fails once; < 0: no fault.
    void failAfterBytes(qint64 bytes) { m_failAfter = bytes; }
    void setFlushFails(bool fails) { m_flushFails = fails; }
    void setOpenFails(bool fails) { m_openFails = fails; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    std::unique_ptr<QIODevice> open(const QString &path, QIODevice::OpenMode mode, QString *error) override
    {
        if (fails(QStringLiteral("open %1").arg(QFileInfo(path).fileName())))
            return refuse(path, error, QStringLiteral("Input/output error"));
        if (m_openFails || (m_readOnly && (mode & QIODevice::WriteOnly)))
            return refuse(path, error, QStringLiteral("Permission denied"));
        auto file = std::make_unique<Device<QFile>>(path, this);
        if (!file->open(mode)) {
            if (error)
                *error = fileErrorMessage(path, file->errorString());
            return nullptr;
        }
        return file;
    }

    bool flush(QIODevice &device) override
    {
        if (fails(QStringLiteral("flush")))
            return false;
        return DiskFileAccess::flush(device) && !m_flushFails;
    }

    std::unique_ptr<QIODevice> create(const QString &path, QString *error) override
    {
        if (fails(QStringLiteral("create %1").arg(QFileInfo(path).fileName())))
            return refuse(path, error, QStringLiteral("Input/output error"));
        if (m_openFails || m_readOnly)
            return refuse(path, error, QStringLiteral("Permission denied"));
        auto file = std::make_unique<Device<QSaveFile>>(path, this);
        if (!file->open(QIODevice::WriteOnly)) {
            if (error)
                *error = fileErrorMessage(path, file->errorString());
            return nullptr;
        }
        return file;
    }

    bool commit(QIODevice &device, const QString &path, QString *error) override
    {
        if (fails(QStringLiteral("commit %1").arg(QFileInfo(path).fileName()))) {
            // The new file is dropped when its device goes.
            if (auto *file = qobject_cast<QSaveFile *>(&device))
                file->cancelWriting();
            else
                device.close();
            if (error)
                *error = fileErrorMessage(path, QStringLiteral("Input/output error"));
            return false;
        }
        return DiskFileAccess::commit(device, path, error);
    }

    bool isReadOnly(const QString &path) override
    {
        return m_readOnly ? QFileInfo::exists(path) : DiskFileAccess::isReadOnly(path);
    }

    bool remove(const QString &path, QString *error) override
    {
        if (fails(QStringLiteral("remove %1").arg(QFileInfo(path).fileName()))) {
            if (error)
                *error = fileErrorMessage(path, QStringLiteral("Input/output error"));
            return false;
        }
        return DiskFileAccess::remove(path, error);
    }

private:
    // Counts an operation; true when it is the one that must fail.
    bool fails(const QString &what)
    {
        ++m_count;
        const bool fail = m_failAt > 0 && m_count == m_failAt;
        if (fail)
            m_hit = true;
        m_log.append(fail ? what + QStringLiteral(" (fails)") : what);
        return fail;
    }

    static std::unique_ptr<QIODevice> refuse(const QString &path, QString *error, const QString &reason)
    {
        if (error)
            *error = fileErrorMessage(path, reason);
        return nullptr;
    }

    // Bytes of a write of len at pos that the size limit and a transient
    // fault let through, or len when all.
    qint64 allowance(qint64 pos, qint64 len)
    {
        qint64 allowed = len;
        if (m_sizeLimit >= 0)
            allowed = qBound<qint64>(0, m_sizeLimit - pos, allowed);
        if (m_failAfter >= 0) {
            if (m_failAfter < allowed) {
                allowed = m_failAfter;
                m_failAfter = -1;
            } else {
                m_failAfter -= allowed;
            }
        }
        return allowed;
    }

    template <typename Base> class Device : public Base
    {
    public:
        Device(const QString &path, FaultyFileAccess *owner)
            : Base(path)
            , m_owner(owner)
        {
        }

        bool resize(qint64 size) override
        {
            if (m_owner->fails(QStringLiteral("resize to %1").arg(size))) {
                this->setErrorString(QStringLiteral("Input/output error"));
                return false;
            }
            return Base::resize(size);
        }

    protected:
        qint64 readData(char *data, qint64 len) override
        {
            // A read at the end of the file can deliver nothing, and so cannot lose anything.
            if (len <= 0 || this->pos() >= this->size())
                return Base::readData(data, len);
            if (m_owner->fails(QStringLiteral("read %1 at %2").arg(len).arg(this->pos() + 1))) {
                qint64 delivered = -1;
                if (m_owner->m_readsFailPartway) {
                    // Half of what the file still holds, so that the read falls short of what was asked.
                    const qint64 available = qMin(len, this->size() - this->pos());
                    delivered = available >= 2 ? Base::readData(data, available / 2) : -1;
                }
                this->setErrorString(QStringLiteral("Input/output error"));
                return delivered > 0 ? delivered : -1;
            }
            return Base::readData(data, len);
        }

        qint64 writeData(const char *data, qint64 len) override
        {
            if (m_owner->fails(QStringLiteral("write %1 at %2").arg(len).arg(this->pos() + 1))) {
                Base::writeData(data, len / 2);
                this->setErrorString(QStringLiteral("No space left on device"));
                return -1;
            }
            const qint64 allowed = m_owner->allowance(this->pos(), len);
            if (allowed == len)
                return Base::writeData(data, len);
            if (allowed > 0 && Base::writeData(data, allowed) != allowed)
                return -1;
            this->setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }

    private:
        FaultyFileAccess *m_owner;
    };

    int m_failAt = 0;
    int m_count = 0;
    bool m_hit = false;
    bool m_readsFailPartway = false;
    QStringList m_log;
    qint64 m_sizeLimit = -1;
    qint64 m_failAfter = -1;
    bool m_flushFails = false;
    bool m_openFails = false;
    bool m_readOnly = false;
};

} // namespace velmora::test
