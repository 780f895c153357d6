#include "database/testfile.h"

#include "base/counttext.h"
#include "database/fileaccess.h"
#include "database/fileregions.h"
#include "database/freshread.h"
#include "database/indexreview.h"
#include "database/qdbformat.h"
#include "database/store.h"
#include "database/testlock.h"
#include "database/writejournal.h"

#include <QDir>
#include <cmath>

namespace velmora {

namespace {

const QDate kOleEpoch(1899, 12, 30);

QByteArray magicBytes()
{
    return QByteArray(qdb::kMagic, sizeof(qdb::kMagic));
}

// Reads the magic of an open test file and checks it (isTestFileMagic). A
// file too short for the magic is no test file; a read that fails is a failed
// read.
Status readMagic(QIODevice &dev, const QString &path, bool &isTestFile)
{
    QByteArray bytes;
    if (dev.size() >= qint64(sizeof(qdb::kMagic))) {
        if (Status s = qdb::readAt(dev, qdb::kMagicPos, sizeof(qdb::kMagic), bytes, path); !s)
            return s;
    }
    isTestFile = isTestFileMagic(bytes);
    return Status::ok();
}

constexpr int kMaxNoticeFindings = 10;

// What loadTest tells the user about a damaged header or index it has
// repaired in memory.
QString loadNotice(const QString &path, const QStringList &findings, qint16 count, bool unreadable)
{
    QStringList lines{QStringLiteral("The file %1 is damaged:").arg(QDir::toNativeSeparators(path))};
    for (const QString &finding : findings.first(qMin(findings.size(), qsizetype(kMaxNoticeFindings))))
        lines.append(QStringLiteral("- ") + finding);
    if (findings.size() > kMaxNoticeFindings)
        lines.append(QStringLiteral("- and %1 more").arg(findings.size() - kMaxNoticeFindings));
    lines.append(QStringLiteral("The test is opened with %1.").arg(countText(count, QStringLiteral("question"))));
    if (unreadable)
        lines.append(QStringLiteral("A question that cannot be read can be deleted in the question editor."));
    return lines.join(QLatin1Char('\n'));
}

// The header and, when the test has questions, the index, as regions to write.
Status headerAndIndexRegions(const AppState &state, QList<FileRegion> &regions)
{
    Status status;
    const QByteArray header = qdb::encodeHeader(state.recHeader, &status);
    if (!status)
        return status;
    regions = {{qdb::kHeaderPos, header}};
    if (state.recHeader.nQuesCount >= 1)
        regions.append({qdb::kIndexPos, qdb::encodeIndex(state.lngQuesPos)});
    return Status::ok();
}

// A change that a crash interrupted is undone before the test is read, by
// the program that holds the test's lock, or by any when no one holds it.
// For a test read without its lock, a journal whose lock another program
// holds belongs to a change under way there: busy is then set. notice
// receives what the user must hear of a journal that could not be used.
Status undoInterruptedChange(AppState &state, const QString &path, bool &busy, QString &notice)
{
    busy = false;
    FileAccess &files = state.fileAccess();
    if (!files.exists(writeJournalPath(path)))
        return Status::ok();
    const bool ownsLock = state.lock && state.lock->testPath() == path;
    if (!ownsLock && state.sharedReading) {
        TestLock probe(path);
        if (probe.tryLock(nullptr) == TestLock::Outcome::HeldElsewhere) {
            busy = true;
            return Status::error(testBeingChangedMessage(path));
        }
    }
    if (state.isReadOnly()) {
        return Status::error(fileErrorMessage(
            path, QStringLiteral("a change to it is under way or was cut short, and only a program that may write "
                                 "the test can complete or undo it. %1")
                      .arg(state.readOnlyReason)));
    }
    std::unique_ptr<TestLock> ownLock;
    if (!ownsLock) {
        ownLock = std::make_unique<TestLock>(path);
        QString message;
        if (ownLock->tryLock(&message) != TestLock::Outcome::Locked)
            return Status::error(message);
    }
    return rollBackInterruptedChange(files, path, &notice);
}

} // namespace

QString notTestFileMessage(const QString &path)
{
    return QStringLiteral("The file: ") + QDir::toNativeSeparators(path) +
           QStringLiteral(" is not a Velmora .QDB file.");
}

bool isTestFileMagic(const QByteArray &bytes)
{
    return bytes.startsWith(magicBytes());
}

Status checkMagic(AppState &state, const QString &path, bool &isTestFile)
{
    QString error;
    auto dev = state.fileAccess().open(path, QIODevice::ReadOnly, &error);
    if (!dev)
        return Status::error(error.isEmpty() ? fileErrorMessage(path, QStringLiteral("cannot open")) : error);
    if (Status s = readMagic(*dev, path, isTestFile); !s)
        return s;
    dev->close();
    return Status::ok();
}

Status checkTestFile(AppState &state, const QString &path)
{
    bool isTestFile = false;
    if (Status s = checkMagic(state, path, isTestFile); !s)
        return s;
    return isTestFile ? Status::ok() : Status::error(notTestFileMessage(path));
}

namespace {

// Reads the header and index once (loadTest without what comes before); the
// magic too, unless the caller has just checked it.
Status readHeaderAndIndex(AppState &state, const QString &path, QString *notice, MagicCheck magic)
{
    QString error;
    auto dev = state.fileAccess().open(path, QIODevice::ReadOnly, &error);
    if (!dev)
        return Status::error(error.isEmpty() ? fileErrorMessage(path, QStringLiteral("cannot open")) : error);

    if (magic == MagicCheck::Read) {
        bool isTestFile = false;
        if (Status s = readMagic(*dev, path, isTestFile); !s)
            return s;
        if (!isTestFile)
            return Status::error(notTestFileMessage(path));
    }
    QByteArray bytes;
    if (Status s = qdb::readAt(*dev, qdb::kHeaderPos, qdb::kHeaderSize, bytes, path); !s)
        return s;
    TestHeader header = qdb::decodeHeader(bytes);

    // A damaged count or index entry costs only what it names: the count is
    // taken from the index, a negative entry is an empty slot, and an entry
    // that leads to no record of its own is kept but never read.
    QStringList findings;
    PositionTable index{};
    QMap<int, DamagedEntry> damaged;
    if (header.nQuesCount < 0) {
        findings.append(QStringLiteral("its question count %1 is negative").arg(header.nQuesCount));
        header.nQuesCount = 0;
    } else if (header.nQuesCount > 0) {
        if (Status s = qdb::readAt(*dev, qdb::kIndexPos, qdb::kIndexSize, bytes, path); !s)
            return s;
        const qint64 fileSize = dev->size();
        const IndexReview review = reviewIndex(qdb::decodeIndex(bytes), fileSize);
        if (review.occupied != header.nQuesCount) {
            findings.append(QStringLiteral("its header counts %1 but its index lists %2")
                                .arg(countText(header.nQuesCount, QStringLiteral("question")))
                                .arg(review.occupied));
            header.nQuesCount = qint16(review.occupied);
        }
        for (const EntryProblem &problem : review.problems) {
            const QString what = describeEntryProblem(problem, fileSize);
            findings.append(what);
            if (problem.fault != EntryFault::Negative)
                damaged.insert(problem.slot, DamagedEntry{problem.position, what});
        }
        index = review.index;
    }
    dev->close();

    state.strTestPath = path;
    state.recHeader = header;
    state.lngQuesPos = index;
    state.damagedEntries = damaged;
    rebuildSortedPositions(state);
    state.lngStatus |= STAT_LOADED;
    if (notice)
        *notice = findings.isEmpty() ? QString() : loadNotice(path, findings, header.nQuesCount, !damaged.isEmpty());
    return Status::ok();
}

} // namespace

Status loadTest(AppState &state, const QString &path, QString *notice, MagicCheck magic)
{
    bool busy = false;
    QString undone;
    // What loading found, after what undoing an interrupted change found.
    const auto withUndone = [&](const Status &loaded) {
        if (loaded && notice && !undone.isEmpty())
            *notice = notice->isEmpty() ? undone : undone + QStringLiteral("\n\n") + *notice;
        return loaded;
    };
    if (!state.sharedReading) {
        if (Status s = undoInterruptedChange(state, path, busy, undone); !s)
            return s;
        return withUndone(readHeaderAndIndex(state, path, notice, magic));
    }
    // Another program may be changing the test: what is read counts only
    // when no change was under way and the file stayed as it was meanwhile.
    for (int attempt = 0; waitBeforeRetry(attempt); ++attempt) {
        if (Status s = undoInterruptedChange(state, path, busy, undone); !s) {
            if (busy)
                continue;
            return s;
        }
        QByteArray before;
        if (Status s = readTestStamp(state, path, before); !s)
            return s;
        const Status loaded = readHeaderAndIndex(state, path, notice, magic);
        // A change by another program never makes the header or index
        // unreadable (the magic stays, the file only grows): a failure is
        // the file's own.
        if (!loaded)
            return loaded;
        QByteArray after;
        if (Status s = readTestStamp(state, path, after); !s)
            return s;
        if (changeUnderWay(state, path) || after != before)
            continue;
        state.loadedStamp = before;
        return withUndone(loaded);
    }
    return Status::error(testBeingChangedMessage(path));
}

Status storeHeaderAndIndex(AppState &state)
{
    QList<FileRegion> regions;
    if (Status s = headerAndIndexRegions(state, regions); !s)
        return s;
    return writeRegions(state, state.strTestPath, regions);
}

Status storeQuestionWithIndex(AppState &state, qint32 position)
{
    QList<FileRegion> regions;
    if (Status s = headerAndIndexRegions(state, regions); !s)
        return s;
    return WriteQuestion(state, position, regions);
}

Status storeRecordsWithIndex(AppState &state, const QList<FileRegion> &records)
{
    QList<FileRegion> regions;
    if (Status s = headerAndIndexRegions(state, regions); !s)
        return s;
    return writeRegions(state, state.strTestPath, records + regions);
}

void unloadTest(AppState &state)
{
    state.nCurQues = 0;
    state.lngStatus = 0;
    state.recHeader.nQuesCount = 0;
    state.lngQuesPos.fill(0);
    state.lngSortedPos.fill(0);
    state.damagedEntries.clear();
    state.sharedReading = false;
    state.loadedStamp.clear();
    unlockTest(state);
}

Status closeTestFile(AppState &state)
{
    if (!state.hasStatus(STAT_LOADED))
        return Status::ok();
    // A read-only test is never edited; of its header only the last printed
    // count can have changed, and that is not worth a failing write.
    if (state.isReadOnly()) {
        unloadTest(state);
        return Status::ok();
    }
    if (Status s = storeHeaderAndIndex(state); !s)
        return s;
    unloadTest(state);
    return Status::ok();
}

Status createTestFile(AppState &state, const QString &path, const TestHeader &header)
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

    if (Status s = writeNewFile(state.fileAccess(), path, file); !s)
        return s;

    state.strTestPath = path;
    state.recHeader = stored;
    state.nCurQues = 0;
    state.lngQuesPos.fill(0);
    state.lngSortedPos.fill(0);
    state.damagedEntries.clear();
    state.sharedReading = false;
    state.loadedStamp.clear();
    state.lngStatus = STAT_CREATED | STAT_LOADED;
    return Status::ok();
}

double oleDateFromDate(const QDate &date)
{
    return date.isValid() ? double(kOleEpoch.daysTo(date)) : 0.0;
}

QDate dateFromOleDate(double oleDate)
{
    // The date part of an OLE date is its integer part, also for days before the epoch.
    constexpr double kMinDays = -657434.0; // 1 January 100
    if (!std::isfinite(oleDate) || oleDate < kMinDays - 1 || oleDate > kLastOleDate + 1)
        return {};
    return kOleEpoch.addDays(qint64(std::trunc(oleDate)));
}

QString fixedWidth(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

QString trimTrailing(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

} // namespace velmora
