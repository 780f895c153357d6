// The statistics of a graded set and its report: small tables worked by hand,
// a published worked example of KR-20, results of several runs joined.

#include "database/questionkind.h"
#include "papers/keyentries.h"
#include "sheets/gradereport.h"
#include "sheets/gradestats.h"
#include "sheets/sheetgrading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

// A sheet from its answers in question order: 1 the right answer, 2.. a
// wrong one, 0 none; questions numbered from first.
GradedSheet sheetOf(const QList<int> &choices, qint16 first = 1, const QString &serial = QStringLiteral("1-1"))
{
    GradedSheet sheet;
    sheet.serial = serial;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        SheetAnswer answer;
        answer.position = int(i) + 1;
        answer.number = qint16(first + i);
        answer.choice = choices[i];
        answer.right = choices[i] == 1;
        answer.status = choices[i] == 0 ? MarkStatus::Blank : MarkStatus::Ok;
        answer.marked = choices[i] == 0 ? QString() : QString(QChar(u'A' + choices[i] - 1));
        answer.correct = QStringLiteral("A");
        sheet.score += answer.right ? 1 : 0;
        sheet.answers << answer;
    }
    sheet.outOf = int(choices.size());
    return sheet;
}

// A sheet of score right answers out of outOf.
GradedSheet sheetScoring(int score, int outOf)
{
    QList<int> choices(outOf, 2);
    for (int i = 0; i < score; ++i)
        choices[i] = 1;
    return sheetOf(choices);
}

// Rows of right (1) and wrong (0).
QList<GradedSheet> sheetsOf(const QList<QList<int>> &rows)
{
    QList<GradedSheet> sheets;
    for (const QList<int> &row : rows) {
        QList<int> choices;
        for (const int right : row)
            choices << (right ? 1 : 2);
        sheets << sheetOf(choices);
    }
    return sheets;
}

const QuestionStats &question(const GradeStats &stats, qint16 number)
{
    for (const QuestionStats &q : stats.questions) {
        if (q.number == number)
            return q;
    }
    static const QuestionStats none;
    ADD_FAILURE() << "no question " << number;
    return none;
}

} // namespace

// Summary figures worked by hand; standard deviations are population ones.
TEST(GradeStats, SummaryOfScores)
{
    struct Case
    {
        const char *name;
        QList<QPair<int, int>> sheets; // score, out of
        bool percent;
        double mean, median, sd, lowest, highest;
    };
    const Case cases[] = {
        // 2 4 4 4 5 5 7 9: mean 5, squares 9+1+1+1+0+0+4+16 = 32, /8 = 4.
        {"even count", {{2, 10}, {4, 10}, {4, 10}, {4, 10}, {5, 10}, {5, 10}, {7, 10}, {9, 10}}, false, 5, 4.5, 2, 2, 9},
        // 3 1 2: median the middle one, variance 2/3.
        {"odd count", {{3, 5}, {1, 5}, {2, 5}}, false, 2, 2, 0.816497, 1, 3},
        // Papers of different lengths: 1/2 and 3/4 are 50 % and 75 %.
        {"mixed lengths", {{1, 2}, {3, 4}}, true, 62.5, 62.5, 12.5, 50, 75},
        {"one sheet", {{6, 8}}, false, 6, 6, 0, 6, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<GradedSheet> sheets;
        for (const auto &[score, outOf] : c.sheets)
            sheets << sheetScoring(score, outOf);
        const GradeStats stats = computeGradeStats(sheets);
        EXPECT_EQ(stats.sheets, c.sheets.size());
        EXPECT_EQ(stats.percent, c.percent);
        EXPECT_NEAR(stats.mean, c.mean, 1e-6);
        EXPECT_NEAR(stats.median, c.median, 1e-6);
        EXPECT_NEAR(stats.standardDeviation, c.sd, 1e-6);
        EXPECT_NEAR(stats.lowest, c.lowest, 1e-9);
        EXPECT_NEAR(stats.highest, c.highest, 1e-9);
    }
}

// Four sheets, three questions, worked by hand:
//   totals 3 2 1 0, mean 1.5, variance (2.25+0.25+0.25+2.25)/4 = 1.25;
//   p = .75 .50 .25, sum pq = .1875+.25+.1875 = .625;
//   KR-20 = 3/2 x (1 - .625/1.25) = .75; SEM = sqrt(1.25) x sqrt(.25) = .5590;
//   point-biserial of question 1: right 3 2 1 (mean 2), wrong 0 (mean 0):
//   (2 - 0)/sqrt(1.25) x sqrt(.75 x .25) = .7746; question 2: right 3 2
//   (2.5), wrong 1 0 (.5): 2/sqrt(1.25) x .5 = .8944.
TEST(GradeStats, ReliabilityAndPointBiserialOfASmallTable)
{
    const GradeStats stats = computeGradeStats(sheetsOf({{1, 1, 1}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}));
    ASSERT_TRUE(stats.kr20.has_value());
    EXPECT_EQ(stats.kr20Questions, 3);
    EXPECT_NEAR(*stats.kr20, 0.75, 1e-9);
    EXPECT_NEAR(*stats.standardError, 0.559017, 1e-6);
    EXPECT_NEAR(*question(stats, 1).pointBiserial, 0.774597, 1e-6);
    EXPECT_NEAR(*question(stats, 2).pointBiserial, 0.894427, 1e-6);
    EXPECT_NEAR(question(stats, 3).difficulty, 0.25, 1e-9);
    // One sheet in each group (round(27 % of 4)): the best got it, the worst not.
    EXPECT_NEAR(question(stats, 1).discrimination, 1, 1e-9);

    // No spread, no reliability; a question everyone got has no correlation.
    const GradeStats flat = computeGradeStats(sheetsOf({{1, 0}, {1, 0}}));
    EXPECT_FALSE(flat.kr20.has_value());
    EXPECT_FALSE(flat.standardError.has_value());
    EXPECT_FALSE(question(flat, 1).pointBiserial.has_value());
    // KR-20 only over the questions every sheet had.
    QList<GradedSheet> partial = sheetsOf({{1, 1, 1}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}});
    partial[0].answers.removeLast();
    EXPECT_EQ(computeGradeStats(partial).kr20Questions, 2);
}

