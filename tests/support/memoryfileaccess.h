#pragma once

#include "database/fileaccess.h"

#include <QBuffer>
#include <QHash>

#include <memory>

namespace velmora::test {

// Test files held in memory: each open works on the stored bytes of its path,
// and what a device writes is kept when the device is closed.
class MemoryFileAccess : public FileAccess
{
public:
    void setFile(const QString &path, const QByteArray &bytes) { m_files.insert(path, bytes); }
    QByteArray file(const QString &path) const { return m_files.value(path); }
    bool contains(const QString &path) const { return m_files.contains(path); }

    std::unique_ptr<QIODevice> open(const QString &path, QIODevice::OpenMode mode, QString *error) override
    {
        if (!m_files.contains(path) && (!(mode & QIODevice::WriteOnly) || (mode & QIODevice::ExistingOnly))) {
            if (error)
                *error = fileErrorMessage(path, QStringLiteral("No such file"));
            return nullptr;
        }
        auto device = std::make_unique<Device>(this, path);
        device->setData(m_files.value(path));
        if (mode & QIODevice::Truncate)
            device->setData(QByteArray());
        device->open(mode & ~QIODevice::Truncate);
        return device;
    }

    bool flush(QIODevice &) override { return true; }

private:
    class Device : public QBuffer
    {
    public:
        Device(MemoryFileAccess *owner, QString path)
            : m_owner(owner)
            , m_path(std::move(path))
        {
        }
        ~Device() override { Device::close(); }
        void close() override
        {
            if (isOpen() && (openMode() & QIODevice::WriteOnly))
                m_owner->m_files.insert(m_path, buffer());
            QBuffer::close();
        }

    private:
        MemoryFileAccess *m_owner;
        QString m_path;
    };

    QHash<QString, QByteArray> m_files;
};

} // namespace velmora::test
