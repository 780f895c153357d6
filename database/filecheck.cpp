#include "database/filecheck.h"

#include "base/appstate.h"
#include "base/counttext.h"
#include "database/fileaccess.h"
#include "database/freshread.h"
#include "database/indexreview.h"
#include "database/passwordcode.h"
#include "database/qdbformat.h"
#include "database/setnumber.h"
#include "database/testfile.h"
#include "database/testlock.h"
#include "database/writejournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <cmath>

namespace velmora {

namespace {

constexpr qint32 kStoredFlags = QUES_MULTI | QUES_WRITEIN | QUES_TRUE | QUES_FALSE | QUES_TRUEFALSE;

class Checker
{
public:
    Checker(QIODevice &file, const QString &path)
        : m_file(file)
        , m_path(path)
        , m_size(file.size())
    {
    }

    Status run(QStringList &problems)
    {
        check();
        if (m_readStatus)
            problems = m_problems;
        return m_readStatus;
    }

private:
    struct Record
    {
        int slot = 0;
        qint64 position = 0;
        qint64 extent = qdb::kInfoSize; // bytes the record occupies in the file
    };

    void check()
    {
        if (!checkMagic())
            return;
        QByteArray bytes;
        if (!readAt(qdb::kHeaderPos, qdb::kHeaderSize, bytes)) {
            if (m_readStatus)
                add(QStringLiteral("header: the file ends after %1 bytes, inside the header (bytes 5 to 398)")
                        .arg(m_size));
            return;
        }
        m_header = qdb::decodeHeader(bytes);
        checkHeader();
        if (m_header.nQuesCount >= 1)
            checkIndexAndRecords();
    }

    void add(const QString &problem) { m_problems.append(problem); }

    // Reads size bytes at position. False when they lie beyond the end of
    // the file, and when reading them fails: that is no property of the file,
    // so it ends the check with the failure in m_readStatus.
    bool readAt(qint64 position, qint64 size, QByteArray &out)
    {
        if (!m_readStatus || position < 1 || position - 1 + size > m_size)
            return false;
        m_readStatus = qdb::readAt(m_file, position, size, out, m_path);
        return m_readStatus.isOk();
    }

    bool checkMagic()
    {
        QByteArray magic;
        const bool read = readAt(qdb::kMagicPos, sizeof(qdb::kMagic), magic);
        if (!m_readStatus)
            return false;
        if (!read || !isTestFileMagic(magic)) {
            add(QStringLiteral("magic: the file does not start with \"XYZ\" and the byte 0x1A; it is not a test file"));
            return false;
        }
        return true;
    }

    void checkPasswordCode(const QString &which, qint16 code)
    {
        if (code % kPasswordCodeBase != 0) {
            add(QStringLiteral("header: the %1 password length code %2 is not a multiple of 38").arg(which).arg(code));
            return;
        }
        const int length = passwordLengthFromCode(code);
        if (length < 0 || length > kPassFieldWidth) {
            add(QStringLiteral("header: the %1 password length code %2 gives the length %3, outside 0 to 20")
                    .arg(which)
                    .arg(code)
                    .arg(length));
        }
    }

