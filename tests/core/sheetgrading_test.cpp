// Grading pages read from answer sheets: hand-made readings of papers of a
// real test, graded against the key the paper's serial number rebuilds.

#include "database/questionkind.h"
#include "editor/questionbank.h"
#include "papers/keyentries.h"
#include "sheets/sheetgrading.h"
#include "tests/support/testutil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace velmora;

namespace {

// How a position is filled in, relative to its key.
enum class Fill {
    Right, // the key's bubble (write-in: the grader's "right")
    Wrong, // another bubble (write-in: "wrong")
    Blank,
    Multiple,
    Doubtful,
    ResolvedRight, // doubtful, then settled by hand as the key's answer
    ResolvedBlank, // doubtful, then settled by hand as blank
};

int keyValue(const KeyEntry &entry)
{
    if (entry.kind == QuestionKind::WriteIn)
        return 1;
    return entry.letter.at(0).unicode() - u'A' + 1;
}

int wrongValue(const KeyEntry &entry)
{
    if (entry.kind == QuestionKind::WriteIn)
        return 2;
    return keyValue(entry) == 1 ? 2 : 1;
}

PositionReading readingOf(const KeyEntry &entry, Fill fill)
{
    PositionReading reading;
    reading.position = entry.position;
    switch (fill) {
    case Fill::Right:
        reading.status = MarkStatus::Ok;
        reading.value = keyValue(entry);
        break;
    case Fill::Wrong:
        reading.status = MarkStatus::Ok;
        reading.value = wrongValue(entry);
        break;
    case Fill::Blank:
        reading.status = MarkStatus::Blank;
        break;
    case Fill::Multiple:
        reading.status = MarkStatus::Multiple;
        break;
    case Fill::Doubtful:
        reading.status = MarkStatus::Doubtful;
        break;
    case Fill::ResolvedRight:
        reading.status = MarkStatus::Ok;
        reading.value = keyValue(entry);
        reading.resolved = true;
        break;
    case Fill::ResolvedBlank:
        reading.status = MarkStatus::Blank;
        reading.resolved = true;
        break;
    }
    return reading;
}

class SheetGradingTest : public ::testing::Test
{
protected:
    void makeTest(const QList<QuestionRecord> &questions, qint16 type = TYPE_MULTI)
    {
        testutil::TestOptions options;
        options.testType = type;
        ASSERT_TRUE(testutil::CreateTest(state, dir.filePath(QStringLiteral("t.qdb")), questions, options));
    }

    QList<KeyEntry> keyOf(qint16 seed, qint16 count)
    {
        QList<KeyEntry> &key = keys[{seed, count}];
        if (key.isEmpty()) {
            EXPECT_TRUE(buildKeyEntries(state, seed, count, key));
        }
        return key;
    }

    // Page `page` of paper seed-count, every position on it filled as
    // fillOf says (Right when it says nothing). student: '?' for a column
    // that could not be read, '-' for one left blank.
    PageReading page(const QString &source, int sourcePage, qint16 seed, qint16 count, int page, const QString &student,
                     const std::function<Fill(int position)> &fillOf = {})
    {
        const int pages = (count + kPositionsPerSheetPage - 1) / kPositionsPerSheetPage;
        PageReading reading;
        reading.source = source;
        reading.sourcePage = sourcePage;
        reading.payload = SheetPayload{testIdentity(state.recHeader), seed, count, page, pages, int(student.size())};
        for (const QChar c : student) {
            reading.studentColumns << (c.isDigit()             ? MarkStatus::Ok
                                       : c == QLatin1Char('-') ? MarkStatus::Blank
                                                               : MarkStatus::Doubtful);
            reading.student += c.isDigit() ? c : QLatin1Char('?');
        }
        for (const KeyEntry &entry : keyOf(seed, count)) {
            if ((entry.position - 1) / kPositionsPerSheetPage + 1 == page)
                reading.positions << readingOf(entry, fillOf ? fillOf(entry.position) : Fill::Right);
        }
        return reading;
    }

    ScanResults grade(const QList<PageReading> &pages)
    {
        ScanResults results;
        EXPECT_TRUE(gradeReadings(state, pages, results));
        return results;
    }

