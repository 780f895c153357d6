#include "database/fileaccess.h"
#include "database/opentest.h"
#include "database/qdbformat.h"
#include "database/store.h"
#include "database/testfile.h"
#include "papers/draw.h"
#include "tests/support/faultyfileaccess.h"
#include "tests/support/memoryfileaccess.h"
#include "tests/support/testutil.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

// What a failed operation must leave as it was.
struct Snapshot
{
    explicit Snapshot(const AppState &s)
        : path(s.strTestPath)
        , header(s.recHeader)
        , index(s.lngQuesPos)
        , sorted(s.lngSortedPos)
        , question(s.recQuestion)
        , status(s.lngStatus)
        , cur(s.nCurQues)
    {
    }
    bool operator==(const Snapshot &) const = default;

    QString path;
    TestHeader header;
    PositionTable index;
    PositionTable sorted;
    QuestionRecord question;
    qint32 status;
    qint16 cur;
};

void put16(QByteArray &bytes, qint64 pos, qint16 value)
{
    qToLittleEndian(value, bytes.data() + pos - 1);
}

void put32(QByteArray &bytes, qint64 pos, qint32 value)
{
    qToLittleEndian(value, bytes.data() + pos - 1);
}

class TestFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("base.qdb"));
        // Two questions: slot 0 at 4885 (nRecordLen 28), slot 1 at 5014.
        AppState maker;
        ASSERT_TRUE(testutil::CreateTest(
            maker, path,
            {testutil::WriteIn(QStringLiteral("first"), QStringLiteral("ans"), QStringLiteral("r")),
             testutil::MultipleChoice(QStringLiteral("second"), QStringLiteral("a1"), QStringLiteral("b2"),
                                      QStringLiteral("c3"), QStringLiteral("d4"))}));
        ASSERT_EQ(maker.lngQuesPos[1], 5014);
        ASSERT_TRUE(closeTestFile(maker));
        base = testutil::ReadFileBytes(path);
    }

    QTemporaryDir dir;
    QString path;
    QByteArray base;
};

} // namespace

TEST_F(TestFileTest, LoadAndCloseWriteBackByteForByte)
{
    AppState state;
    bool isTestFile = false;
    ASSERT_TRUE(checkMagic(state, path, isTestFile));
    EXPECT_TRUE(isTestFile);
    ASSERT_TRUE(loadTest(state, path));
    EXPECT_EQ(state.lngStatus, STAT_LOADED);
    EXPECT_EQ(state.recHeader.nQuesCount, 2);
    EXPECT_EQ(state.lngQuesPos[0], 4885);
    EXPECT_EQ(state.lngSortedPos[999], 5014);
    EXPECT_EQ(trimTrailing(state.recHeader.strTestName), QStringLiteral("Sample test"));

    state.lngStatus |= STAT_ADMIN;
    state.nCurQues = 1;
    ASSERT_TRUE(closeTestFile(state));
    EXPECT_EQ(testutil::ReadFileBytes(path), base);
    EXPECT_EQ(state.lngStatus, 0);
    EXPECT_EQ(state.nCurQues, 0);
    EXPECT_EQ(state.recHeader.nQuesCount, 0);
    EXPECT_EQ(state.lngQuesPos, PositionTable{});
    EXPECT_EQ(state.lngSortedPos, PositionTable{});
    EXPECT_EQ(state.strTestPath, path);

    // Closing again changes nothing.
    const Snapshot closed(state);
    ASSERT_TRUE(closeTestFile(state));
    EXPECT_EQ(Snapshot(state), closed);
}

TEST_F(TestFileTest, EmptyTestIgnoresStaleIndexEntries)
{
    QByteArray bytes = base;
    put16(bytes, 395, 0); // every question deleted: count 0, index left as it was
    ASSERT_TRUE(testutil::WriteFileBytes(path, bytes));
    AppState state;
    state.lngQuesPos[5] = 1234; // left over in memory from nothing; loading replaces it
    ASSERT_TRUE(loadTest(state, path));
    EXPECT_EQ(state.lngQuesPos, PositionTable{});
    qint32 next = 0;
    ASSERT_TRUE(NextFreePosition(state, next));
    EXPECT_EQ(next, 4885);
    ASSERT_TRUE(closeTestFile(state));
    EXPECT_EQ(testutil::ReadFileBytes(path), bytes) << "index not written while the count is 0";
}