    void checkHeader()
    {
        checkPasswordCode(QStringLiteral("Administrator"), m_header.nAdminPassCode);
        checkPasswordCode(QStringLiteral("Proctor"), m_header.nProctorPassCode);
        const double created = m_header.dtCreated;
        if (!std::isfinite(created) || created < 0 || created > kLastOleDate || !dateFromOleDate(created).isValid()) {
            add(QStringLiteral("header: the creation date %1 is not a valid date").arg(created));
        }
        if (m_header.lngTestOptions & ~(OPT_FIXEDNUM | OPT_PROCPRINT)) {
            add(QStringLiteral("header: the options 0x%1 hold unknown bits")
                    .arg(quint32(m_header.lngTestOptions), 0, 16));
        }
        if (m_header.nTestType != TYPE_MULTI && m_header.nTestType != TYPE_WRITEIN) {
            add(QStringLiteral("header: the test type %1 is neither 2 (multi) nor 4 (writein)")
                    .arg(m_header.nTestType));
        }
        if (m_header.nQuesCount < 0 || m_header.nQuesCount > kMaxQuestions) {
            add(QStringLiteral("header: the question count %1 lies outside 0 to 1000").arg(m_header.nQuesCount));
        }
        if (m_header.nLastPrintNum < 0)
            add(QStringLiteral("header: the last printed count %1 is negative").arg(m_header.nLastPrintNum));
        // The set number counts only where the test fixes the number for proctors.
        if ((m_header.lngTestOptions & OPT_FIXEDNUM) != 0 && !checkFixedNumber(m_header.nSetNumQues)) {
            add(QStringLiteral("header: the set number of questions %1 is below 1, so proctors cannot print new "
                               "papers")
                    .arg(m_header.nSetNumQues));
        }
    }

    void checkIndexAndRecords()
    {
        QByteArray bytes;
        if (!readAt(qdb::kIndexPos, qdb::kIndexSize, bytes)) {
            if (m_readStatus)
                add(QStringLiteral("index: the file ends after %1 bytes, inside the index table (bytes 885 to 4884)")
                        .arg(m_size));
            return;
        }
        const IndexReview review = reviewIndex(qdb::decodeIndex(bytes), m_size);
        for (const EntryProblem &problem : review.problems)
            add(QStringLiteral("index: ") + describeEntryProblem(problem, m_size));
        if (review.occupied != m_header.nQuesCount) {
            add(QStringLiteral("index: the header counts %1 but %2")
                    .arg(countText(m_header.nQuesCount, QStringLiteral("question")),
                         countText(review.occupied, QStringLiteral("slot is occupied"),
                                   QStringLiteral("slots are occupied"))));
        }
        // The records that the usable entries lead to, by position.
        QSet<int> unusable;
        for (const EntryProblem &problem : review.problems)
            unusable.insert(problem.slot);
        QMap<qint64, Record> records;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (review.index[slot] > 0 && !unusable.contains(slot))
                records.insert(review.index[slot], Record{slot, review.index[slot]});
        }
        for (Record &record : records)
            checkRecord(record);
        checkOverlaps(records);
    }

    void checkRecord(Record &record)
    {
        const int number = record.slot + 1;
        QByteArray bytes;
        if (!readAt(record.position, qdb::kInfoSize, bytes))
            return; // beyond the end: the index check has reported it
        const QuestionInfo info = qdb::decodeInfo(bytes);
        const qint32 flags = info.lngQuesFlags;
        checkFlags(number, flags);

        const std::array<int, qdb::kTextCount> lengths = qdb::textLengths(info);
        for (const int length : lengths) {
            if (length < 0) {
                add(QStringLiteral("question %1: the length fields %2, %3, %4, %5, %6 and %7 give a negative text "
                                   "length")
                        .arg(number)
                        .arg(info.nAnswerEnd)
                        .arg(info.nDistract1End)
                        .arg(info.nDistract2End)
                        .arg(info.nDistract3End)
                        .arg(info.nReferenceEnd)
                        .arg(info.nQuestionLen));
                return;
            }
        }
        if (qint64(info.nRecordLen) != qint64(info.nReferenceEnd) + info.nQuestionLen) {
            add(QStringLiteral("question %1: the record length %2 is not %3, the reference end plus the question "
                               "length")
                    .arg(number)
                    .arg(info.nRecordLen)
                    .arg(qint64(info.nReferenceEnd) + info.nQuestionLen));
        }
        record.extent = qdb::kInfoSize + qdb::carriedLength(flags, lengths);
        const qint64 lastByte = record.position - 1 + record.extent;
        if (lastByte > m_size) {
            add(QStringLiteral("question %1: its texts end at byte %2, beyond the end of the file (%3 bytes)")
                    .arg(number)
                    .arg(lastByte)
                    .arg(m_size));
        }
    }

