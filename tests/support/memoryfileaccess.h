#pragma once

#include "database/fileaccess.h"

#include <QBuffer>
#include <QHash>
#include <QList>

#include <memory>

namespace velmora::test {

// Test files held in memory: each open works on the stored bytes of its path,
// and what a device writes is kept when the device is closed. A file from
// create() replaces the stored one only on commit().
//
// Every change reaches operations() in the order it happened (a write at its
// offset, a committed file, a removal), so that replay() can rebuild the
// files as a crash after any of them would have left them on disk.
class MemoryFileAccess : public FileAccess
{
public:
    using Files = QHash<QString, QByteArray>;

    struct Operation
    {
        enum class Kind { write, Replace, Remove };
        Kind kind = Kind::write;
        QString path;
        qint64 offset = 0; // 0-based, for a write
        QByteArray bytes;  // what was written, or the committed file
    };

    void setFile(const QString &path, const QByteArray &bytes) { m_files.insert(path, bytes); }
    QByteArray file(const QString &path) const { return m_files.value(path); }
    bool contains(const QString &path) const { return m_files.contains(path); }
    const Files &files() const { return m_files; }
    const QList<Operation> &operations() const { return m_operations; }

    // The files as they are after the first count operations, starting from
    // initial. With tornBytes >= 0 the next operation, when it is a write,
    // is applied with only its first tornBytes bytes, as a write cut short by
    // a power cut.
    static Files replay(Files initial, const QList<Operation> &operations, qsizetype count, qsizetype tornBytes = -1)
    {
        for (qsizetype i = 0; i < count; ++i)
            apply(initial, operations.at(i), -1);
        if (tornBytes >= 0 && count < operations.size() && operations.at(count).kind == Operation::Kind::write)
            apply(initial, operations.at(count), tornBytes);
        return initial;
    }

    std::unique_ptr<QIODevice> open(const QString &path, QIODevice::OpenMode mode, QString *error) override
    {
        if (!m_files.contains(path) && (!(mode & QIODevice::WriteOnly) || (mode & QIODevice::ExistingOnly))) {
            if (error)
                *error = fileErrorMessage(path, QStringLiteral("No such file"));
            return nullptr;
        }
        auto device = std::make_unique<Device>(this, path, false);
        device->setData(mode & QIODevice::Truncate ? QByteArray() : m_files.value(path));
        device->open(mode & ~QIODevice::Truncate);
        return device;
    }

    bool flush(QIODevice &) override { return true; }

    std::unique_ptr<QIODevice> create(const QString &path, QString *) override
    {
        auto device = std::make_unique<Device>(this, path, true);
        device->open(QIODevice::WriteOnly);
        return device;
    }

    bool commit(QIODevice &device, const QString &path, QString *) override
    {
        auto &staged = static_cast<Device &>(device);
        m_files.insert(path, staged.buffer());
        m_operations.append({Operation::Kind::Replace, path, 0, staged.buffer()});
        staged.close();
        return true;
    }

    bool exists(const QString &path) override { return m_files.contains(path); }

    bool remove(const QString &path, QString *) override
    {
        if (m_files.remove(path) > 0)
            m_operations.append({Operation::Kind::Remove, path, 0, {}});
        return true;
    }

private:
    static void apply(Files &files, const Operation &op, qsizetype tornBytes)
    {
        switch (op.kind) {
        case Operation::Kind::write: {
            QByteArray &bytes = files[op.path];
            const QByteArray written = tornBytes >= 0 ? op.bytes.first(tornBytes) : op.bytes;
            if (bytes.size() < op.offset + written.size())
                bytes.resize(op.offset + written.size(), '\0');
            bytes.replace(op.offset, written.size(), written);
            break;
        }
        case Operation::Kind::Replace:
            files.insert(op.path, op.bytes);
            break;
        case Operation::Kind::Remove:
            files.remove(op.path);
            break;
        }
    }

    class Device : public QBuffer
    {
    public:
        // A staged device (from create) keeps its bytes to itself until commit.
        Device(MemoryFileAccess *owner, QString path, bool staged)
            : m_owner(owner)
            , m_path(std::move(path))
            , m_staged(staged)
        {
        }
        ~Device() override { Device::close(); }
        void close() override
        {
            if (isOpen() && !m_staged && (openMode() & QIODevice::WriteOnly))
                m_owner->m_files.insert(m_path, buffer());
            QBuffer::close();
        }

    protected:
        qint64 writeData(const char *data, qint64 len) override
        {
            if (!m_staged)
                m_owner->m_operations.append({Operation::Kind::write, m_path, pos(), QByteArray(data, len)});
            return QBuffer::writeData(data, len);
        }

    private:
        MemoryFileAccess *m_owner;
        QString m_path;
        bool m_staged;
    };

    Files m_files;
    QList<Operation> m_operations;
};

} // namespace velmora::test
