#include "clirunner.h"
#include "database/testfile.h"
#include "tests/support/testutil.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

using namespace velmora::clitest;

namespace {

const QString kLowered =
    QStringLiteral("The number of questions requested to be printed exceeds the number of questions "
                   "for this test. All questions will be printed.");

// One question as pdftotext reads it from a paper.
struct PrintedQuestion
{
    int position = 0;
    QString text;
    QMap<QChar, QString> choices; // 'a'..'d'
};

struct PrintedPaper
{
    QString serial;
    QList<PrintedQuestion> questions;
};

class CliPaper : public CliTest
{
protected:
    void SetUp() override
    {
        useTest(makeTest(QStringLiteral("paper"), QStringLiteral("multi"), QStringLiteral("cli_multi.gift"),
                         {QStringLiteral("--fixed-count"), QStringLiteral("5")}));
    }

    // Makes file the test of the checks below and reads its questions.
    void useTest(const QString &file)
    {
        m_file = file;
        m_questions.clear();
        const CliResult list = runAdmin({QStringLiteral("list"), m_file, QStringLiteral("--json")});
        ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
        for (const auto &value :
             QJsonDocument::fromJson(list.out.toUtf8()).object().value(QStringLiteral("questions")).toArray())
            m_questions.insert(value.toObject().value(QStringLiteral("number")).toInt(), value.toObject());
    }

    // Papers as printed: a serial line starts a paper, "k. text" a question,
    // "x. text" one of its choices.
    static QList<PrintedPaper> ReadPapers(const QStringList &pages)
    {
        static const QRegularExpression serial(QStringLiteral("^\\s*Serial #: (\\d+-\\d+)\\s*$"));
        static const QRegularExpression question(QStringLiteral("^\\s*(\\d+)\\. (.+?)\\s*$"));
        static const QRegularExpression choice(QStringLiteral("^\\s*([a-d])\\.\\s+(.+?)\\s*$"));
        QList<PrintedPaper> papers;
        for (const QString &page : pages) {
            for (const QString &line : page.split(QLatin1Char('\n'))) {
                if (const auto m = serial.match(line); m.hasMatch()) {
                    papers.append(PrintedPaper{m.captured(1), {}});
                } else if (const auto q = question.match(line); q.hasMatch() && !papers.isEmpty()) {
                    papers.last().questions.append(PrintedQuestion{q.captured(1).toInt(), q.captured(2), {}});
                } else if (const auto c = choice.match(line);
                           c.hasMatch() && !papers.isEmpty() && !papers.last().questions.isEmpty()) {
                    papers.last().questions.last().choices.insert(c.captured(1).at(0), c.captured(2));
                }
            }
        }
        return papers;
    }

    // Checks a printed paper against key --json of its serial number.
    void ExpectPaperMatchesKey(const PrintedPaper &paper)
    {
        const CliResult key = runProctor({QStringLiteral("key"), m_file, paper.serial, QStringLiteral("--json")});
        ASSERT_EQ(key.exitCode, 0) << key.err.toStdString();
        const QJsonArray rows =
            QJsonDocument::fromJson(key.out.toUtf8()).object().value(QStringLiteral("questions")).toArray();
        ASSERT_EQ(paper.questions.size(), rows.size()) << paper.serial.toStdString();
        for (int i = 0; i < rows.size(); ++i) {
            const QJsonObject row = rows[i].toObject();
            const PrintedQuestion &printed = paper.questions[i];
            const QJsonObject stored = m_questions.value(row.value(QStringLiteral("number")).toInt());
            EXPECT_EQ(printed.position, i + 1);
            EXPECT_EQ(printed.text, stored.value(QStringLiteral("question")).toString());
            const QChar letter = row.value(QStringLiteral("letter")).toString().at(0).toLower();
            if (row.value(QStringLiteral("kind")).toString() == QLatin1String("truefalse")) {
                EXPECT_EQ(printed.choices.value(QLatin1Char('a')), QStringLiteral("True"));
                EXPECT_EQ(printed.choices.value(QLatin1Char('b')), QStringLiteral("False"));
                EXPECT_EQ(printed.choices.value(letter), stored.value(QStringLiteral("answer")).toString());
            } else {
                EXPECT_EQ(printed.choices.size(), 4);
                EXPECT_EQ(printed.choices.value(letter), stored.value(QStringLiteral("answer")).toString())
                    << paper.serial.toStdString() << " position " << i + 1;
            }
        }
    }