    QTemporaryDir dir;
    AppState state;
    std::map<std::pair<qint16, qint16>, QList<KeyEntry>> keys;
};

// --- One position, each way it can be read -------------------------------

struct PositionCase
{
    Fill fill;
    const char *status;
    bool markedIsKey; // marked is the key's letter (or "right")
    bool right;
    const char *reason; // after "Position k (question n): "; empty: not listed
};

const PositionCase kLetterCases[] = {
    {Fill::Right, "ok", true, true, ""},
    {Fill::Wrong, "ok", false, false, ""},
    {Fill::Blank, "blank", false, false, ""},
    {Fill::Multiple, "multiple", false, false, "more than one answer marked"},
    {Fill::Doubtful, "doubtful", false, false, "a faint mark, doubtful"},
    {Fill::ResolvedRight, "ok", true, true, ""},
    {Fill::ResolvedBlank, "blank", false, false, ""},
};

const PositionCase kWriteInCases[] = {
    {Fill::Right, "ok", true, true, ""},
    {Fill::Wrong, "ok", false, false, ""},
    {Fill::Blank, "blank", false, false, ""},
    {Fill::Multiple, "multiple", false, false, "both right and wrong marked"},
    {Fill::Doubtful, "doubtful", false, false, "a faint mark, doubtful"},
    {Fill::ResolvedRight, "ok", true, true, ""},
};

// Grades one paper whose position k is filled as cases[k-1] says.
template <size_t N>
void checkPositions(const PositionCase (&cases)[N], const QList<KeyEntry> &key, const ScanResults &results)
{
    ASSERT_EQ(results.sheets.size(), 1);
    const GradedSheet &sheet = results.sheets.first();
    ASSERT_EQ(sheet.answers.size(), qsizetype(N));
    QStringList reasons;
    int score = 0;
    for (size_t i = 0; i < N; ++i) {
        const PositionCase &c = cases[i];
        const SheetAnswer &answer = sheet.answers[qsizetype(i)];
        const KeyEntry &entry = key[qsizetype(i)];
        SCOPED_TRACE(testing::Message() << "position " << i + 1 << " status " << c.status);
        EXPECT_EQ(answer.position, entry.position);
        EXPECT_EQ(answer.number, entry.number);
        EXPECT_EQ(statusName(answer.status), QLatin1String(c.status));
        EXPECT_EQ(answer.right, c.right);
        EXPECT_EQ(answer.review, *c.reason != '\0');
        const bool writeIn = entry.kind == QuestionKind::WriteIn;
        EXPECT_EQ(answer.correct, writeIn ? entry.answer : entry.letter);
        if (c.markedIsKey)
            EXPECT_EQ(answer.marked, writeIn ? QStringLiteral("right") : entry.letter);
        else if (c.fill == Fill::Wrong)
            EXPECT_EQ(answer.marked, writeIn ? QStringLiteral("wrong") : QString(QChar(u'A' + wrongValue(entry) - 1)));
        else
            EXPECT_EQ(answer.marked, QString());
        if (*c.reason)
            reasons << QStringLiteral("Position %1 (question %2): %3")
                           .arg(entry.position)
                           .arg(entry.number)
                           .arg(QLatin1String(c.reason));
        score += c.right ? 1 : 0;
    }
    EXPECT_EQ(sheet.review, reasons);
    EXPECT_EQ(sheet.score, score);
    EXPECT_EQ(sheet.outOf, int(N));
    EXPECT_EQ(results.needsReview(), !reasons.isEmpty());
}

TEST_F(SheetGradingTest, GradesEachWayAPositionCanBeRead)
{
    makeTest(testutil::MixedQuestions(20));
    constexpr qint16 count = std::size(kLetterCases);
    const QList<KeyEntry> key = keyOf(31, count);
    const ScanResults results = grade({page(QStringLiteral("scan.pdf"), 1, 31, count, 1, QStringLiteral("1234"),
                                            [](int position) { return kLetterCases[position - 1].fill; })});
    checkPositions(kLetterCases, key, results);
}

TEST_F(SheetGradingTest, TrueFalseIsReadAsAOrB)
{
    makeTest({testutil::TrueFalse(QStringLiteral("Yes?"), true), testutil::TrueFalse(QStringLiteral("No?"), false)});
    const QList<KeyEntry> key = keyOf(5, 2);
    const ScanResults results = grade({page(QStringLiteral("s.png"), 1, 5, 2, 1, {}, [&](int position) {
        return key[position - 1].letter == QLatin1String("A") ? Fill::Right : Fill::Wrong;
    })});
    ASSERT_EQ(results.sheets.size(), 1);
    for (const SheetAnswer &answer : results.sheets[0].answers) {
        EXPECT_EQ(answer.marked, QStringLiteral("A"));
        EXPECT_EQ(answer.right, answer.correct == QLatin1String("A"));
    }
    EXPECT_EQ(results.sheets[0].score, 1);
}

TEST_F(SheetGradingTest, GradesWriteInsFromTheGradersBubbles)
{
    makeTest(testutil::WriteInQuestions(10), TYPE_WRITEIN);
    constexpr qint16 count = std::size(kWriteInCases);
    const QList<KeyEntry> key = keyOf(8, count);
    const ScanResults results = grade({page(QStringLiteral("scan.pdf"), 1, 8, count, 1, QStringLiteral("77"),
                                            [](int position) { return kWriteInCases[position - 1].fill; })});
    checkPositions(kWriteInCases, key, results);
}

// --- Pages put together into sheets ---------------------------------------

TEST_F(SheetGradingTest, PutsThePagesOfAPaperTogetherInAnyOrder)
{
    makeTest(testutil::MixedQuestions(130));
    const QString student = QStringLiteral("20261234");
    // Page 2 first, and on page 2 one student column could not be read: the
    // digit read on page 1 stands for it.
    const ScanResults results = grade({
        page(QStringLiteral("a.pdf"), 1, 12, 130, 2, QStringLiteral("2026?234")),
        page(QStringLiteral("a.pdf"), 2, 12, 130, 1, student),
    });
    ASSERT_EQ(results.sheets.size(), 1);
    const GradedSheet &sheet = results.sheets[0];
    EXPECT_EQ(sheet.student, student);
    EXPECT_EQ(sheet.serial, QStringLiteral("12-130"));
    EXPECT_EQ(sheet.source, QStringLiteral("a.pdf"));
    EXPECT_EQ(sheet.sourcePage, 1);
    EXPECT_EQ(sheet.review, QStringList());
    EXPECT_EQ(sheet.score, 130);
    EXPECT_EQ(sheet.outOf, 130);
    ASSERT_EQ(sheet.answers.size(), 130);
    for (qsizetype i = 0; i < sheet.answers.size(); ++i)
        EXPECT_EQ(sheet.answers[i].position, i + 1);
    EXPECT_EQ(sheet.answers[0].reading, 1);
    EXPECT_EQ(sheet.answers[129].reading, 0);
    EXPECT_EQ(sheet.readings, (QList<int>{1, 0}));
    EXPECT_FALSE(results.needsReview());
}

struct GroupingCase
{
    const char *name;
    // pages: "source page-of-paper student fill", fill R all right, W all wrong
    QStringList pages;
    QList<QStringList> review; // per sheet expected, in order
    QList<int> scores;
};

class SheetGroupingTest : public SheetGradingTest, public ::testing::WithParamInterface<GroupingCase>
{
};

TEST_P(SheetGroupingTest, ListsWhatDoesNotAddUp)
{
    makeTest(testutil::MixedQuestions(130));
    QList<PageReading> pages;
    int sourcePage = 0;
    for (const QString &line : GetParam().pages) {
        const QStringList part = line.split(QLatin1Char(' '));
        const Fill fill = part[3] == QLatin1String("R") ? Fill::Right : Fill::Wrong;
        const qint16 count = part[1].startsWith(QLatin1String("s")) ? 30 : 130;
        const int paperPage = part[1].right(1).toInt();
        pages << page(part[0], ++sourcePage, count == 30 ? 44 : 12, count, paperPage, part[2],
                      [fill](int) { return fill; });
    }
    const ScanResults results = grade(pages);
    QList<QStringList> review;
    QList<int> scores;
    for (const GradedSheet &sheet : results.sheets) {
        review << sheet.review;
        scores << sheet.score;
    }
    EXPECT_EQ(review, GetParam().review);
    EXPECT_EQ(scores, GetParam().scores);
    EXPECT_TRUE(results.unread.isEmpty());
}

// Pages "p1"/"p2" are pages of paper 12-130 (100 and 30 positions); "s1" is
// the single page of paper 44-30.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetGroupingTest,
    ::testing::Values(
        GroupingCase{"PageMissing", {"a.pdf p1 11111111 R"}, {{"Page 2 of 2 missing"}}, {100}},
        GroupingCase{"PageReadTwice",
                     {"a.pdf p1 11111111 R", "a.pdf p2 11111111 R", "b.pdf p2 11111111 R"},
                     {{"Page 2 of 2 read twice"}},
                     {130}},
        GroupingCase{"PageReadThreeTimes",
                     {"a.pdf s1 11111111 W", "a.pdf s1 11111111 W", "a.pdf s1 11111111 W"},
                     {{"Page 1 of 1 read 3 times"}},
                     {0}},
        GroupingCase{"SameStudentAndSerialTwice",
                     {"a.pdf s1 11111111 R", "b.pdf s1 11111111 W"},
                     {{"Same student number and serial number as b.pdf page 2"},
                      {"Same student number and serial number as a.pdf page 1"}},
                     {30, 0}},
        GroupingCase{"TwoStudentsOneSerial", {"a.pdf s1 11111111 R", "a.pdf s1 22222222 W"}, {{}, {}}, {30, 0}},
        GroupingCase{"ColumnUnreadableOnEveryPage",
                     {"a.pdf p1 1111?111 R", "a.pdf p2 1111?111 R"},
                     {{"Student number column 5 unreadable"}},
                     {130}},
        GroupingCase{"ColumnLeftBlank", {"a.pdf s1 111111-1 R"}, {{"Student number column 7 left blank"}}, {30}},
        GroupingCase{"NoStudentNumber", {"a.pdf s1 -------- R"}, {{"No student number marked"}}, {30}},
        GroupingCase{"UnreadableColumnFitsTwoSheets",
                     {"a.pdf s1 1111?111 R", "a.pdf s1 11115111 W"},
                     {{"Same student number and serial number as a.pdf page 2", "Student number column 5 unreadable"},
                      {"Same student number and serial number as a.pdf page 1"}},
                     {30, 0}},
        GroupingCase{"PagesOfTwoStudents",
                     {"a.pdf p2 11111111 R", "a.pdf p1 22222222 R", "a.pdf p1 11111111 W", "a.pdf p2 22222222 W"},
                     {{}, {}},
                     {30, 100}}),
    [](const ::testing::TestParamInfo<GroupingCase> &info) { return std::string(info.param.name); });

