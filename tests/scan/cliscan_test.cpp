// velmora-cli scan end to end: a class set printed with its answer sheets,
// the sheets filled and scanned by the seeded generator into one shuffled
// PDF, graded by the tool and compared with what was filled in and with what
// `grade` makes of the same answers.

#include "database/questionkind.h"
#include "papers/classlist.h"
#include "papers/keyentries.h"
#include "papers/serial.h"
#include "sheets/scan/sheetreader.h"
#include "tests/support/scangenerator.h"
#include "tests/support/testutil.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace velmora {
namespace {

using test::Expect;
using test::GeneratedPage;
using test::ScanPlan;

struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

CliRun runCli(const QStringList &args, const QByteArray &password)
{
    QProcess process;
    process.start(QStringLiteral(VELMORA_CLI), args + QStringList{QStringLiteral("--password-stdin")});
    process.write(password + '\n');
    process.closeWriteChannel();
    CliRun run;
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

const QByteArray kAdmin = "admin";
const QByteArray kProctor = "proctor";

// What a bubble value reads as in the results.
QString markOf(QuestionKind kind, int value)
{
    if (value == 0)
        return {};
    if (kind == QuestionKind::WriteIn)
        return value == 1 ? QStringLiteral("right") : QStringLiteral("wrong");
    return QString(QChar(u'A' + value - 1));
}

class CliScan : public ::testing::Test
{
protected:
    // A class set of five papers (one of two sheet pages) printed with its
    // sheets, plus one sheet of another test, scanned as one shuffled PDF.
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        state = std::make_unique<AppState>();
        testPath = dir->filePath(QStringLiteral("class.qdb"));
        ASSERT_TRUE(
            testutil::CreateTest(*state, testPath, testutil::EveryKindQuestions(120, QStringLiteral("Main"), 7, 5)));

        QList<Serial> papers;
        for (const int count : {40, 110}) {
            const CliRun printed = runCli({QStringLiteral("paper"), testPath, QStringLiteral("--count"),
                                           QString::number(count), QStringLiteral("--copies"),
                                           QString::number(count == 40 ? 4 : 1), QStringLiteral("--with-sheets"),
                                           QStringLiteral("-o"), dir->filePath(QStringLiteral("set%1.pdf").arg(count))},
                                          kAdmin);
            ASSERT_EQ(printed.exitCode, 0) << qPrintable(printed.err);
            for (const QString &line : QString::fromUtf8(printed.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                Serial serial;
                ASSERT_TRUE(ParseSerial(line, serial.seed, serial.count)) << qPrintable(line);
                papers << serial;
            }
        }
        ASSERT_EQ(papers.size(), 5);

        ScanPlan plan;
        plan.papers = papers;
        plan.seed = 4242;
        plan.turnedShare = 0;
        ASSERT_TRUE(test::generateScans(*state, plan, pages));
        test::shuffleScans(pages, 11);
        // One page of the stack is fed upside down.
        pages[1].image = pages[1].image.mirrored(true, true);
        pages[1].turn = 180;

        AppState other;
        testutil::TestOptions options;
        options.testName = QStringLiteral("Another test");
        ASSERT_TRUE(testutil::CreateTest(other, dir->filePath(QStringLiteral("other.qdb")),
                                         testutil::EveryKindQuestions(30, QStringLiteral("Other"), 7, 5), options));
        ScanPlan foreignPlan;
        foreignPlan.papers = {{238, 30}};
        foreignPlan.seed = 5;
        QList<GeneratedPage> foreign;
        ASSERT_TRUE(test::generateScans(other, foreignPlan, foreign));
        QList<GeneratedPage> stack = pages;
        stack.insert(3, foreign.first());
        scanPath = dir->filePath(QStringLiteral("scans.pdf"));
        ASSERT_TRUE(test::writeScanPdf(stack, scanPath));
        foreignPage = 4;

        annotated = dir->filePath(QStringLiteral("annotated"));
        run = runCli({QStringLiteral("scan"), testPath, scanPath, QStringLiteral("--json"), QStringLiteral("--csv"),
                      dir->filePath(QStringLiteral("students.csv")), QStringLiteral("--items"),
                      dir->filePath(QStringLiteral("items.csv")), QStringLiteral("--annotate"), annotated},
                     kProctor);
        results = QJsonDocument::fromJson(run.out).object();
    }

    static void TearDownTestSuite()
    {
        state.reset();
        dir.reset();
        pages.clear();
    }

    static QList<KeyEntry> keyOf(const QString &serialText)
    {
        qint16 seed = 0;
        qint16 count = 0;
        EXPECT_TRUE(ParseSerial(serialText, seed, count));
        QList<KeyEntry> key;
        EXPECT_TRUE(buildKeyEntries(*state, seed, count, key));
        return key;
    }

    // What was filled in at each position of paper serialText, over its pages.
    static std::map<int, test::PlantedPosition> plantedOf(const QString &serialText, QString &student)
    {
        std::map<int, test::PlantedPosition> planted;
        for (const GeneratedPage &page : pages) {
            if (serialText != velmora::serialText(page.serial.seed, page.serial.count))
                continue;
            student = page.student;
            for (const test::PlantedPosition &position : page.positions)
                planted[position.position] = position;
        }
        return planted;
    }

    static void gradesEveryStudentAndListsExactlyThePlantedDoubts();
    static void aSheetOfAnotherTestIsUnread();
    static void writesTheCsvFilesAndAnAnnotatedImageOfEverySheetPage();

    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline std::unique_ptr<AppState> state;
    static inline QString testPath;
    static inline QString scanPath;
    static inline QString annotated;
    static inline int foreignPage = 0;
    static inline QList<GeneratedPage> pages;
    static inline CliRun run;
    static inline QJsonObject results;
};

void CliScan::gradesEveryStudentAndListsExactlyThePlantedDoubts()
{
    ASSERT_EQ(run.exitCode, 1) << qPrintable(run.err);
    EXPECT_EQ(results.value(QStringLiteral("test")).toString(), QStringLiteral("Sample test"));
    const QJsonArray sheets = results.value(QStringLiteral("sheets")).toArray();
    ASSERT_EQ(sheets.size(), 5);
    int plantedDoubts = 0;
    for (const QJsonValue &value : sheets) {
        const QJsonObject sheet = value.toObject();
        const QString serial = sheet.value(QStringLiteral("serial")).toString();
        SCOPED_TRACE(serial.toStdString());
        QString student;
        const std::map<int, test::PlantedPosition> planted = plantedOf(serial, student);
        ASSERT_FALSE(planted.empty());
        EXPECT_EQ(sheet.value(QStringLiteral("student")).toString(), student);
        const QList<KeyEntry> key = keyOf(serial);
        EXPECT_EQ(sheet.value(QStringLiteral("out_of")).toInt(), key.size());

        const QJsonArray answers = sheet.value(QStringLiteral("answers")).toArray();
        ASSERT_EQ(answers.size(), key.size());
        QStringList flagged;
        QString typed; // the answers as `grade` takes them: letters, "-" for the rest
        int writeInsRight = 0;
        for (qsizetype i = 0; i < key.size(); ++i) {
            const QJsonObject answer = answers[i].toObject();
            const KeyEntry &entry = key[i];
            const test::PlantedPosition &filled = planted.at(entry.position);
            const QString status = answer.value(QStringLiteral("status")).toString();
            const QString marked = answer.value(QStringLiteral("marked")).toString();
            SCOPED_TRACE(testing::Message() << "position " << entry.position << " status " << status.toStdString());
            EXPECT_EQ(answer.value(QStringLiteral("position")).toInt(), entry.position);
            EXPECT_EQ(answer.value(QStringLiteral("number")).toInt(), entry.number);
            const bool isFlagged = status == QLatin1String("multiple") || status == QLatin1String("doubtful");
            if (filled.expect == Expect::Review) {
                EXPECT_TRUE(isFlagged);
                ++plantedDoubts;
            } else if (filled.expect == Expect::Answer) {
                EXPECT_FALSE(isFlagged);
            }
            if (isFlagged) {
                flagged << QStringLiteral("Position %1 (question %2): ").arg(entry.position).arg(entry.number);
                typed += QLatin1Char('-');
                continue;
            }
            EXPECT_EQ(marked, markOf(entry.kind, filled.value));
            EXPECT_EQ(status, filled.value ? QStringLiteral("ok") : QStringLiteral("blank"));
            if (entry.kind == QuestionKind::WriteIn) {
                typed += QLatin1Char('-');
                writeInsRight += filled.value == 1 ? 1 : 0;
            } else {
                typed += filled.value ? markOf(entry.kind, filled.value) : QStringLiteral("-");
            }
        }
        // The review list holds the flagged positions and nothing else.
        const QJsonArray review = sheet.value(QStringLiteral("review")).toArray();
        ASSERT_EQ(review.size(), flagged.size());
        for (qsizetype i = 0; i < review.size(); ++i)
            EXPECT_TRUE(review[i].toString().startsWith(flagged[i])) << qPrintable(review[i].toString());

        // `grade` scores the letters filled in alike and gives the same key.
        const CliRun graded =
            runCli({QStringLiteral("grade"), testPath, serial, typed, QStringLiteral("--json")}, kProctor);
        ASSERT_EQ(graded.exitCode, 0) << qPrintable(graded.err);
        const QJsonObject grade = QJsonDocument::fromJson(graded.out).object();
        EXPECT_EQ(sheet.value(QStringLiteral("score")).toInt(),
                  grade.value(QStringLiteral("right")).toInt() + writeInsRight);
        const QJsonArray positions = grade.value(QStringLiteral("positions")).toArray();
        ASSERT_EQ(positions.size(), answers.size());
        for (qsizetype i = 0; i < positions.size(); ++i) {
            const QJsonObject position = positions[i].toObject();
            EXPECT_EQ(position.value(QStringLiteral("number")), answers[i].toObject().value(QStringLiteral("number")));
            if (position.contains(QStringLiteral("correct"))) {
                EXPECT_EQ(position.value(QStringLiteral("correct")),
                          answers[i].toObject().value(QStringLiteral("correct")));
            }
        }
    }
    EXPECT_GT(plantedDoubts, 0);
}

void CliScan::aSheetOfAnotherTestIsUnread()
{
    const QJsonArray unread = results.value(QStringLiteral("unread")).toArray();
    ASSERT_EQ(unread.size(), 1);
    const QJsonObject page = unread[0].toObject();
    EXPECT_EQ(page.value(QStringLiteral("source")).toString(), scanPath);
    EXPECT_EQ(page.value(QStringLiteral("page")).toInt(), foreignPage);
    EXPECT_TRUE(page.value(QStringLiteral("reason")).toString().contains(QStringLiteral("another test")));
}

void CliScan::writesTheCsvFilesAndAnAnnotatedImageOfEverySheetPage()
{
    const QList<QByteArray> students =
        testutil::ReadFileBytes(dir->filePath(QStringLiteral("students.csv"))).split('\n');
    EXPECT_EQ(students.first(), QByteArray("source,page,serial,student,score,out_of,review\r"));
    // header, sheets, the unread page of another test, nothing after the last line break
    ASSERT_EQ(students.size(), 1 + 5 + 1 + 1);
    const auto unreadRows = std::count_if(students.cbegin(), students.cend(),
                                          [](const QByteArray &row) { return row.contains("another test"); });
    EXPECT_EQ(unreadRows, 1);

    const QByteArray items = testutil::ReadFileBytes(dir->filePath(QStringLiteral("items.csv")));
    EXPECT_TRUE(items.startsWith("number,seen,answered,right,difficulty,discrimination,"));
    EXPECT_EQ(items.count('\n'), 1 + results.value(QStringLiteral("items")).toArray().size());

    const QStringList images = QDir(annotated).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(images.size(), pages.size());
    for (const QString &name : images) {
        const QImage image(QDir(annotated).filePath(name));
        EXPECT_FALSE(image.isNull()) << qPrintable(name);
        EXPECT_FALSE(image.isGrayscale()) << qPrintable(name); // rings in colour
    }
}

// One test, so that the class set is made and read once for all its checks.
TEST_F(CliScan, GradesAShuffledClassSetAsFilledIn)
{
    {
        SCOPED_TRACE("grades");
        gradesEveryStudentAndListsExactlyThePlantedDoubts();
    }
    {
        SCOPED_TRACE("unread");
        aSheetOfAnotherTestIsUnread();
    }
    {
        SCOPED_TRACE("files");
        writesTheCsvFilesAndAnAnnotatedImageOfEverySheetPage();
    }
}

TEST(CliScanExit, ZeroOnlyWhenNothingIsLeftToReview)
{
    QTemporaryDir dir;
    AppState state;
    const QString testPath = dir.filePath(QStringLiteral("small.qdb"));
    ASSERT_TRUE(testutil::CreateTest(state, testPath, testutil::EveryKindQuestions(20, QStringLiteral("Small"), 7, 5)));

    // One clean sheet, nothing planted: read whole, exit 0, a readable table.
    ScanPlan plan;
    plan.papers = {{501, 12}};
    plan.seed = 8;
    plan.distort = false;
    plan.turnedShare = 0;
    plan.checkShare = plan.erasureShare = plan.faintAloneShare = plan.doubleShare = 0;
    QList<GeneratedPage> clean;
    ASSERT_TRUE(test::generateScans(state, plan, clean));
    const QString path = dir.filePath(QStringLiteral("clean.png"));
    ASSERT_TRUE(clean.first().image.save(path));
    const CliRun table = runCli({QStringLiteral("scan"), testPath, path}, kProctor);
    EXPECT_EQ(table.exitCode, 0) << qPrintable(table.err);
    const QString text = QString::fromUtf8(table.out);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Sample test\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("501-12"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(clean.first().student)) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("For review"))) << qPrintable(text);

