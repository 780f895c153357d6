// The core calls behind an import from the windows and the tool, in
// process, on test files the tool made: sorting what fits from what does
// not, and cancelling a long import.

#include "clirunner.h"
#include "database/opentest.h"
#include "database/testfile.h"
#include "editor/exchange.h"
#include "editor/questionbank.h"

using namespace velmora;
using namespace velmora::clitest;

namespace {

class ImportPlanTest : public CliTest
{
protected:
    void open(AppState &state, const QString &file)
    {
        const Status status = openTestFile(state, file, OpenMode::LockForChange);
        ASSERT_TRUE(status) << status.message().toStdString();
    }
};

TEST_F(ImportPlanTest, SortsTheQuestionsThatFitFromTheOthers)
{
    const QString file = makeTest(QStringLiteral("multi"), QStringLiteral("multi"), QString());
    AppState state;
    open(state, file);
    const exchange::ParseResult parsed =
        parseQuestions(ReadBytes(FixturePath(QStringLiteral("exchange_moodle.xml"))), ExchangeFormat::MoodleXml);
    const ImportPlan plan = planImport(state, parsed);
    EXPECT_EQ(plan.blocking, QStringList());
    QList<int> fitLines;
    for (const exchange::Question &question : plan.fit)
        fitLines.append(question.line);
    EXPECT_EQ(fitLines, (QList<int>{15, 63, 259}));
    // The reader's refusals and the test's, in line order.
    QStringList leftLines;
    for (const QString &line : plan.leftOut)
        leftLines.append(line.section(QLatin1Char(':'), 0, 0));
    EXPECT_EQ(leftLines, (QStringList{"line 92", "line 119", "line 144", "line 172", "line 197", "line 229"}));
    EXPECT_EQ(plan.leftOut[1], QStringLiteral("line 119: a write-in question does not fit a multiple-choice test"));
    // Notes only of the questions that are taken.
    EXPECT_EQ(plan.notes, QStringList({QStringLiteral("line 15: answer feedback is not kept"),
                                       QStringLiteral("line 15: superscripts or subscripts are written with ^ and _ "
                                                      "(as 10^(-3), x_(n+1))")}));
}

TEST_F(ImportPlanTest, BlocksTheWholeImport)
{
    const QString file = makeTest(QStringLiteral("multi"), QStringLiteral("multi"), QStringLiteral("cli_multi.gift"));
    AppState state;
    open(state, file);

    const ImportPlan malformed =
        planImport(state, parseQuestions(ReadBytes(FixturePath(QStringLiteral("exchange_malformed.xml"))),
                                         ExchangeFormat::MoodleXml));
    EXPECT_TRUE(malformed.fit.isEmpty());
    ASSERT_EQ(malformed.blocking.size(), 1);
    EXPECT_TRUE(malformed.blocking.first().startsWith(QStringLiteral("line 16: ")));

    // Room is counted for the questions that fit only: 12 stored, 988 more
    // fit exactly, one unfit question beside them does not count.
    QByteArray gift;
    for (int i = 0; i < 988; ++i)
        gift += "Statement " + QByteArray::number(i) + " {T}\n\n";
    const exchange::ParseResult full = parseQuestions(gift + "Write-in? {=x}\n", ExchangeFormat::Gift);
    const ImportPlan room = planImport(state, full);
    EXPECT_EQ(room.fit.size(), 988);
    EXPECT_EQ(room.leftOut.size(), 1);
    EXPECT_EQ(room.blocking, QStringList());
    const ImportPlan over = planImport(state, parseQuestions(gift + "One more {F}\n", ExchangeFormat::Gift));
    EXPECT_EQ(over.blocking, QStringList{QStringLiteral("The test holds 12 questions; 989 more would pass the "
                                                        "maximum allowed number of 1,000 questions.")});
}

TEST_F(ImportPlanTest, CancellingAtAnyPointWritesNothing)
{
    const QString file = makeTest(QStringLiteral("multi"), QStringLiteral("multi"), QStringLiteral("cli_multi.gift"));
    const QByteArray original = ReadBytes(file);
    QByteArray source;
    for (int i = 0; i < 5; ++i)
        source += "Question " + QByteArray::number(i) + "? {=a ~b ~c ~d}\n\n";
    const exchange::ParseResult parsed = parseQuestions(source, ExchangeFormat::Gift);
    ASSERT_EQ(parsed.questions.size(), 5);

    for (int stopAt = 0; stopAt <= 5; ++stopAt) {
        SCOPED_TRACE(stopAt);
        AppState state;
        open(state, file);
        const AppState loaded = state;
        QList<qint16> numbers;
        const Status status =
            importQuestions(state, parsed.questions, numbers, [stopAt](int done, int) { return done < stopAt; });
        ASSERT_FALSE(status);
        EXPECT_TRUE(status.isCancelled());
        EXPECT_EQ(status.message(), importCancelledMessage());
        EXPECT_TRUE(numbers.isEmpty());
        EXPECT_EQ(ReadBytes(file), original);
        EXPECT_EQ(state.recHeader, loaded.recHeader);
        EXPECT_EQ(state.lngQuesPos, loaded.lngQuesPos);
        EXPECT_EQ(state.lngStatus, loaded.lngStatus);
    }

    AppState state;
    open(state, file);
    QList<std::pair<int, int>> calls;
    QList<qint16> numbers;
    const Status status = importQuestions(state, parsed.questions, numbers, [&calls](int done, int total) {
        calls.append({done, total});
        return true;
    });
    ASSERT_TRUE(status) << status.message().toStdString();
    EXPECT_EQ(numbers, (QList<qint16>{13, 14, 15, 16, 17}));
    EXPECT_EQ(calls, (QList<std::pair<int, int>>{{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
    EXPECT_TRUE(closeTestFile(state));
    EXPECT_EQ(RunCli({QStringLiteral("check"), file}).out, QStringLiteral("ok\n"));
}

} // namespace