TEST_F(SheetGradingTest, PagesThatAreNoSheetOfTheTestGoUnread)
{
    makeTest(testutil::MixedQuestions(20));
    PageReading foreign = page(QStringLiteral("x.pdf"), 1, 3, 10, 1, QStringLiteral("1"));
    foreign.payload->test = QStringLiteral("0BADF00D");
    PageReading tooMany = page(QStringLiteral("x.pdf"), 2, 3, 10, 1, QStringLiteral("1"));
    tooMany.payload->count = 21;
    PageReading wrongPages = page(QStringLiteral("x.pdf"), 3, 3, 10, 1, QStringLiteral("1"));
    wrongPages.payload->pages = 2;
    PageReading noCode;
    noCode.source = QStringLiteral("x.pdf");
    noCode.sourcePage = 4;
    PageReading damaged;
    damaged.source = QStringLiteral("y.png");
    damaged.unreadReason = QStringLiteral("The registration marks were not found");
    const ScanResults results = grade({foreign, tooMany, wrongPages, noCode, damaged,
                                       page(QStringLiteral("x.pdf"), 5, 3, 10, 1, QStringLiteral("1"))});
    ASSERT_EQ(results.unread.size(), 5);
    const QStringList reasons{QStringLiteral("The sheet belongs to another test."),
                              QStringLiteral("The sheet's serial number 3-21 does not belong to this test."),
                              QStringLiteral("Page 1 of 2 does not fit paper 3-10."),
                              QStringLiteral("The code of the answer sheet could not be read."),
                              QStringLiteral("The registration marks were not found")};
    for (qsizetype i = 0; i < reasons.size(); ++i)
        EXPECT_EQ(results.unread[i].reason, reasons[i]);
    EXPECT_EQ(results.unread[3].sourcePage, 4);
    EXPECT_EQ(results.unread[4].source, QStringLiteral("y.png"));
    ASSERT_EQ(results.sheets.size(), 1);
    EXPECT_EQ(results.sheets[0].sourcePage, 5);
    EXPECT_TRUE(results.needsReview());
}