    // A file that is no scan is listed as unread: exit 1.
    const QString notAScan = dir.filePath(QStringLiteral("notes.png"));
    ASSERT_TRUE(testutil::WriteFileBytes(notAScan, "not an image"));
    const CliRun unread = runCli({QStringLiteral("scan"), testPath, path, notAScan, QStringLiteral("--json")}, kAdmin);
    EXPECT_EQ(unread.exitCode, 1) << qPrintable(unread.err);
    EXPECT_EQ(QJsonDocument::fromJson(unread.out).object().value(QStringLiteral("unread")).toArray().size(), 1);

    // A wrong password: access refused, nothing read.
    const CliRun refused = runCli({QStringLiteral("scan"), testPath, path, QStringLiteral("--json")}, "guess");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.out.isEmpty());
}

QString pdfText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000))
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A class set printed from a class list: one named paper and sheet per
// student in list order, the number in the sheet's code; graded with a list
// the results carry names, a number not on the list is for review and a
// student without a sheet is absent.
TEST(CliClassList, NamedClassSetPrintedAndGradedWithTheList)
{
    QTemporaryDir dir;
    AppState state;
    const QString testPath = dir.filePath(QStringLiteral("class.qdb"));
    ASSERT_TRUE(testutil::CreateTest(state, testPath, testutil::EveryKindQuestions(20, QStringLiteral("Small"), 7, 5)));

    // Windows-1252, semicolons, the name column first.
    const QString listPath = dir.filePath(QStringLiteral("class.csv"));
    writeFile(listPath, "Name;Student number;Class\nZo\xeb Byron;0042017;3b\nBen Roux;51;3b\nCleo Tan;7;3b\n");
    const QString zoe = QString::fromUtf8("Zo\u00eb Byron");

    // Papers alone, then with their sheets.
    const QString papersPdf = dir.filePath(QStringLiteral("papers.pdf"));
    const CliRun papers = runCli({QStringLiteral("paper"), testPath, QStringLiteral("--count"), QStringLiteral("6"),
                                  QStringLiteral("--class-list"), listPath, QStringLiteral("-o"), papersPdf},
                                 kAdmin);
    ASSERT_EQ(papers.exitCode, 0) << qPrintable(papers.err);
    const QString setPdf = dir.filePath(QStringLiteral("set.pdf"));
    const CliRun printed = runCli({QStringLiteral("paper"), testPath, QStringLiteral("--count"), QStringLiteral("6"),
                                   QStringLiteral("--class-list"), listPath, QStringLiteral("--with-sheets"),
                                   QStringLiteral("-o"), setPdf},
                                  kAdmin);
    ASSERT_EQ(printed.exitCode, 0) << qPrintable(printed.err);
    const QStringList lines = QString::fromUtf8(printed.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << printed.out.constData();
    QList<Serial> serials;
    for (const QString &line : lines) {
        Serial serial;
        ASSERT_TRUE(ParseSerial(line.section(QLatin1Char(' '), 0, 0), serial.seed, serial.count)) << qPrintable(line);
        serials << serial;
    }
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" 0042017 ") + zoe)) << qPrintable(lines[0]);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" 51 Ben Roux"))) << qPrintable(lines[1]);

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    for (const QString &pdf : {papersPdf, setPdf}) {
        const QString text = pdfText(pdf);
        const qsizetype first = text.indexOf(QStringLiteral("Name: ") + zoe + QStringLiteral(" (0042017)"));
        const qsizetype second = text.indexOf(QStringLiteral("Name: Ben Roux (51)"));
        const qsizetype third = text.indexOf(QStringLiteral("Name: Cleo Tan (7)"));
        EXPECT_TRUE(first >= 0 && first < second && second < third) << qPrintable(text);
        // The sheets name the student too, with the number instead of a grid.
        if (pdf == setPdf) {
            EXPECT_TRUE(text.contains(QStringLiteral("Student number: 0042017"))) << qPrintable(text);
            EXPECT_EQ(text.count(QStringLiteral("Student number")), 3);
        }
    }

    // The sheets of the first two students scanned; graded with a list that
    // has the first, not the second, and a student who handed in nothing.
    ScanPlan plan;
    plan.papers = serials.mid(0, 2);
    ClassList printedList;
    ASSERT_TRUE(readClassList(listPath, printedList));
    plan.students = printedList.students.mid(0, 2);
    plan.seed = 19;
    plan.distort = false;
    plan.turnedShare = 0;
    plan.checkShare = plan.erasureShare = plan.faintAloneShare = plan.doubleShare = 0;
    QList<GeneratedPage> scanned;
    ASSERT_TRUE(test::generateScans(state, plan, scanned));
    const QString scanPath = dir.filePath(QStringLiteral("scans.pdf"));
    ASSERT_TRUE(test::writeScanPdf(scanned, scanPath));
    const QString gradingList = dir.filePath(QStringLiteral("grading.csv"));
    writeFile(gradingList, "number,name\n9,Dan Ode\n0042017,Zo\xc3\xab Byron\n");

    // Without a list: the number from the code, no names.
    const CliRun plain = runCli({QStringLiteral("scan"), testPath, scanPath, QStringLiteral("--json")}, kProctor);
    const QJsonObject plainResults = QJsonDocument::fromJson(plain.out).object();
    ASSERT_EQ(plainResults[QStringLiteral("sheets")].toArray().size(), 2) << plain.out.constData();
    const QJsonObject plainFirst = plainResults[QStringLiteral("sheets")].toArray()[0].toObject();
    EXPECT_EQ(plainFirst[QStringLiteral("student")].toString(), QStringLiteral("0042017"));
    EXPECT_FALSE(plainFirst.contains(QStringLiteral("name")));
    EXPECT_FALSE(plainResults.contains(QStringLiteral("absent")));

    const QString csvPath = dir.filePath(QStringLiteral("students.csv"));
    const CliRun graded = runCli({QStringLiteral("scan"), testPath, scanPath, QStringLiteral("--json"),
                                  QStringLiteral("--class-list"), gradingList, QStringLiteral("--csv"), csvPath},
                                 kProctor);
    EXPECT_EQ(graded.exitCode, 1) << qPrintable(graded.err); // a number to review
    const QJsonObject results = QJsonDocument::fromJson(graded.out).object();
    const QJsonArray sheets = results[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(sheets.size(), 2) << graded.out.constData();
    const QJsonObject zoeSheet = sheets[0].toObject();
    const QJsonObject benSheet = sheets[1].toObject();
    EXPECT_EQ(zoeSheet[QStringLiteral("student")].toString(), QStringLiteral("0042017"));
    EXPECT_EQ(zoeSheet[QStringLiteral("name")].toString(), zoe);
    EXPECT_TRUE(zoeSheet[QStringLiteral("review")].toArray().isEmpty());
    EXPECT_EQ(benSheet[QStringLiteral("student")].toString(), QStringLiteral("51"));
    EXPECT_EQ(benSheet[QStringLiteral("name")].toString(), QString());
    EXPECT_EQ(benSheet[QStringLiteral("review")].toArray(),
              QJsonArray{QStringLiteral("Student number 51 is not on the class list")});
    const QJsonArray absent = results[QStringLiteral("absent")].toArray();
    ASSERT_EQ(absent.size(), 1);
    EXPECT_EQ(absent[0].toObject()[QStringLiteral("student")].toString(), QStringLiteral("9"));
    EXPECT_EQ(absent[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Dan Ode"));

    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], QStringLiteral("source,page,serial,student,name,score,out_of,review"));
    EXPECT_TRUE(rows[1].contains(QStringLiteral(",0042017,") + zoe + QLatin1Char(','))) << qPrintable(rows[1]);
    EXPECT_EQ(rows[3], QStringLiteral(",,,9,Dan Ode,,,Absent"));

    // A list with a repeated number is refused, naming the line.
    const QString badList = dir.filePath(QStringLiteral("bad.csv"));
    writeFile(badList, "number,name\n5,Ada\n5,Ben\n");
    const CliRun refused = runCli({QStringLiteral("scan"), testPath, scanPath, QStringLiteral("--class-list"), badList},
                                  kProctor);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("line 3: the student number 5 is already on line 2")))
        << qPrintable(refused.err);
}