    QString info(const QString &field)
    {
        const CliResult result = RunCli({QStringLiteral("info"), m_file});
        const QRegularExpression line(QStringLiteral("^") + field + QStringLiteral(": (.*)$"),
                                      QRegularExpression::MultilineOption);
        return line.match(result.out).captured(1);
    }

    QString m_file;
    QMap<int, QJsonObject> m_questions;
};

TEST_F(CliPaper, ReprintAgreesWithTheKey)
{
    const QString pdf = path(QStringLiteral("reprint.pdf"));
    const QByteArray before = ReadBytes(m_file);
    const CliResult result =
        runProctor({QStringLiteral("paper"), m_file, QStringLiteral("238-12"), QStringLiteral("-o"), pdf});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("238-12\n"));

    const QStringList pages = PdfPages(pdf);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages.first().trimmed().split(QLatin1Char('\n')).first().trimmed(), QStringLiteral("Fixture paper"));
    const QList<PrintedPaper> papers = ReadPapers(pages);
    ASSERT_EQ(papers.size(), 1);
    EXPECT_EQ(papers.first().serial, QStringLiteral("238-12"));
    ExpectPaperMatchesKey(papers.first());
    // A reprint stores nothing.
    EXPECT_EQ(ReadBytes(m_file), before);
}

// A paper of every question of a full test has four digits after the dash;
// key, grade and a reprint take that serial number back.
TEST_F(CliPaper, PaperOfAThousandQuestionsIsKeyedGradedAndReprinted)
{
    // Short questions, one line each, so that the paper's text reads back
    // whole; made with the core procedures, which is quicker than an import.
    QList<velmora::QuestionRecord> questions;
    for (int n = 1; n <= 1000; ++n) {
        const QString text = QStringLiteral("Question %1?").arg(n);
        if (n % 5 == 0) {
            questions << velmora::testutil::TrueFalse(text, n % 10 == 0);
        } else {
            questions << velmora::testutil::MultipleChoice(
                text, QStringLiteral("Right %1").arg(n), QStringLiteral("Wrong %1-1").arg(n),
                QStringLiteral("Wrong %1-2").arg(n), QStringLiteral("Wrong %1-3").arg(n));
        }
    }
    velmora::testutil::TestOptions options;
    options.adminPassword = QString::fromLatin1(kAdminPassword);
    options.proctorPassword = QString::fromLatin1(kProctorPassword);
    options.testName = QStringLiteral("Full test");
    const QString file = path(QStringLiteral("full.QDB"));
    velmora::AppState made;
    ASSERT_TRUE(velmora::testutil::CreateTest(made, file, questions, options));
    ASSERT_TRUE(velmora::closeTestFile(made));
    useTest(file);
    ASSERT_EQ(m_questions.size(), 1000);

    const QString first = path(QStringLiteral("first.pdf"));
    const CliResult printed = runAdmin({QStringLiteral("paper"), m_file, QStringLiteral("--count"),
                                        QStringLiteral("1000"), QStringLiteral("-o"), first});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    const QString serial = printed.out.trimmed();
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,5}-1000$")).match(serial).hasMatch()) << serial.toStdString();
    const QStringList pages = PdfPages(first);
    const QList<PrintedPaper> papers = ReadPapers(pages);
    ASSERT_EQ(papers.size(), 1);
    EXPECT_EQ(papers.first().serial, serial);
    ExpectPaperMatchesKey(papers.first());

    const QString again = path(QStringLiteral("again.pdf"));
    const CliResult reprint = runProctor({QStringLiteral("paper"), m_file, serial, QStringLiteral("-o"), again});
    ASSERT_EQ(reprint.exitCode, 0) << reprint.err.toStdString();
    EXPECT_EQ(reprint.out, serial + QLatin1Char('\n'));
    EXPECT_EQ(PdfPages(again), pages);

    const CliResult key = runProctor({QStringLiteral("key"), m_file, serial, QStringLiteral("--json")});
    ASSERT_EQ(key.exitCode, 0) << key.err.toStdString();
    QString answers;
    for (const auto &row :
         QJsonDocument::fromJson(key.out.toUtf8()).object().value(QStringLiteral("questions")).toArray())
        answers += row.toObject().value(QStringLiteral("letter")).toString();
    ASSERT_EQ(answers.size(), 1000);
    const CliResult graded = runProctor({QStringLiteral("grade"), m_file, serial, answers, QStringLiteral("--json")});
    ASSERT_EQ(graded.exitCode, 0) << graded.err.toStdString();
    const QJsonObject score = QJsonDocument::fromJson(graded.out.toUtf8()).object();
    EXPECT_EQ(score.value(QStringLiteral("right")).toInt(), 1000);
    EXPECT_EQ(score.value(QStringLiteral("total")).toInt(), 1000);
}