// --- Item analysis ---------------------------------------------------------

SheetAnswer answer(qint16 number, QuestionKind kind, const char *marked, bool right, MarkStatus status = MarkStatus::Ok)
{
    SheetAnswer a;
    a.number = number;
    a.kind = kind;
    a.marked = QString::fromLatin1(marked);
    a.right = right;
    a.status = *marked ? status : (status == MarkStatus::Ok ? MarkStatus::Blank : status);
    return a;
}

GradedSheet sheetOf(int outOf, const QList<SheetAnswer> &answers)
{
    GradedSheet sheet;
    sheet.outOf = outOf;
    sheet.answers = answers;
    for (const SheetAnswer &a : answers)
        sheet.score += a.right ? 1 : 0;
    return sheet;
}

// Five sheets; by share right: S1 1.0, S2 0.8, S3 0.5, S4 0.25, S5 0.2. The
// groups are round(0.27 * 5) = 1 sheet each: S1 upper, S5 lower.
QList<GradedSheet> fiveSheets()
{
    const auto mc = QuestionKind::MultipleChoice;
    const auto tf = QuestionKind::TrueFalse;
    const auto wi = QuestionKind::WriteIn;
    return {
        sheetOf(4, {answer(10, mc, "A", true), answer(20, mc, "B", true), answer(30, tf, "A", true),
                    answer(40, wi, "right", true)}),
        sheetOf(5, {answer(10, mc, "A", true), answer(20, mc, "B", true), answer(30, tf, "A", true),
                    answer(40, wi, "wrong", false), answer(50, mc, "D", true)}),
        sheetOf(4, {answer(10, mc, "A", true), answer(20, mc, "C", false), answer(30, tf, "A", true),
                    answer(40, wi, "", false)}),
        sheetOf(4, {answer(10, mc, "B", false), answer(20, mc, "B", true), answer(30, tf, "B", false),
                    answer(40, wi, "wrong", false)}),
        sheetOf(5, {answer(10, mc, "", false, MarkStatus::Doubtful), answer(20, mc, "B", true),
                    answer(30, tf, "", false, MarkStatus::Multiple), answer(40, wi, "wrong", false),
                    answer(50, mc, "C", false)}),
    };
}

