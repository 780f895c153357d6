#include "database/testfile.h"

#include "database/fileaccess.h"
#include "database/fileregions.h"
#include "database/qdbformat.h"
#include "database/store.h"
#include "database/testlock.h"

#include <QDir>
#include <QHash>
#include <cmath>

namespace velmora {

namespace {

const QDate kOleEpoch(1899, 12, 30);

QByteArray magicBytes()
{
    return QByteArray(qdb::kMagic, sizeof(qdb::kMagic));
}

// Checks an index table read from a file of fileSize bytes against the
// header's question count.
Status validateIndex(const PositionTable &index, qint16 count, qint64 fileSize, const QString &path)
{
    QHash<qint32, int> slotOfPosition;
    int occupied = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const qint32 position = index[slot];
        if (position == 0)
            continue;
        if (position < qdb::kFirstRecordPos) {
            return Status::error(damagedFileMessage(
                path, QStringLiteral("question %1 has the invalid record position %2").arg(slot + 1).arg(position)));
        }
        if (qint64(position) + qdb::kInfoSize - 1 > fileSize) {
            return Status::error(damagedFileMessage(
                path, QStringLiteral("the record of question %1 at position %2 lies beyond the end of the file")
                          .arg(slot + 1)
                          .arg(position)));
        }
        if (const auto other = slotOfPosition.constFind(position); other != slotOfPosition.cend()) {
            return Status::error(damagedFileMessage(path, QStringLiteral("questions %1 and %2 share the position %3")
                                                              .arg(*other + 1)
                                                              .arg(slot + 1)
                                                              .arg(position)));
        }
        slotOfPosition.insert(position, slot);
        ++occupied;
    }
    if (occupied != count) {
        return Status::error(damagedFileMessage(
            path, QStringLiteral("the header counts %1 questions but the index lists %2").arg(count).arg(occupied)));
    }
    return Status::ok();
}

} // namespace

QString NotTestFileMessage(const QString &path)
{
    return QStringLiteral("The file: ") + QDir::toNativeSeparators(path) +
           QStringLiteral(" is not a Velmora .QDB file.");
}

Status CheckMagic(AppState &state, const QString &path, bool &isTestFile)
{
    QString error;
    auto dev = state.fileAccess().open(path, QIODevice::ReadOnly, &error);
    if (!dev)
        return Status::error(error.isEmpty() ? fileErrorMessage(path, QStringLiteral("cannot open")) : error);
    // A file too short for the magic is no test file; a read that fails is a failed read.
    QByteArray bytes;
    if (dev->size() >= qint64(sizeof(qdb::kMagic))) {
        if (Status s = qdb::readAt(*dev, qdb::kMagicPos, sizeof(qdb::kMagic), bytes, path); !s)
            return s;
    }
    isTestFile = bytes == magicBytes();
    dev->close();
    return Status::ok();
}

Status LoadTest(AppState &state, const QString &path)
{
    QString error;
    auto dev = state.fileAccess().open(path, QIODevice::ReadOnly, &error);
    if (!dev)
        return Status::error(error.isEmpty() ? fileErrorMessage(path, QStringLiteral("cannot open")) : error);

    QByteArray bytes;
    if (dev->size() < qint64(sizeof(qdb::kMagic)))
        return Status::error(NotTestFileMessage(path));
    if (Status s = qdb::readAt(*dev, qdb::kMagicPos, sizeof(qdb::kMagic), bytes, path); !s)
        return s;
    if (bytes != magicBytes())
        return Status::error(NotTestFileMessage(path));
    if (Status s = qdb::readAt(*dev, qdb::kHeaderPos, qdb::kHeaderSize, bytes, path); !s)
        return s;
    const TestHeader header = qdb::decodeHeader(bytes);
    if (header.nQuesCount < 0 || header.nQuesCount > kMaxQuestions) {
        return Status::error(
            damagedFileMessage(path, QStringLiteral("its question count %1 is out of range").arg(header.nQuesCount)));
    }

    PositionTable index{};
    if (header.nQuesCount > 0) {
        if (Status s = qdb::readAt(*dev, qdb::kIndexPos, qdb::kIndexSize, bytes, path); !s)
            return s;
        index = qdb::decodeIndex(bytes);
        if (Status s = validateIndex(index, header.nQuesCount, dev->size(), path); !s)
            return s;
    }
    dev->close();

    state.strTestPath = path;
    state.recHeader = header;
    state.lngQuesPos = index;
    RebuildSortedPositions(state);
    state.lngStatus |= STAT_LOADED;
    return Status::ok();
}

Status StoreHeaderAndIndex(AppState &state)
{
    Status status;
    const QByteArray header = qdb::encodeHeader(state.recHeader, &status);
    if (!status)
        return status;
    QList<FileRegion> regions{{qdb::kHeaderPos, header}};
    if (state.recHeader.nQuesCount >= 1)
        regions.append({qdb::kIndexPos, qdb::encodeIndex(state.lngQuesPos)});
    return WriteRegions(state, state.strTestPath, regions);
}

void UnloadTest(AppState &state)
{
    state.nCurQues = 0;
    state.lngStatus = 0;
    state.recHeader.nQuesCount = 0;
    state.lngQuesPos.fill(0);
    state.lngSortedPos.fill(0);
    UnlockTest(state);
}

Status CloseTestFile(AppState &state)
{
    if (!state.hasStatus(STAT_LOADED))
        return Status::ok();
    // A read-only test is never edited; of its header only the last printed
    // count can have changed, and that is not worth a failing write.
    if (state.isReadOnly()) {
        UnloadTest(state);
        return Status::ok();
    }
    if (Status s = StoreHeaderAndIndex(state); !s)
        return s;
    UnloadTest(state);
    return Status::ok();
}

Status CreateTestFile(AppState &state, const QString &path, const TestHeader &header)
{
    TestHeader stored = header;
    stored.nQuesCount = 0;
    Status status;
    const QByteArray headerBytes = qdb::encodeHeader(stored, &status);
    if (!status)
        return status;

    QByteArray file(qdb::kNewFileSize, '\0');
    file.replace(qdb::kMagicPos - 1, sizeof(qdb::kMagic), magicBytes());
    file.replace(qdb::kHeaderPos - 1, qdb::kHeaderSize, headerBytes);

    FileAccess &files = state.fileAccess();
    QString error;
    auto dev = files.create(path, &error);
    if (!dev)
        return Status::error(error.isEmpty() ? fileErrorMessage(path, QStringLiteral("cannot create")) : error);
    if (dev->write(file) != file.size())
        return Status::error(fileErrorMessage(path, dev->errorString()));
    if (!files.commit(*dev, path, &error))
        return Status::error(error);

    state.strTestPath = path;
    state.recHeader = stored;
    state.nCurQues = 0;
    state.lngQuesPos.fill(0);
    state.lngSortedPos.fill(0);
    state.lngStatus = STAT_CREATED | STAT_LOADED;
    return Status::ok();
}

double OleDateFromDate(const QDate &date)
{
    return date.isValid() ? double(kOleEpoch.daysTo(date)) : 0.0;
}

QDate DateFromOleDate(double oleDate)
{
    // The date part of an OLE date is its integer part, also for days before the epoch.
    constexpr double kMaxDays = 2958465.0; // 31 December 9999
    constexpr double kMinDays = -657434.0; // 1 January 100
    if (!std::isfinite(oleDate) || oleDate < kMinDays - 1 || oleDate > kMaxDays + 1)
        return {};
    return kOleEpoch.addDays(qint64(std::trunc(oleDate)));
}

QString FixedWidth(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

QString TrimTrailing(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

} // namespace velmora