// Published worked example: K. L. Wuensch, "The Kuder-Richardson 20"
// (core.ecu.edu/wuenschk/StatHelp/KR20.txt): ten students A-J, ten items, the
// table of right (1) and wrong (0) below, p, q and pq per item and the
// variance of the totals, 5.84 (the population variance: the totals 8 7 7 2 2
// 9 8 9 7 7 have mean 6.6 and squared deviations summing to 58.4). With its
// sum of pq, 2.18: KR-20 = 10/9 x (1 - 2.18/5.84) = .6963. The point-biserial
// of item 1, worked by hand from the same table: right A B C F G H J (mean
// 55/7), wrong D E I (mean 11/3): (7.857 - 3.667)/sqrt(5.84) x sqrt(.7 x .3)
// = .7946.
TEST(GradeStats, PublishedKr20Example)
{
    const GradeStats stats = computeGradeStats(sheetsOf({
        {1, 1, 1, 1, 1, 1, 0, 1, 1, 0}, // A 8
        {1, 0, 1, 1, 0, 1, 1, 1, 0, 1}, // B 7
        {1, 1, 1, 1, 0, 1, 1, 0, 0, 1}, // C 7
        {0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, // D 2
        {0, 0, 0, 0, 0, 1, 0, 0, 1, 0}, // E 2
        {1, 1, 1, 0, 1, 1, 1, 1, 1, 1}, // F 9
        {1, 1, 0, 1, 1, 1, 0, 1, 1, 1}, // G 8
        {1, 1, 1, 1, 1, 1, 1, 1, 0, 1}, // H 9
        {0, 1, 0, 1, 1, 1, 1, 1, 0, 1}, // I 7
        {1, 1, 0, 1, 1, 0, 1, 1, 1, 0}, // J 7
    }));
    EXPECT_NEAR(stats.mean, 6.6, 1e-9);
    EXPECT_NEAR(stats.standardDeviation * stats.standardDeviation, 5.84, 1e-9);
    const double published[] = {.7, .7, .6, .7, .6, .8, .7, .7, .5, .6};
    for (qint16 item = 1; item <= 10; ++item)
        EXPECT_NEAR(question(stats, item).difficulty, published[item - 1], 1e-9) << "item " << item;
    ASSERT_TRUE(stats.kr20.has_value());
    EXPECT_NEAR(*stats.kr20, 10.0 / 9 * (1 - 2.18 / 5.84), 1e-9);
    EXPECT_NEAR(*stats.kr20, 0.6963, 1e-4);
    EXPECT_NEAR(*question(stats, 1).pointBiserial, 0.7946, 1e-4);
}

// Ten sheets; the upper and lower groups are three each. Sheet i has i of
// nine further questions (10-18) right, 10..10+i-1; question 1 all right;
// 2 right on sheets 0-4 only; 3 right on 0-6 while 7-9 give wrong answer 2;
// 4 right on 5-9. Scores 3 4 5 6 7 8 9 9 10 11: upper 9 8 6, lower 0 1 2.
TEST(GradeStats, FlagsQuestionsToLookAt)
{
    QList<GradedSheet> sheets;
    for (int i = 0; i < 10; ++i) {
        QList<int> choices{1, i <= 4 ? 1 : 2, i <= 6 ? 1 : 3, i >= 5 ? 1 : 2};
        QList<int> more;
        for (int j = 1; j <= 9; ++j)
            more << (j <= i ? 1 : 2);
        GradedSheet sheet = sheetOf(choices);
        const GradedSheet rest = sheetOf(more, 10);
        sheet.answers << rest.answers;
        sheet.score += rest.score;
        sheet.outOf += rest.outOf;
        sheets << sheet;
    }
    const GradeStats stats = computeGradeStats(sheets);
    const struct
    {
        qint16 number;
        QStringList flags;
    } cases[] = {
        {1, {QStringLiteral("near-zero discrimination"), QStringLiteral("almost everyone right")}},
        {2,
         {QStringLiteral("negative discrimination"),
          QStringLiteral("upper group chose wrong answer 1 more often than the right one")}},
        {3,
         {QStringLiteral("negative discrimination"),
          QStringLiteral("upper group chose wrong answer 2 more often than the right one")}},
        {4, {}},
        {10, {}}, // 90 % right is not more than 90 %
        {18,
         {QStringLiteral("almost everyone wrong"),
          QStringLiteral("upper group chose wrong answer 1 more often than the right one")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(question(stats, c.number).flags, c.flags) << "question " << c.number;
    const QuestionStats &third = question(stats, 3);
    EXPECT_EQ(third.upperChoices, (QList<int>{0, 1, 0, 2, 0}));
    EXPECT_EQ(third.lowerChoices, (QList<int>{0, 3, 0, 0, 0}));
    EXPECT_NEAR(third.discrimination, 1.0 / 3 - 1, 1e-9);
}

// The answer given, the same whatever a paper's lettering.
TEST(GradeStats, AnswerChoiceFollowsTheStoredOrder)
{
    KeyEntry multi;
    multi.kind = QuestionKind::MultipleChoice;
    multi.letter = QStringLiteral("B");
    multi.choiceOrder = {0, 3, 1, 4, 2}; // A shows stored answer 3, B the right one...
    KeyEntry unknown = multi;
    unknown.letter = QStringLiteral("C");
    unknown.choiceOrder = {};
    KeyEntry trueFalse;
    trueFalse.kind = QuestionKind::TrueFalse;
    trueFalse.letter = QStringLiteral("A");
    KeyEntry writeIn;
    writeIn.kind = QuestionKind::WriteIn;
    const struct
    {
        const KeyEntry &key;
        const char *given;
        int choice;
    } cases[] = {
        {multi, "B", 1},     {multi, "A", 3},     {multi, "C", 4},     {multi, "D", 2},   {multi, "", 0},
        {unknown, "C", 1},   {unknown, "A", 2},   {unknown, "B", 3},   {unknown, "D", 4}, {trueFalse, "A", 1},
        {trueFalse, "B", 2}, {writeIn, "right", 1}, {writeIn, "wrong", 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(answerChoice(c.key, QString::fromLatin1(c.given)), c.choice) << c.given;
}

// Results of two runs joined: a sheet read in both is counted once and named;
// what the JSON carries gives the same statistics as the sheets themselves.
TEST(GradeReport, MergesRunsAndCountsASheetReadTwiceOnce)
{
    const QList<GradedSheet> rows = sheetsOf({{1, 1, 1}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}});
    ScanResults first;
    first.testName = QStringLiteral("Physics");
    first.sheets = {rows[0], rows[1]};
    first.sheets[0].serial = QStringLiteral("12-3");
    first.sheets[0].student = QStringLiteral("1001");
    first.sheets[1].serial = QStringLiteral("13-3");
    ScanResults second = first;
    second.sheets = {rows[2], rows[3], first.sheets[0]};
    second.sheets[0].serial = QStringLiteral("14-3");
    second.sheets[1].serial = QStringLiteral("15-3");

    GradeReport report;
    ASSERT_TRUE(mergeResults({{QStringLiteral("a.json"), resultsJson(first)},
                              {QStringLiteral("b.json"), resultsJson(second)}},
                             report));
    EXPECT_EQ(report.testName, QStringLiteral("Physics"));
    EXPECT_EQ(report.sheets.size(), 4);
    EXPECT_EQ(report.duplicates,
              QStringList{QStringLiteral("Sheet 12-3 of student 1001 in b.json was read in a.json too; counted once.")});
    const GradeStats direct = computeGradeStats(rows);
    EXPECT_EQ(report.stats.sheets, 4);
    ASSERT_TRUE(report.stats.kr20.has_value());
    EXPECT_NEAR(*report.stats.kr20, *direct.kr20, 1e-9);
    EXPECT_EQ(question(report.stats, 1).upperChoices, question(direct, 1).upperChoices);

    // The same serial with another student is another sheet.
    second.sheets[2].student = QStringLiteral("1002");
    ASSERT_TRUE(mergeResults({{QStringLiteral("a.json"), resultsJson(first)},
                              {QStringLiteral("b.json"), resultsJson(second)}},
                             report));
    EXPECT_EQ(report.sheets.size(), 5);
    EXPECT_TRUE(report.duplicates.isEmpty());

    // The same results given twice count once.
    ASSERT_TRUE(mergeResults({{QStringLiteral("a.json"), resultsJson(first)},
                              {QStringLiteral("a.json"), resultsJson(first)}},
                             report));
    EXPECT_EQ(report.sheets.size(), 2);
    EXPECT_EQ(report.duplicates.size(), 2);

    // Another test, or no results at all, is refused.
    ScanResults other = first;
    other.testName = QStringLiteral("Chemistry");
    const Status mixed = mergeResults({{QStringLiteral("a.json"), resultsJson(first)},
                                       {QStringLiteral("c.json"), resultsJson(other)}},
                                      report);
    EXPECT_EQ(mixed.message(), QStringLiteral("c.json holds the results of the test \"Chemistry\", not of \"Physics\"."));
    EXPECT_FALSE(mergeResults({{QStringLiteral("x.json"), QByteArray("[1,2]")}}, report));
    EXPECT_EQ(report.sheets.size(), 2); // left as it was
}

// The report's JSON carries the summary and every question with its flags.
TEST(GradeReport, JsonHoldsSummaryAndQuestions)
{
    const GradeReport report =
        makeGradeReport(QStringLiteral("Physics"), sheetsOf({{1, 1, 1}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}));
    const QJsonObject json = QJsonDocument::fromJson(reportJson(report)).object();
    EXPECT_EQ(json.value(QLatin1String("test")).toString(), QStringLiteral("Physics"));
    EXPECT_EQ(json.value(QLatin1String("sheets")).toInt(), 4);
    EXPECT_DOUBLE_EQ(json.value(QLatin1String("mean")).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(json.value(QLatin1String("kr20")).toDouble(), 0.75);
    EXPECT_DOUBLE_EQ(json.value(QLatin1String("standard_error")).toDouble(), 0.559);
    const QJsonArray questions = json.value(QLatin1String("questions")).toArray();
    ASSERT_EQ(questions.size(), 3);
    EXPECT_DOUBLE_EQ(questions[1].toObject().value(QLatin1String("point_biserial")).toDouble(), 0.8944);
    EXPECT_EQ(questions[0].toObject().value(QLatin1String("upper_choices")).toArray(), (QJsonArray{0, 1, 0, 0, 0}));
    EXPECT_TRUE(reportSummaryLines(report).contains(QStringLiteral("Reliability (KR-20): 0.75 over 3 questions")));
}
