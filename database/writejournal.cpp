#include "database/writejournal.h"

#include "database/fileaccess.h"
#include "database/qdbformat.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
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

enum class JournalState { Whole, Cut, Damaged };

// The size and bytes a journal records. Cut: shorter than what it records,
// so never completed (the test was not touched yet). Damaged: complete, but
// its bytes no longer match their checksum.
JournalState decodeJournal(const QByteArray &journal, qint64 &oldSize, QList<FileRegion> &oldBytes)
{
    const int hashSize = QCryptographicHash::hashLength(kHash);
    if (journal.size() < kMagicSize + hashSize || !journal.startsWith(kJournalMagic))
        return JournalState::Cut;
    const QByteArray body = journal.first(journal.size() - hashSize);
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
    if (in.status() != QDataStream::Ok || !in.atEnd() || oldSize < 0 || count < 0)
        return JournalState::Cut;
    if (QCryptographicHash::hash(body, kHash) != journal.last(hashSize))
        return JournalState::Damaged;
    return JournalState::Whole;
}

// Keeps a damaged journal beside the test under another name, where no
// later load takes it for a change to undo.
Status setAside(FileAccess &files, const QString &path, const QByteArray &journal, const QString &aside)
{
    if (Status s = writeNewFile(files, aside, journal); !s)
        return s;
    QString error;
    if (!files.remove(path, &error))
        return Status::error(error);
    return Status::ok();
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

QString damagedJournalPath(const QString &testPath)
{
    return writeJournalPath(testPath) + QStringLiteral(".damaged");
}

Status rollBackInterruptedChange(FileAccess &files, const QString &testPath, QString *notice)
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
    const JournalState state = decodeJournal(journal, oldSize, oldBytes);
    if (state == JournalState::Damaged) {
        const QString aside = damagedJournalPath(testPath);
        if (Status s = setAside(files, path, journal, aside); !s)
            return s;
        if (notice) {
            *notice = QStringLiteral("A change to the test %1 was cut short, and the record of what it replaced (%2) "
                                     "is damaged, so the change could not be undone: the test is as the "
                                     "interruption left it. Check its questions. The damaged record was kept as %3.")
                          .arg(QDir::toNativeSeparators(testPath), QDir::toNativeSeparators(path),
                               QDir::toNativeSeparators(aside));
        }
        return Status::ok();
    }
    if (state == JournalState::Whole) {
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