// scan --return, --grades and --grades-moodle: a PDF per student named by the
// class list (a number not on it by number and serial), all of them in one in
// list order, the absent student left out, and the grades in the same order.
TEST(CliReturn, GradedSheetsAndGradesGoBackInClassListOrder)
{
    QTemporaryDir dir;
    AppState state;
    const QString testPath = dir.filePath(QStringLiteral("class.qdb"));
    ASSERT_TRUE(testutil::CreateTest(state, testPath, testutil::EveryKindQuestions(20, QStringLiteral("Small"), 7, 5)));
    const QString listPath = dir.filePath(QStringLiteral("class.csv"));
    writeFile(listPath, "number,name\n0042017,\"Byron, Zo\xc3\xab\"\n9,Dan Ode\n51,Ben Roux\n");
    ClassList list;
    ASSERT_TRUE(readClassList(listPath, list));

    // Scanned in another order than the list's, with a student not on it.
    ClassStudent stranger;
    stranger.number = QStringLiteral("77");
    ScanPlan plan;
    plan.papers = {{503, 12}, {501, 12}, {502, 12}};
    plan.students = {stranger, list.students[2], list.students[0]};
    plan.seed = 23;
    plan.distort = false;
    plan.turnedShare = 0;
    plan.checkShare = plan.erasureShare = plan.faintAloneShare = plan.doubleShare = 0;
    QList<GeneratedPage> scanned;
    ASSERT_TRUE(test::generateScans(state, plan, scanned));
    const QString scanPath = dir.filePath(QStringLiteral("scans.pdf"));
    ASSERT_TRUE(test::writeScanPdf(scanned, scanPath));

    const QString back = dir.filePath(QStringLiteral("back"));
    const QString grades = dir.filePath(QStringLiteral("grades.csv"));
    const QString moodle = dir.filePath(QStringLiteral("moodle.csv"));
    const CliRun run = runCli({QStringLiteral("scan"), testPath, scanPath, QStringLiteral("--class-list"), listPath,
                               QStringLiteral("--return"), back, QStringLiteral("--grades"), grades,
                               QStringLiteral("--grades-moodle"), moodle},
                              kProctor);
    EXPECT_EQ(run.exitCode, 1) << qPrintable(run.err); // 77 is not on the list
    // The absent student is in the table, and in no file.
    EXPECT_TRUE(QString::fromUtf8(run.out).contains(QStringLiteral("Absent (on the class list, no sheet):\n  9 Dan Ode")))
        << run.out.constData();

    const QString zoeFile = QString::fromUtf8("Byron, Zo\u00eb 0042017.pdf");
    EXPECT_EQ(QDir(back).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("77 503-12.pdf"), QStringLiteral("All graded sheets.pdf"),
                           QStringLiteral("Ben Roux 51.pdf"), zoeFile}));

    // Scores as the JSON gives them, by serial.
    const CliRun json = runCli({QStringLiteral("scan"), testPath, scanPath, QStringLiteral("--json")}, kProctor);
    std::map<QString, int> scores;
    for (const QJsonValue &sheet : QJsonDocument::fromJson(json.out).object()[QStringLiteral("sheets")].toArray())
        scores[sheet[QStringLiteral("serial")].toString()] = sheet[QStringLiteral("score")].toInt();
    ASSERT_EQ(scores.size(), 3u) << json.out.constData();
    const auto percent = [&](const char *serial) {
        return QByteArray::number(std::round(1000.0 * scores[QLatin1String(serial)] / 12) / 10, 'f', 1);
    };
    const auto score = [&](const char *serial) { return QByteArray::number(scores[QLatin1String(serial)]); };
    EXPECT_EQ(testutil::ReadFileBytes(grades),
              "Student number,Name,Score,Out of,Percent\r\n"
              "0042017,\"Byron, Zo\xc3\xab\"," + score("502-12") + ",12," + percent("502-12") + "\r\n"
              "51,Ben Roux," + score("501-12") + ",12," + percent("501-12") + "\r\n"
              "77,," + score("503-12") + ",12," + percent("503-12") + "\r\n");
    EXPECT_EQ(testutil::ReadFileBytes(moodle), "ID number,Grade\r\n"
                                               "0042017," + percent("502-12") + "\r\n"
                                               "51," + percent("501-12") + "\r\n"
                                               "77," + percent("503-12") + "\r\n");

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString all = pdfText(QDir(back).filePath(QStringLiteral("All graded sheets.pdf")));
    const qsizetype zoe = all.indexOf(QString::fromUtf8("Byron, Zo\u00eb (0042017)"));
    const qsizetype ben = all.indexOf(QStringLiteral("Ben Roux (51)"));
    const qsizetype other = all.indexOf(QStringLiteral("Student 77"));
    EXPECT_TRUE(zoe >= 0 && zoe < ben && ben < other) << qPrintable(all);
    EXPECT_FALSE(all.contains(QStringLiteral("Dan Ode")));
    const QString benText = pdfText(QDir(back).filePath(QStringLiteral("Ben Roux 51.pdf")));
    EXPECT_TRUE(benText.contains(QStringLiteral("Score %1 of 12").arg(scores[QStringLiteral("501-12")])))
        << qPrintable(benText);
    EXPECT_TRUE(benText.contains(QStringLiteral("12. Question"))) << qPrintable(benText);
}

} // namespace
} // namespace velmora