TEST_F(TestFileTest, DamagedPreambleIsRefusedAndStateKept)
{
    using Patch = std::function<void(QByteArray &)>;
    const struct
    {
        const char *name;
        Patch patch;
        const char *message;
    } cases[] = {
        {"wrong magic", [](QByteArray &b) { b[3] = 0x1B; }, "is not a Velmora .QDB file."},
        {"too short for the magic", [](QByteArray &b) { b.truncate(3); }, "is not a Velmora .QDB file."},
        {"header cut short", [](QByteArray &b) { b.truncate(200); }, "damaged"},
        {"index cut short", [](QByteArray &b) { b.truncate(2000); }, "damaged"},
    };
    for (const auto &c : cases) {
        QByteArray bytes = base;
        c.patch(bytes);
        ASSERT_TRUE(testutil::WriteFileBytes(path, bytes));

        AppState state;
        state.strTestPath = QStringLiteral("earlier.qdb");
        state.nCurQues = 3;
        state.lngQuesPos[7] = 9999;
        const Snapshot before(state);
        const Status s = loadTest(state, path);
        ASSERT_FALSE(s) << c.name;
        EXPECT_TRUE(s.message().contains(QLatin1String(c.message))) << c.name << ": " << s.message().toStdString();
        EXPECT_TRUE(s.message().contains(QDir::toNativeSeparators(path))) << c.name;
        EXPECT_TRUE(Snapshot(state) == before) << c.name;
    }
}