TEST_F(CliPaper, StandardErrorHoldsNothingButTheToolsOwnMessages)
{
    // Without a runtime folder Qt warns about it as soon as pages are drawn;
    // that is no output of the tool.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    const QString pdf = path(QStringLiteral("quiet.pdf"));
    const QList<QStringList> commands = {
        {QStringLiteral("paper"), m_file, QStringLiteral("238-12"), QStringLiteral("-o"), pdf},
        {QStringLiteral("key"), m_file, QStringLiteral("238-12")},
        {QStringLiteral("list"), m_file},
    };
    for (const QStringList &command : commands) {
        const CliResult result =
            RunCli(command + QStringList{QStringLiteral("--password-stdin")}, kAdminPassword + '\n', environment);
        EXPECT_EQ(result.exitCode, 0) << command.first().toStdString();
        EXPECT_TRUE(result.err.isEmpty()) << command.first().toStdString() << ": " << result.err.toStdString();
        EXPECT_FALSE(result.out.isEmpty()) << command.first().toStdString();
    }
    // The tool's own errors still go to standard error.
    const CliResult refused = RunCli({QStringLiteral("paper"), m_file, QStringLiteral("238"), QStringLiteral("-o"), pdf,
                                      QStringLiteral("--password-stdin")},
                                     kAdminPassword + '\n', environment);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_FALSE(refused.err.isEmpty());
    EXPECT_FALSE(refused.err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << refused.err.toStdString();
}

TEST_F(CliPaper, CopiesAreDistinctPapersEachOnNewPages)
{
    const QString pdf = path(QStringLiteral("class.pdf"));
    const CliResult result = runAdmin({QStringLiteral("paper"), m_file, QStringLiteral("--count"), QStringLiteral("4"),
                                       QStringLiteral("--copies"), QStringLiteral("3"), QStringLiteral("-o"), pdf});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList serials = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(serials.size(), 3);
    EXPECT_EQ(QSet<QString>(serials.begin(), serials.end()).size(), 3);

    const QStringList pages = PdfPages(pdf);
    const QList<PrintedPaper> papers = ReadPapers(pages);
    ASSERT_EQ(papers.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(papers[i].serial, serials[i]);
        EXPECT_TRUE(serials[i].endsWith(QStringLiteral("-4")));
        ExpectPaperMatchesKey(papers[i]);
    }
    // Each paper begins a page: its title is the first line of the page that
    // holds its serial line.
    int paperStarts = 0;
    for (const QString &page : pages) {
        if (!page.contains(QStringLiteral("Serial #: ")))
            continue;
        ++paperStarts;
        EXPECT_EQ(page.trimmed().split(QLatin1Char('\n')).first().trimmed(), QStringLiteral("Fixture paper"));
    }
    EXPECT_EQ(paperStarts, 3);
    EXPECT_EQ(info(QStringLiteral("last-printed")), QStringLiteral("4"));
}

TEST_F(CliPaper, CountAboveTheQuestionsIsLowered)
{
    const QString pdf = path(QStringLiteral("all.pdf"));
    const CliResult result = runAdmin(
        {QStringLiteral("paper"), m_file, QStringLiteral("--count"), QStringLiteral("50"), QStringLiteral("-o"), pdf});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(kLowered));
    EXPECT_TRUE(result.out.endsWith(QStringLiteral("-12\n"))) << result.out.toStdString();
    // As in the print dialog, the count asked for is remembered.
    EXPECT_EQ(info(QStringLiteral("last-printed")), QStringLiteral("50"));
    const QList<PrintedPaper> papers = ReadPapers(PdfPages(pdf));
    ASSERT_EQ(papers.size(), 1);
    ExpectPaperMatchesKey(papers.first());

    const CliResult reprint = runAdmin({QStringLiteral("paper"), m_file, QStringLiteral("9-40"), QStringLiteral("-o"),
                                        path(QStringLiteral("reprint.pdf"))});
    ASSERT_EQ(reprint.exitCode, 0);
    EXPECT_TRUE(reprint.err.contains(kLowered));
    EXPECT_EQ(reprint.out, QStringLiteral("9-12\n"));
}