    void checkFlags(int number, qint32 flags)
    {
        const int kinds =
            int((flags & QUES_MULTI) != 0) + int((flags & QUES_WRITEIN) != 0) + int((flags & QUES_TRUEFALSE) != 0);
        if (kinds != 1) {
            add(QStringLiteral("question %1: the flags %2 name no single kind (multi 2, write-in 4, True-False 64)")
                    .arg(number)
                    .arg(flags));
        }
        if (flags & ~kStoredFlags)
            add(QStringLiteral("question %1: the flags %2 hold bits that are never stored").arg(number).arg(flags));
        if ((flags & QUES_TRUEFALSE) && ((flags & QUES_TRUE) != 0) == ((flags & QUES_FALSE) != 0)) {
            add(QStringLiteral("question %1: a True-False question needs exactly one of True (8) and False (16)")
                    .arg(number));
        }
        if (kinds == 1) {
            const bool writeIn = (flags & QUES_WRITEIN) != 0;
            if (m_header.nTestType == TYPE_MULTI && writeIn)
                add(QStringLiteral("question %1: a write-in question in a multiple-choice test").arg(number));
            if (m_header.nTestType == TYPE_WRITEIN && !writeIn)
                add(QStringLiteral("question %1: a multiple-choice or True-False question in a write-in test")
                        .arg(number));
        }
    }

    void checkOverlaps(const QMap<qint64, Record> &records)
    {
        const Record *previous = nullptr;
        for (const Record &record : records) {
            if (previous && previous->position + previous->extent > record.position) {
                add(QStringLiteral("index: the record of question %1 (bytes %2 to %3) overlaps the record of "
                                   "question %4 at position %5")
                        .arg(previous->slot + 1)
                        .arg(previous->position)
                        .arg(previous->position + previous->extent - 1)
                        .arg(record.slot + 1)
                        .arg(record.position));
            }
            previous = &record;
        }
    }

    QIODevice &m_file;
    QString m_path;
    qint64 m_size;
    TestHeader m_header;
    QStringList m_problems;
    Status m_readStatus;
};

} // namespace

Status checkTestFile(QIODevice &file, const QString &path, QStringList &problems)
{
    return Checker(file, path).run(problems);
}

Status checkTestFileAt(const QString &path, QStringList &problems)
{
    const QString shown = QDir::toNativeSeparators(path);
    // Only regular files: opening a pipe or a device could block.
    if (!QFileInfo(path).isFile())
        return Status::error(QStringLiteral("%1 is not a file.").arg(shown));

    // Another copy may be changing the test while it is checked: what the
    // check finds counts only when no change of a copy holding the lock was
    // under way and the file stayed as it was meanwhile.
    const AppState files;
    const auto changeByOtherCopy = [&] {
        return changeUnderWay(files, path) && TestLock(path).tryLock(nullptr) == TestLock::Outcome::HeldElsewhere;
    };
    for (int attempt = 0; waitBeforeRetry(attempt); ++attempt) {
        if (changeByOtherCopy())
            continue;
        QByteArray before;
        if (Status status = readTestStamp(files, path, before); !status)
            return status;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Status::error(QStringLiteral("Cannot open %1: %2").arg(shown, file.errorString()));
        QStringList found;
        if (Status status = checkTestFile(file, path, found); !status)
            return status;
        file.close();
        QByteArray after;
        if (Status status = readTestStamp(files, path, after); !status)
            return status;
        if (after != before || changeByOtherCopy())
            continue;
        // A journal that no copy holding the lock is writing: the file as it
        // lies is half way through a change that was cut short, and what the
        // check finds can be gone once the change is undone.
        if (changeUnderWay(files, path)) {
            found.prepend(QStringLiteral("journal: a change to the test was cut short; %1 holds the bytes it "
                                         "replaced, and opening the test puts them back")
                              .arg(QDir::toNativeSeparators(writeJournalPath(path))));
        }
        problems = found;
        return Status::ok();
    }
    return Status::error(testBeingChangedMessage(path));
}

} // namespace velmora