TEST_F(TestFileTest, DamagedCountOrIndexCostsOnlyWhatItNames)
{
    // The base file: question 1 at 4885 (nRecordLen 28), question 2 at 5014.
    const qint32 afterFirst = 4885 + 28 + 101;
    qint32 afterSecond = 0;
    {
        AppState sound;
        ASSERT_TRUE(loadTest(sound, path));
        ASSERT_TRUE(NextFreePosition(sound, afterSecond));
    }
    using Patch = std::function<void(QByteArray &)>;
    const struct
    {
        const char *name;
        Patch patch;
        const char *notice;               // part of the notice
        qint16 count;                     // the count the test is opened with
        PositionTable::value_type entry2; // question 2's entry as loaded
        QList<int> damagedSlots;          // slots that must never be read
        qint32 nextPosition;              // where a new question goes
    } cases[] = {
        {"negative count", [](QByteArray &b) { put16(b, 395, -1); }, "question count -1 is negative", 0, 0, {}, 4885},
        {"count above 1000",
         [](QByteArray &b) { put16(b, 395, 1001); },
         "counts 1001 questions but its index lists 2",
         2,
         5014,
         {},
         afterSecond},
        {"count disagrees with the index",
         [](QByteArray &b) { put16(b, 395, 3); },
         "counts 3 questions but its index lists 2",
         2,
         5014,
         {},
         afterSecond},
        {"position inside the preamble",
         [](QByteArray &b) { put32(b, 885, 100); },
         "the record of question 1 at position 100 lies before byte 4885",
         2,
         5014,
         {0},
         afterSecond},
        {"negative position",
         [](QByteArray &b) { put32(b, 889, -5014); },
         "question 2 has the negative position -5014",
         1,
         0,
         {},
         afterFirst},
        {"position beyond the end",
         [](QByteArray &b) { put32(b, 889, 900000); },
         "the record of question 2 at position 900000 lies beyond the end of the file",
         2,
         900000,
         {1},
         afterFirst},
        {"info block cut by the end",
         [](QByteArray &b) { b.truncate(5014 + 10); },
         "the record of question 2 at position 5014 lies beyond the end of the file (5024 bytes)",
         2,
         5014,
         {1},
         afterFirst},
        {"duplicate positions",
         [](QByteArray &b) { put32(b, 889, 4885); },
         "questions 1 and 2 share the record at position 4885",
         2,
         4885,
         {1},
         afterFirst},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray damaged = base;
        c.patch(damaged);
        ASSERT_TRUE(testutil::WriteFileBytes(path, damaged));

        AppState state;
        QString notice;
        const Status loaded = loadTest(state, path, &notice);
        ASSERT_TRUE(loaded) << loaded.message().toStdString();
        EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(path))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QLatin1String(c.notice))) << notice.toStdString();
        const QString opened = c.count == 1 ? QStringLiteral("opened with 1 question.")
                                            : QStringLiteral("opened with %1 questions.").arg(c.count);
        EXPECT_TRUE(notice.contains(opened)) << notice.toStdString();
        EXPECT_EQ(state.recHeader.nQuesCount, c.count);
        EXPECT_EQ(state.lngQuesPos[1], c.count > 0 ? c.entry2 : 0);

        // A damaged slot is reported, never read; every other question reads as it was.
        for (int slot = 0; slot < 2; ++slot) {
            if (state.lngQuesPos[slot] <= 0)
                continue;
            const Status read = readSlot(state, slot);
            if (c.damagedSlots.contains(slot)) {
                ASSERT_FALSE(read);
                EXPECT_TRUE(read.isDamage());
                EXPECT_TRUE(read.message().contains(QLatin1String(c.notice))) << read.message().toStdString();
                EXPECT_TRUE(read.message().contains(QStringLiteral("Question %1 cannot be read.").arg(slot + 1)))
                    << read.message().toStdString();
            } else {
                ASSERT_TRUE(read) << read.message().toStdString();
                EXPECT_EQ(state.recQuestion.strQuestion,
                          slot == 0 ? QStringLiteral("first") : QStringLiteral("second"));
            }
        }
        // A damaged entry is no record to append after or to grow up to.
        const auto sorted = std::count_if(state.lngSortedPos.begin(), state.lngSortedPos.end(),
                                          [](qint32 position) { return position > 0; });
        EXPECT_EQ(sorted, c.count - c.damagedSlots.size());
        qint32 next = 0;
        ASSERT_TRUE(NextFreePosition(state, next));
        EXPECT_EQ(next, c.nextPosition);

        // Closing stores a consistent header and index and changes nothing else.
        ASSERT_TRUE(closeTestFile(state));
        QByteArray expected = damaged;
        put16(expected, 395, c.count);
        if (QByteArrayView(c.name) == "negative position")
            put32(expected, 889, 0);
        EXPECT_EQ(testutil::ReadFileBytes(path), expected);
        AppState reopened;
        QString again;
        ASSERT_TRUE(loadTest(reopened, path, &again));
        EXPECT_EQ(reopened.recHeader.nQuesCount, c.count);
        EXPECT_EQ(again.isEmpty(), c.damagedSlots.isEmpty()) << again.toStdString();
        EXPECT_FALSE(again.contains(QStringLiteral("counts"))) << again.toStdString();
    }

    // A sound file gives no notice.
    ASSERT_TRUE(testutil::WriteFileBytes(path, base));
    AppState state;
    QString notice = QStringLiteral("left over");
    ASSERT_TRUE(loadTest(state, path, &notice));
    EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
}

