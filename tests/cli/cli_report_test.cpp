// velmora-cli report end to end: results of two scan runs joined into one
// report, written as PDF and printed as JSON.

#include "sheets/sheetgrading.h"
#include "tests/cli/clirunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace velmora;
using namespace velmora::clitest;

namespace {

// A sheet answering three questions: 1 right, 2 wrong (the question's first
// wrong answer).
GradedSheet sheet(const QString &serial, const QString &student, const QList<int> &rights)
{
    GradedSheet graded;
    graded.source = QStringLiteral("scan.pdf");
    graded.serial = serial;
    graded.student = student;
    graded.outOf = int(rights.size());
    for (qsizetype i = 0; i < rights.size(); ++i) {
        SheetAnswer answer;
        answer.position = int(i) + 1;
        answer.number = qint16(i + 1);
        answer.status = MarkStatus::Ok;
        answer.right = rights[i] == 1;
        answer.choice = answer.right ? 1 : 2;
        answer.marked = answer.right ? QStringLiteral("A") : QStringLiteral("B");
        answer.correct = QStringLiteral("A");
        graded.score += answer.right ? 1 : 0;
        graded.answers << answer;
    }
    return graded;
}

class CliReport : public CliTest
{
protected:
    void SetUp() override
    {
        ScanResults room1;
        room1.testName = QStringLiteral("Physics");
        room1.sheets = {sheet(QStringLiteral("12-3"), QStringLiteral("1001"), {1, 1, 1}),
                        sheet(QStringLiteral("13-3"), QStringLiteral("1002"), {1, 1, 0})};
        ScanResults room2 = room1;
        room2.sheets = {sheet(QStringLiteral("14-3"), QStringLiteral("1003"), {1, 0, 0}),
                        sheet(QStringLiteral("15-3"), QStringLiteral("1004"), {0, 0, 0}), room1.sheets[0]};
        WriteBytes(path(QStringLiteral("room1.json")), resultsJson(room1));
        WriteBytes(path(QStringLiteral("room2.json")), resultsJson(room2));
    }
};

} // namespace

TEST_F(CliReport, WritesThePdfAndJsonOfJoinedRuns)
{
    const QString pdf = path(QStringLiteral("report.pdf"));
    const CliResult written = RunCli({QStringLiteral("report"), path(QStringLiteral("room1.json")),
                                      path(QStringLiteral("room2.json")), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(written.exitCode, 0) << qPrintable(written.err);
    // The summary of the four sheets (the one read in both rooms counted once).
    EXPECT_TRUE(written.out.contains(QStringLiteral("Sheets: 4\n"))) << qPrintable(written.out);
    const QString text = PdfPages(pdf).join(QLatin1Char('\n'));
    for (const char *line : {"Physics", "Sheets: 4", "Mean: 1.50 of 3", "Median: 1.50 of 3", "Standard deviation: 1.12",
                             "Lowest: 0.00 of 3", "Highest: 3.00 of 3", "Reliability (KR-20): 0.75 over 3 questions",
                             "Standard error of measurement: 0.56", "was read in", "Questions to look at",
                             "Point-biserial"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line << "\n" << qPrintable(text);

    const CliResult json = RunCli({QStringLiteral("report"), path(QStringLiteral("room1.json")),
                                   path(QStringLiteral("room2.json")), QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 0) << qPrintable(json.err);
    const QJsonObject report = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(report.value(QLatin1String("sheets")).toInt(), 4);
    EXPECT_DOUBLE_EQ(report.value(QLatin1String("kr20")).toDouble(), 0.75);
    EXPECT_EQ(report.value(QLatin1String("duplicates")).toArray().size(), 1);
    const QJsonObject first = report.value(QLatin1String("questions")).toArray().at(0).toObject();
    EXPECT_DOUBLE_EQ(first.value(QLatin1String("difficulty")).toDouble(), 0.75);
    EXPECT_TRUE(first.contains(QLatin1String("point_biserial")));
    EXPECT_TRUE(first.value(QLatin1String("flags")).isArray());
}

TEST_F(CliReport, RefusesResultsOfAnotherTestAndWritesNothing)
{
    QByteArray other = ReadBytes(path(QStringLiteral("room2.json")));
    other.replace("\"Physics\"", "\"Chemistry\"");
    WriteBytes(path(QStringLiteral("other.json")), other);
    const QString pdf = path(QStringLiteral("report.pdf"));
    const CliResult refused = RunCli({QStringLiteral("report"), path(QStringLiteral("room1.json")),
                                      path(QStringLiteral("other.json")), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("holds the results of the test \"Chemistry\", not of \"Physics\".")))
        << qPrintable(refused.err);
    EXPECT_FALSE(QFile::exists(pdf));
}