TEST_F(CliPaper, ProctorsGetTheFixedNumber)
{
    const QString pdf = path(QStringLiteral("fixed.pdf"));
    const CliResult fixed = runProctor({QStringLiteral("paper"), m_file, QStringLiteral("-o"), pdf});
    ASSERT_EQ(fixed.exitCode, 0) << fixed.err.toStdString();
    EXPECT_TRUE(fixed.out.endsWith(QStringLiteral("-5\n"))) << fixed.out.toStdString();
    EXPECT_EQ(info(QStringLiteral("last-printed")), QStringLiteral("5"));

    const CliResult same = runProctor(
        {QStringLiteral("paper"), m_file, QStringLiteral("--count"), QStringLiteral("5"), QStringLiteral("-o"), pdf});
    EXPECT_EQ(same.exitCode, 0);
    const QString other = path(QStringLiteral("other.pdf"));
    const CliResult changed = runProctor(
        {QStringLiteral("paper"), m_file, QStringLiteral("--count"), QStringLiteral("7"), QStringLiteral("-o"), other});
    EXPECT_EQ(changed.exitCode, 2);
    EXPECT_TRUE(changed.err.contains(QStringLiteral("Proctors print 5 questions")));
    EXPECT_FALSE(QFile::exists(other));
    // The Administrator chooses freely.
    EXPECT_EQ(runAdmin({QStringLiteral("paper"), m_file, QStringLiteral("--count"), QStringLiteral("7"),
                        QStringLiteral("-o"), other})
                  .exitCode,
              0);
}