TEST_F(TestFileTest, CannotBeReadLineOnlyWhenASlotIsDamaged)
{
    // A negative entry is an empty slot: named, but nothing is left that
    // cannot be read.
    const QString line = QStringLiteral("A question that cannot be read can be deleted in the question editor.");
    const struct
    {
        const char *name;
        std::function<void(QByteArray &)> patch;
        bool unreadable;
    } cases[] = {
        {"negative entry", [](QByteArray &b) { put32(b, 889, -5014); }, false},
        {"negative entry and wrong count",
         [](QByteArray &b) {
             put32(b, 889, -5014);
             put16(b, 395, 5);
         },
         false},
        {"entry beyond the end", [](QByteArray &b) { put32(b, 889, 900000); }, true},
        {"negative entry beside one before the first record",
         [](QByteArray &b) {
             put32(b, 889, -5014);
             put32(b, 885, 100);
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray damaged = base;
        c.patch(damaged);
        ASSERT_TRUE(testutil::WriteFileBytes(path, damaged));
        AppState state;
        QString notice;
        ASSERT_TRUE(loadTest(state, path, &notice));
        EXPECT_TRUE(notice.contains(QStringLiteral("is damaged"))) << notice.toStdString();
        EXPECT_EQ(notice.contains(line), c.unreadable) << notice.toStdString();
    }
}

TEST_F(TestFileTest, ADeletedDamagedSlotTakesANewQuestion)
{
    QByteArray damaged = base;
    put32(damaged, 889, 900000);
    ASSERT_TRUE(testutil::WriteFileBytes(path, damaged));
    AppState state;
    ASSERT_TRUE(loadTest(state, path));
    ASSERT_TRUE(isSlotDamaged(state, 1));

    // Deleted as the editor deletes, then reused for a new question.
    state.lngQuesPos[1] = 0;
    state.recHeader.nQuesCount -= 1;
    rebuildSortedPositions(state);
    EXPECT_FALSE(isSlotDamaged(state, 1));
    ASSERT_TRUE(testutil::AddQuestion(state, testutil::TrueFalse(QStringLiteral("new"), true)));
    ASSERT_EQ(state.lngQuesPos[1], 4885 + 28 + 101);
    ASSERT_TRUE(readSlot(state, 1));
    EXPECT_EQ(state.recQuestion.strQuestion, QStringLiteral("new"));
    ASSERT_TRUE(closeTestFile(state));

    QString notice;
    ASSERT_TRUE(loadTest(state, path, &notice));
    EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
    EXPECT_EQ(state.recHeader.nQuesCount, 2);
}

TEST_F(TestFileTest, DamagedRecordsFailWithoutTouchingTheCurrentQuestion)
{
    using Patch = std::function<void(QByteArray &)>;
    const qint64 second = 5014;
    const struct
    {
        const char *name;
        Patch patch;
        const char *message;
    } cases[] = {
        {"negative answer length", [&](QByteArray &b) { put16(b, second + 4, 10); }, "invalid length fields"},
        {"lengths decrease", [&](QByteArray &b) { put16(b, second + 8, 5); }, "invalid length fields"},
        {"record length disagrees", [&](QByteArray &b) { put16(b, second + 16, 200); }, "invalid length fields"},
        {"negative question length", [&](QByteArray &b) { put16(b, second + 14, -3); }, "invalid length fields"},
        {"texts cut by the end", [&](QByteArray &b) { b.truncate(second - 1 + 18 + 4); }, "ends within"},
        {"huge consistent lengths",
         [&](QByteArray &b) {
             put16(b, second + 14, 32000);
             put16(b, second + 16, qint16(27 + 32000));
         },
         "ends within"},
    };
    for (const auto &c : cases) {
        QByteArray bytes = base;
        c.patch(bytes);
        ASSERT_TRUE(testutil::WriteFileBytes(path, bytes));

        AppState state;
        ASSERT_TRUE(loadTest(state, path)) << c.name;
        ASSERT_TRUE(ReadQuestion(state, 4885)) << c.name;
        const Snapshot before(state);
        const Status s = ReadQuestion(state, qint32(second));
        ASSERT_FALSE(s) << c.name;
        EXPECT_TRUE(s.message().contains(QLatin1String(c.message))) << c.name << ": " << s.message().toStdString();
        EXPECT_TRUE(s.message().contains(QDir::toNativeSeparators(path))) << c.name;
        EXPECT_TRUE(Snapshot(state) == before) << c.name;

        qint32 next = -1;
        EXPECT_EQ(bool(NextFreePosition(state, next)), QByteArrayView(c.message) == "ends within") << c.name;
    }

    AppState state;
    ASSERT_TRUE(testutil::WriteFileBytes(path, base));
    ASSERT_TRUE(loadTest(state, path));
    for (const qint32 bad : {0, -1, 4884, 900000}) {
        const Status s = ReadQuestion(state, bad);
        EXPECT_FALSE(s) << bad;
    }
}

TEST_F(TestFileTest, MissingFileIsReportedWithItsName)
{
    const QString missing = dir.filePath(QStringLiteral("gone.qdb"));
    AppState state;
    bool isTestFile = true;
    Status s = checkMagic(state, missing, isTestFile);
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.message().contains(QDir::toNativeSeparators(missing)));
    EXPECT_FALSE(loadTest(state, missing));

    ASSERT_TRUE(loadTest(state, path));
    ASSERT_TRUE(QFile::rename(path, missing + QStringLiteral(".moved")));
    const Snapshot before(state);
    EXPECT_FALSE(ReadQuestion(state, 4885));
    s = closeTestFile(state);
    ASSERT_FALSE(s) << "the header is not written into a new file";
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(Snapshot(state) == before) << "a failed close leaves the test loaded";
    unloadTest(state);
    EXPECT_EQ(state.lngStatus, 0);
}

TEST_F(TestFileTest, FailingDeviceLeavesFileAndStateAsTheyWere)
{
    test::FaultyFileAccess files;
    AppState state;
    state.files = &files;
    ASSERT_TRUE(loadTest(state, path));

    QuestionRecord changed = testutil::WriteIn(QStringLiteral("rewritten"), QStringLiteral("x"));
    ASSERT_TRUE(testutil::SetLengths(changed));
    QuestionRecord appended = testutil::TrueFalse(QStringLiteral("a new question at the end"), true);
    ASSERT_TRUE(testutil::SetLengths(appended));

    const struct
    {
        const char *name;
        qint64 sizeLimit;
        qint64 failAfter;
        bool failFlush;
        QuestionRecord question;
        qint32 position;
    } cases[] = {
        {"fault before any byte, in place", -1, 0, false, changed, 4885},
        {"fault within the record, in place", -1, 7, false, changed, 4885},
        {"disk full, appended", base.size(), -1, false, appended, 6000},
        {"disk full within the record, appended", 6010, -1, false, appended, 6000},
        {"flush fails", -1, -1, true, changed, 4885},
    };
    for (const auto &c : cases) {
        files.setSizeLimit(c.sizeLimit);
        files.failAfterBytes(c.failAfter);
        files.setFlushFails(c.failFlush);
        state.recQuestion = c.question;
        const Snapshot before(state);
        const Status s = WriteQuestion(state, c.position);
        files.setSizeLimit(-1);
        files.failAfterBytes(-1);
        files.setFlushFails(false);
        ASSERT_FALSE(s) << c.name;
        EXPECT_TRUE(s.message().contains(QDir::toNativeSeparators(path))) << c.name;
        EXPECT_TRUE(Snapshot(state) == before) << c.name;
        EXPECT_EQ(testutil::ReadFileBytes(path), base) << c.name;
    }

    // Header and index: a failed close keeps the test loaded and the file as it was.
    state.recHeader.nLastPrintNum = 12;
    state.lngQuesPos[2] = 6000; // not a real record; only to see the index not half written
    state.recHeader.nQuesCount = 3;
    files.failAfterBytes(394 + 100);
    const Snapshot before(state);
    EXPECT_FALSE(closeTestFile(state));
    EXPECT_TRUE(Snapshot(state) == before);
    EXPECT_EQ(testutil::ReadFileBytes(path), base);
    state.lngQuesPos[2] = 0;
    state.recHeader.nQuesCount = 2;
    ASSERT_TRUE(closeTestFile(state));
    EXPECT_EQ(qFromLittleEndian<qint16>(testutil::ReadFileBytes(path).constData() + 396), 12);
}

TEST_F(TestFileTest, FailedCreateLeavesNoFileBehind)
{
    test::FaultyFileAccess files;
    AppState state;
    state.files = &files;
    const TestHeader header = testutil::MakeHeader(state);

    const QString fresh = dir.filePath(QStringLiteral("fresh.qdb"));
    files.failAfterBytes(1000);
    Status s = createTestFile(state, fresh, header);
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.message().contains(QDir::toNativeSeparators(fresh)));
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(state.lngStatus, 0);

    // An existing file chosen for the new test stays as it was.
    files.failAfterBytes(1000);
    EXPECT_FALSE(createTestFile(state, path, header));
    EXPECT_EQ(testutil::ReadFileBytes(path), base);

    files.setOpenFails(true);
    EXPECT_FALSE(createTestFile(state, fresh, header));
    EXPECT_FALSE(QFile::exists(fresh));

    files.setOpenFails(false);
    ASSERT_TRUE(createTestFile(state, path, header));
    EXPECT_EQ(testutil::ReadFileBytes(path).size(), 4884);
    EXPECT_EQ(state.lngStatus, STAT_CREATED | STAT_LOADED);

    // A header text that cannot be stored is refused before any file is touched.
    TestHeader bad = header;
    bad.strAuthorName = fixedWidth(QStringLiteral("\u0416"), kAuthorNameWidth);
    const int operations = files.count();
    EXPECT_FALSE(createTestFile(state, fresh, bad));
    EXPECT_EQ(files.count(), operations);
}

