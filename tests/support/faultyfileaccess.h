#pragma once

// A FileAccess over real files in which exactly one operation fails, for
// walking every failure point of a command:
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
// Operations counted: open, create, commit, flush and remove through the seam, and
// every read (short of the end of the file), write and resize on the devices
// they return. A failing write
// writes the first half of its bytes before it fails, as a full disk does; a
// failing read delivers nothing, or with setReadsFailPartway(true) the first
// half of the bytes it could read, as a disk does whose bad spot lies within
// a long read; a failing flush flushes nothing; a failing commit drops the
// new file. log() names every operation in order ("write 394 at 5"), failed
// ones marked.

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
    // Operations counted since arm().
    int count() const { return m_count; }
    const QStringList &log() const { return m_log; }

    std::unique_ptr<QIODevice> open(const QString &path, QIODevice::OpenMode mode, QString *error) override
    {
        if (fails(QStringLiteral("open %1").arg(QFileInfo(path).fileName())))
            return refuse(path, error);
        auto file = std::make_unique<Counted<QFile>>(path, this);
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
        return DiskFileAccess::flush(device);
    }

    std::unique_ptr<QIODevice> create(const QString &path, QString *error) override
    {
        if (fails(QStringLiteral("create %1").arg(QFileInfo(path).fileName())))
            return refuse(path, error);
        auto file = std::make_unique<Counted<QSaveFile>>(path, this);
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

    static std::unique_ptr<QIODevice> refuse(const QString &path, QString *error)
    {
        if (error)
            *error = fileErrorMessage(path, QStringLiteral("Input/output error"));
        return nullptr;
    }

    template <typename Base> class Counted : public Base
    {
    public:
        Counted(const QString &path, FaultyFileAccess *owner)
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
            return Base::writeData(data, len);
        }

    private:
        FaultyFileAccess *m_owner;
    };

    int m_failAt = 0;
    int m_count = 0;
    bool m_hit = false;
    bool m_readsFailPartway = false;
    QStringList m_log;
};

} // namespace velmora::test