// A set number below 1, stored before such numbers were refused: a proctor
// is sent to the test's author; reprints and the Administrator are not held up.
TEST_F(CliPaper, InvalidSetNumberSendsTheProctorToTheAuthor)
{
    constexpr int kSetNumberAt = 4 + 386; // the header's nSetNumQues
    QByteArray bytes = ReadBytes(m_file);
    ASSERT_EQ(bytes.mid(kSetNumberAt, 2), QByteArray("\x05\x00", 2));
    bytes.replace(kSetNumberAt, 2, QByteArray(2, '\0'));
    WriteBytes(m_file, bytes);
    ASSERT_EQ(info(QStringLiteral("set-count")), QStringLiteral("0"));

    const QString pdf = path(QStringLiteral("fixed.pdf"));
    const CliResult refused = runProctor({QStringLiteral("paper"), m_file, QStringLiteral("-o"), pdf});
    EXPECT_EQ(refused.exitCode, 1);
    for (const char *part : {"set number of questions of this test (0) is invalid", "ask the test's author"})
        EXPECT_TRUE(refused.err.contains(QLatin1String(part))) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(ReadBytes(m_file), bytes);

    const CliResult reprint =
        runProctor({QStringLiteral("paper"), m_file, QStringLiteral("9-3"), QStringLiteral("-o"), pdf});
    EXPECT_EQ(reprint.exitCode, 0) << reprint.err.toStdString();
    const CliResult admin = runAdmin(
        {QStringLiteral("paper"), m_file, QStringLiteral("--count"), QStringLiteral("3"), QStringLiteral("-o"), pdf});
    EXPECT_EQ(admin.exitCode, 0) << admin.err.toStdString();
}

struct PaperError
{
    const char *name;
    QStringList args; // after "paper FILE"; OUT is replaced by the output path
    const char *message;
};

class CliPaperRefused : public CliPaper, public ::testing::WithParamInterface<PaperError>
{
};

TEST_P(CliPaperRefused, WritesNothing)
{
    const QString pdf = path(QStringLiteral("out.pdf"));
    QStringList args = QStringList{QStringLiteral("paper"), m_file} + GetParam().args;
    if (const qsizetype out = args.indexOf(QStringLiteral("OUT")); out >= 0)
        args.replace(out, pdf);
    const QByteArray before = ReadBytes(m_file);
    const CliResult result = runAdmin(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(GetParam().message))) << result.err.toStdString();
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(ReadBytes(m_file), before);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CliPaperRefused,
    ::testing::Values(
        PaperError{"noOutput", {QStringLiteral("--count"), QStringLiteral("3")}, "-o OUT.pdf"},
        PaperError{"noCount", {QStringLiteral("-o"), QStringLiteral("OUT")}, "--count N"},
        PaperError{"serialAndCount",
                   {QStringLiteral("5-3"), QStringLiteral("--count"), QStringLiteral("3"), QStringLiteral("-o"),
                    QStringLiteral("OUT")},
                   "not both"},
        PaperError{"serialAndCopies",
                   {QStringLiteral("5-3"), QStringLiteral("--copies"), QStringLiteral("2"), QStringLiteral("-o"),
                    QStringLiteral("OUT")},
                   "leave out SERIAL"},
        PaperError{"badSerial",
                   {QStringLiteral("53"), QStringLiteral("-o"), QStringLiteral("OUT")},
                   "The serial number is invalid."},
        PaperError{"badCount",
                   {QStringLiteral("--count"), QStringLiteral("many"), QStringLiteral("-o"), QStringLiteral("OUT")},
                   "The number of questions to print is invalid."},
        PaperError{"zeroCount",
                   {QStringLiteral("--count"), QStringLiteral("0"), QStringLiteral("-o"), QStringLiteral("OUT")},
                   "The number of questions to print is invalid."},
        PaperError{"zeroCopies",
                   {QStringLiteral("--count"), QStringLiteral("2"), QStringLiteral("--copies"), QStringLiteral("0"),
                    QStringLiteral("-o"), QStringLiteral("OUT")},
                   "--copies"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CliTest, PaperOfAnEmptyTestIsRefused)
{
    const QString file = makeTest(QStringLiteral("empty"), QStringLiteral("writein"), QString());
    const QString pdf = path(QStringLiteral("empty.pdf"));
    const CliResult result = runAdmin(
        {QStringLiteral("paper"), file, QStringLiteral("--count"), QStringLiteral("3"), QStringLiteral("-o"), pdf});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("no questions")));
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