TEST_F(TestFileTest, EveryOperationOpensAndClosesTheFile)
{
    test::FaultyFileAccess files;
    AppState state;
    state.files = &files;
    ASSERT_TRUE(loadTest(state, path));
    files.setOpenFails(true);
    EXPECT_FALSE(ReadQuestion(state, 4885));
    qint32 next = 0;
    EXPECT_FALSE(NextFreePosition(state, next));
    EXPECT_FALSE(storeHeaderAndIndex(state));
    files.setOpenFails(false);
    // Nothing is held open: the file can be replaced between operations.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(testutil::WriteFileBytes(path, base));
    EXPECT_TRUE(ReadQuestion(state, 5014));
    EXPECT_EQ(state.recQuestion.strQuestion, QStringLiteral("second"));
}

// Opening a test reads its first bytes (the magic) once, whatever the lock
// taken; the magic is then not read again for the header.
TEST_F(TestFileTest, OpeningReadsTheMagicOnce)
{
    const QRegularExpression readAtStart(QStringLiteral("^read \\d+ at 1$"));
    for (const OpenMode mode : {OpenMode::NoLock, OpenMode::Lock, OpenMode::LockForChange}) {
        SCOPED_TRACE(int(mode));
        test::FaultyFileAccess files;
        AppState state;
        state.files = &files;
        // A shared read also reads the whole preamble to see whether it changed meanwhile.
        ASSERT_TRUE(openTestFile(state, path, mode));
        const QStringList reads = files.log().filter(readAtStart);
        EXPECT_EQ(reads.size(), state.sharedReading ? 3 : 1) << qPrintable(files.log().join(QLatin1Char('\n')));
        EXPECT_EQ(state.recHeader.nQuesCount, 2);
        ASSERT_TRUE(closeTestFile(state));
    }
}