struct ItemCase
{
    qint16 number;
    int seen, answered, right;
    double difficulty, discrimination;
    QMap<QString, int> choices;
};

TEST(SheetItemAnalysis, FiguresOfASmallClass)
{
    const QList<ItemCase> expected{
        // Upper S1 right, lower S5 not answered.
        {10, 5, 4, 3, 0.6, 1.0, {{"A", 3}, {"B", 1}}},
        // Both groups right.
        {20, 5, 5, 4, 0.8, 0.0, {{"B", 4}, {"C", 1}}},
        // A True-False question; S5 marked both.
        {30, 5, 4, 3, 0.6, 1.0, {{"A", 3}, {"B", 1}}},
        // A write-in; S3's was not judged.
        {40, 5, 4, 1, 0.2, 1.0, {{"right", 1}, {"wrong", 3}}},
        // Only S2 and S5 had it; the upper group had not: no discrimination.
        {50, 2, 2, 1, 0.5, 0.0, {{"C", 1}, {"D", 1}}},
    };
    const QList<ItemStats> items = analyzeItems(fiveSheets());
    ASSERT_EQ(items.size(), expected.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const ItemCase &want = expected[i];
        const ItemStats &item = items[i];
        SCOPED_TRACE(testing::Message() << "question " << want.number);
        EXPECT_EQ(item.number, want.number);
        EXPECT_EQ(item.seen, want.seen);
        EXPECT_EQ(item.answered, want.answered);
        EXPECT_EQ(item.right, want.right);
        EXPECT_DOUBLE_EQ(item.difficulty, want.difficulty);
        EXPECT_DOUBLE_EQ(item.discrimination, want.discrimination);
        EXPECT_EQ(item.choices, want.choices);
    }
}

