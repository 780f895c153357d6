#include "database/writejournal.h"

#include "database/fileaccess.h"
#include "database/qdbformat.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFileDevice>

namespace velmora {

namespace {

constexpr char kJournalMagic[] = "VLMJRNL1";
constexpr int kMagicSize = sizeof(kJournalMagic) - 1;
constexpr auto kHash = QCryptographicHash::Sha256;

QByteArray encodeJournal(qint64 oldSize, const QList<FileRegion> &oldBytes)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out.writeRawData(kJournalMagic, kMagicSize);
    out << oldSize << qint32(oldBytes.size());
    for (const FileRegion &region : oldBytes)
        out << region.position << region.bytes;
    return body + QCryptographicHash::hash(body, kHash);
}

// The size and bytes a journal records; false when it is not whole.
bool decodeJournal(const QByteArray &journal, qint64 &oldSize, QList<FileRegion> &oldBytes)
{
    const int hashSize = QCryptographicHash::hashLength(kHash);
    if (journal.size() < kMagicSize + hashSize)
        return false;
    const QByteArray body = journal.first(journal.size() - hashSize);
    if (QCryptographicHash::hash(body, kHash) != journal.last(hashSize) || !body.startsWith(kJournalMagic))
        return false;
    QDataStream in(body);
    in.setVersion(QDataStream::Qt_6_0);
    in.skipRawData(kMagicSize);
    qint32 count = 0;
    in >> oldSize >> count;
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        FileRegion region;
        in >> region.position >> region.bytes;
        oldBytes.append(region);
    }
    return in.status() == QDataStream::Ok && oldSize >= 0 && count >= 0;
}

} // namespace

QString writeJournalPath(const QString &testPath)
{
    return testPath + QStringLiteral(".journal");
}

Status writeJournal(FileAccess &files, const QString &testPath, qint64 oldSize, const QList<FileRegion> &oldBytes)
{
    return writeNewFile(files, writeJournalPath(testPath), encodeJournal(oldSize, oldBytes));
}

Status removeJournal(FileAccess &files, const QString &testPath)
{
    QString error;
    if (files.remove(writeJournalPath(testPath), &error))
        return Status::ok();
    return Status::error(error);
}

Status rollBackInterruptedChange(FileAccess &files, const QString &testPath)
{
    const QString path = writeJournalPath(testPath);
    if (!files.exists(path))
        return Status::ok();
    QString error;
    auto journalDev = files.open(path, QIODevice::ReadOnly, &error);
    if (!journalDev)
        return Status::error(error.isEmpty() ? fileErrorMessage(path, QStringLiteral("cannot open")) : error);
    const QByteArray journal = journalDev->readAll();
    if (journal.size() != journalDev->size()) {
        return Status::error(fileErrorMessage(
            path, journalDev->errorString().isEmpty() ? QStringLiteral("cannot read") : journalDev->errorString()));
    }
    journalDev->close();

    qint64 oldSize = 0;
    QList<FileRegion> oldBytes;
    if (decodeJournal(journal, oldSize, oldBytes)) {
        auto dev = files.open(testPath, QIODevice::ReadWrite | QIODevice::ExistingOnly, &error);
        if (!dev)
            return Status::error(error.isEmpty() ? fileErrorMessage(testPath, QStringLiteral("cannot open")) : error);
        for (const FileRegion &region : oldBytes) {
            if (Status s = qdb::writeAt(*dev, region.position, region.bytes, testPath); !s)
                return s;
        }
        auto *file = qobject_cast<QFileDevice *>(dev.get());
        if ((file && file->size() > oldSize && !file->resize(oldSize)) || !files.flush(*dev))
            return Status::error(fileErrorMessage(testPath, dev->errorString()));
        dev->close();
    }
    return removeJournal(files, testPath);
}

} // namespace velmora