TEST(TestFileMutations, CorruptedBytesNeverBreakTheReader)
{
    const QByteArray sample = testutil::ReadFileBytes(QStringLiteral(VELMORA_TEST_DATA "/core_sample.qdb"));
    ASSERT_GT(sample.size(), 4884);
    QList<qint64> offsets;
    for (qint64 i = 390; i < 398; ++i) // question count and neighbours
        offsets.append(i);
    for (qint64 i = 884; i < 884 + 16; ++i) // first index entries
        offsets.append(i);
    for (qint64 i = 4884; i < sample.size(); ++i) // every record byte
        offsets.append(i);

    const QString path = QStringLiteral("mutated.qdb");
    int noticedLoads = 0;
    int refusedReads = 0;
    for (const qint64 offset : offsets) {
        for (const quint8 mask : {0x80, 0xFF, 0x01}) {
            QByteArray mutated = sample;
            mutated[offset] = char(quint8(mutated[offset]) ^ mask);
            test::MemoryFileAccess files;
            files.setFile(path, mutated);
            AppState state;
            state.files = &files;
            // A flipped count or index byte never locks the test away.
            QString notice;
            const Status loaded = loadTest(state, path, &notice);
            ASSERT_TRUE(loaded) << offset << ": " << loaded.message().toStdString();
            if (!notice.isEmpty())
                ++noticedLoads;
            for (int slot = 0; slot < kSlotCount; ++slot) {
                if (state.lngQuesPos[slot] <= 0)
                    continue;
                const QuestionRecord before = state.recQuestion;
                if (!readSlot(state, slot)) {
                    ++refusedReads;
                    EXPECT_EQ(state.recQuestion, before);
                } else {
                    const QuestionInfo &info = state.recQuestion.info;
                    EXPECT_EQ(state.recQuestion.strQuestion.size(), info.nQuestionLen);
                    EXPECT_EQ(state.recQuestion.strAnswer.size(), info.nAnswerEnd - 19);
                }
            }
            qint32 next = 0;
            (void)NextFreePosition(state, next);
            const qint16 count = state.recHeader.nQuesCount;
            if (count > 0)
                (void)SelectQuestions(state, 238, count, {});
        }
    }
    EXPECT_GT(noticedLoads, 0);
    EXPECT_GT(refusedReads, 0);
}