TEST(SheetItemAnalysis, GroupsGrowWithTheClass)
{
    // Ten sheets of one question, the first three right and ranked first
    // (score 1 of 1): round(0.27 * 10) = 3 sheets a group, so the upper group
    // is all right and the lower all wrong. With four right the fourth falls
    // outside the groups and nothing changes; a class of one has no groups.
    const auto mc = QuestionKind::MultipleChoice;
    struct Case
    {
        int sheets, rightOnes;
        double discrimination;
    };
    for (const Case c : {Case{10, 3, 1.0}, Case{10, 4, 1.0}, Case{10, 2, 2.0 / 3}, Case{1, 1, 0.0}, Case{2, 1, 1.0}}) {
        QList<GradedSheet> sheets;
        for (int i = 0; i < c.sheets; ++i)
            sheets << sheetOf(1, {answer(7, mc, i < c.rightOnes ? "A" : "B", i < c.rightOnes)});
        const QList<ItemStats> items = analyzeItems(sheets);
        ASSERT_EQ(items.size(), 1);
        EXPECT_DOUBLE_EQ(items[0].discrimination, c.discrimination)
            << c.sheets << " sheets, " << c.rightOnes << " right";
        EXPECT_DOUBLE_EQ(items[0].difficulty, double(c.rightOnes) / c.sheets);
    }
}

// --- Output forms ----------------------------------------------------------

TEST_F(SheetGradingTest, JsonHasTheKeysInOrder)
{
    makeTest(
        {testutil::TrueFalse(QStringLiteral("Yes?"), true), testutil::TrueFalse(QStringLiteral("Also yes?"), true)});
    const QList<KeyEntry> key = keyOf(9, 2);
    PageReading unread;
    unread.source = QStringLiteral("b \"x\".png");
    unread.sourcePage = 3;
    unread.unreadReason = QStringLiteral("Blank page");
    const ScanResults results = grade({page(QStringLiteral("a.pdf"), 1, 9, 2, 1, QStringLiteral("42"),
                                            [](int position) { return position == 1 ? Fill::Right : Fill::Doubtful; }),
                                       unread});
    const qint16 first = key[0].number;
    const qint16 second = key[1].number;
    const QString expected =
        QStringLiteral(
            R"({"test":"Sample test","sheets":[{"source":"a.pdf","page":1,"serial":"9-2","student":"42","score":1,)"
            R"("out_of":2,"answers":[{"position":1,"number":%1,"marked":"A","correct":"A","status":"ok",)"
            R"("kind":"%7","right":true,"choice":1},)"
            R"({"position":2,"number":%2,"marked":"","correct":"A","status":"doubtful",)"
            R"("kind":"%8","right":false,"choice":0}],)"
            R"("review":["Position 2 (question %2): a faint mark, doubtful"]}],)"
            R"("unread":[{"source":"b \"x\".png","page":3,"reason":"Blank page"}],)"
            R"("items":[{"number":%3,"answered":%4,"right":%4,"difficulty":%4,"discrimination":0,)"
            R"("choices":{"A":%4,"B":0,"C":0,"D":0}},)"
            R"({"number":%5,"answered":%6,"right":%6,"difficulty":%6,"discrimination":0,)"
            R"("choices":{"A":%6,"B":0,"C":0,"D":0}}]})")
            .arg(first)
            .arg(second)
            .arg(std::min(first, second))
            .arg(first < second ? 1 : 0)
            .arg(std::max(first, second))
            .arg(first < second ? 0 : 1)
            .arg(kindName(key[0].kind), kindName(key[1].kind));
    EXPECT_EQ(QString::fromUtf8(resultsJson(results)), expected);
    EXPECT_FALSE(QJsonDocument::fromJson(resultsJson(results)).isNull());
}

// Pages and typed papers that could not be graded keep their rows, with the
// reason as review and no score, among the graded ones by source and page.
TEST(SheetOutputs, CsvKeepsTheRowsThatCouldNotBeGraded)
{
    GradedSheet first;
    first.source = QStringLiteral("a.pdf");
    first.sourcePage = 1;
    first.serial = QStringLiteral("238-5");
    first.score = 4;
    first.outOf = 5;
    GradedSheet third = first;
    third.sourcePage = 3;
    third.score = 5;
    const QList<UnreadPage> unread{
        {QStringLiteral("b.pdf"), 1, QStringLiteral("No QR code found"), {}, {}},
        {QStringLiteral("a.pdf"), 2, QStringLiteral("The serial number 17-9 is invalid, too high"),
         QStringLiteral("17-9"), QStringLiteral("Eve")},
    };
    EXPECT_EQ(sheetsCsv({first, third}, unread),
              QByteArray("source,page,serial,student,score,out_of,review\r\n"
                         "a.pdf,1,238-5,,4,5,\r\n"
                         "a.pdf,2,17-9,Eve,,,\"The serial number 17-9 is invalid, too high\"\r\n"
                         "a.pdf,3,238-5,,5,5,\r\n"
                         "b.pdf,1,,,,,No QR code found\r\n"));
}

TEST(SheetOutputs, CsvQuotesFieldsAndEndsRecordsWithCrLf)
{
    GradedSheet sheet;
    sheet.source = QStringLiteral("scans, \"May\".pdf");
    sheet.sourcePage = 2;
    sheet.serial = QStringLiteral("238-40");
    sheet.student = QStringLiteral("0012");
    sheet.score = 31;
    sheet.outOf = 40;
    sheet.review =
        QStringList{QStringLiteral("Page 2 of 2 missing"), QStringLiteral("Student number column 1 unreadable")};
    EXPECT_EQ(sheetsCsv({sheet}), QByteArray("source,page,serial,student,score,out_of,review\r\n"
                                             "\"scans, \"\"May\"\".pdf\",2,238-40,0012,31,40,"
                                             "Page 2 of 2 missing; Student number column 1 unreadable\r\n"));

    ItemStats letter;
    letter.number = 417;
    letter.seen = 3;
    letter.answered = 3;
    letter.right = 2;
    letter.difficulty = 2.0 / 3;
    letter.discrimination = -0.5;
    letter.choices = {{QStringLiteral("B"), 2}, {QStringLiteral("D"), 1}};
    ItemStats writeIn;
    writeIn.number = 9;
    writeIn.kind = QuestionKind::WriteIn;
    writeIn.seen = 2;
    writeIn.answered = 1;
    writeIn.choices = {{QStringLiteral("wrong"), 1}};
    EXPECT_EQ(itemsCsv({writeIn, letter}),
              QByteArray("number,seen,answered,right,difficulty,discrimination,A,B,C,D,judged_right,judged_wrong\r\n"
                         "9,2,1,0,0,0,,,,,0,1\r\n"
                         "417,3,3,2,0.6667,-0.5,0,2,0,1,,\r\n"));
}

TEST_F(SheetGradingTest, TableNamesEverySheetAndReason)
{
    makeTest(testutil::MixedQuestions(20));
    PageReading unread;
    unread.source = QStringLiteral("z.tif");
    unread.sourcePage = 4;
    unread.unreadReason = QStringLiteral("Blank page");
    const ScanResults results = grade({page(QStringLiteral("a.pdf"), 1, 3, 5, 1, QStringLiteral("55"),
                                            [](int position) { return position == 2 ? Fill::Multiple : Fill::Right; }),
                                       unread});
    const QString table = resultsTable(results);
    const QList<KeyEntry> key = keyOf(3, 5);
    for (const QString &part :
         {QStringLiteral("Sample test\n"), QStringLiteral("a.pdf"), QStringLiteral("3-5"), QStringLiteral("55"),
          QStringLiteral("4/5"),
          QStringLiteral("a.pdf page 1 (3-5, student 55): Position 2 (question %1): more than one answer marked")
              .arg(key[1].number),
          QStringLiteral("z.tif page 4: Blank page")}) {
        EXPECT_TRUE(table.contains(part)) << part.toStdString() << "\n" << table.toStdString();
    }
}

} // namespace
