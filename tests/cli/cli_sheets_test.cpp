#include "clirunner.h"
#include "database/testfile.h"
#include "tests/support/testutil.h"

#include <QRegularExpression>

using namespace velmora::clitest;

namespace {

const QString kInvalidSerial =
    QStringLiteral("The serial number is invalid. Be sure to include the dash. \nExample: 238-40\n");
const QString kCountTooHigh =
    QStringLiteral("The number of questions to score exceeds the number of questions in the question database.  "
                   "Check the number after the dash in the serial number for accuracy.\n");

// A test of 130 short multiple-choice and True/False questions.
class CliSheets : public CliTest
{
protected:
    void SetUp() override
    {
        QList<velmora::QuestionRecord> questions;
        for (int n = 1; n <= 130; ++n) {
            const QString text = QStringLiteral("Question %1?").arg(n);
            if (n % 4 == 0)
                questions << velmora::testutil::TrueFalse(text, true);
            else
                questions << velmora::testutil::MultipleChoice(text, QStringLiteral("Right"), QStringLiteral("W1"),
                                                               QStringLiteral("W2"), QStringLiteral("W3"));
        }
        velmora::testutil::TestOptions options;
        options.adminPassword = QString::fromLatin1(kAdminPassword);
        options.proctorPassword = QString::fromLatin1(kProctorPassword);
        options.testName = QStringLiteral("Physics quiz");
        m_file = path(QStringLiteral("physics.QDB"));
        velmora::AppState made;
        ASSERT_TRUE(velmora::testutil::CreateTest(made, m_file, questions, options));
        ASSERT_TRUE(velmora::closeTestFile(made));
    }

    // Per page: "sheet S k/n" for page k of n of the sheet of serial S, or
    // "paper S" for the first page of paper S.
    static QStringList PageKinds(const QStringList &pages)
    {
        static const QRegularExpression serial(QStringLiteral("Serial #: (\\d+-\\d+)"));
        static const QRegularExpression sheet(QStringLiteral("Page (\\d+) of (\\d+)"));
        QStringList kinds;
        for (const QString &page : pages) {
            const QString named = serial.match(page).captured(1);
            if (const QRegularExpressionMatch m = sheet.match(page); m.hasMatch())
                kinds << QStringLiteral("sheet %1 %2/%3").arg(named, m.captured(1), m.captured(2));
            else
                kinds << QStringLiteral("paper %1").arg(named);
        }
        return kinds;
    }

    QString m_file;
};

TEST_F(CliSheets, SheetsOfALongAndAShortPaper)
{
    const QString pdf = path(QStringLiteral("sheets.pdf"));
    const CliResult result = runProctor({QStringLiteral("sheets"), m_file, QStringLiteral("4711-130"),
                                         QStringLiteral("12-5"), QStringLiteral("-o"), pdf});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("4711-130\n12-5\n"));

    const QStringList pages = PdfPages(pdf);
    EXPECT_EQ(PageKinds(pages), (QStringList{QStringLiteral("sheet 4711-130 1/2"), QStringLiteral("sheet 4711-130 2/2"),
                                             QStringLiteral("sheet 12-5 1/1")}));
    for (const QString &page : pages) {
        for (const QString &text : {QStringLiteral("Physics quiz"), QStringLiteral("Name:"),
                                    QStringLiteral("Student number"), QStringLiteral("erase it completely")})
            EXPECT_TRUE(page.contains(text)) << text.toStdString() << " missing on\n" << page.toStdString();
    }
    // The second page goes on with position 101 and ends with 130.
    ASSERT_EQ(pages.size(), 3);
    static const QRegularExpression number(QStringLiteral("(?:^|\\s)(\\d{1,3})\\s+a\\s"));
    QList<int> positions;
    for (auto it = number.globalMatch(pages[1]); it.hasNext();)
        positions << it.next().captured(1).toInt();
    std::sort(positions.begin(), positions.end());
    ASSERT_FALSE(positions.isEmpty()) << pages[1].toStdString();
    EXPECT_EQ(positions.first(), 101);
    EXPECT_EQ(positions.last(), 130);
}

TEST_F(CliSheets, WithoutStudentNumber)
{
    const QString pdf = path(QStringLiteral("nodigits.pdf"));
    const CliResult result =
        runAdmin({QStringLiteral("sheets"), m_file, QStringLiteral("3-20"), QStringLiteral("--student-digits"),
                  QStringLiteral("0"), QStringLiteral("-o"), pdf});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Name:")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Student number")));
}

TEST_F(CliSheets, PaperWithSheetsPutsEachSheetAfterItsPaper)
{
    const QString pdf = path(QStringLiteral("classset.pdf"));
    const CliResult result = runAdmin({QStringLiteral("paper"), m_file, QStringLiteral("--count"), QStringLiteral("3"),
                                       QStringLiteral("--copies"), QStringLiteral("3"), QStringLiteral("--with-sheets"),
                                       QStringLiteral("-o"), pdf});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList serials = result.out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(serials.size(), 3) << result.out.toStdString();
    QStringList expected;
    for (const QString &serial : serials)
        expected << QStringLiteral("paper ") + serial << QStringLiteral("sheet %1 1/1").arg(serial);
    EXPECT_EQ(PageKinds(PdfPages(pdf)), expected);

    // The same papers without sheets are the paper pages alone.
    const QString plain = path(QStringLiteral("plain.pdf"));
    ASSERT_EQ(runProctor({QStringLiteral("paper"), m_file, serials[1], QStringLiteral("-o"), plain}).exitCode, 0);
    EXPECT_EQ(PageKinds(PdfPages(plain)), QStringList{QStringLiteral("paper ") + serials[1]});
}

TEST_F(CliSheets, RefusalsLeaveTheOutputAlone)
{
    struct Case
    {
        QStringList args; // after the test file
        QString error;
        int exitCode;
    };
    const QString digitsMessage = QStringLiteral("The student number has 0 to 10 digits.\n");
    const QList<Case> cases = {
        {{QStringLiteral("sheets"), QStringLiteral("238")}, kInvalidSerial, 1},
        {{QStringLiteral("sheets"), QStringLiteral("12-5"), QStringLiteral("238-0")}, kInvalidSerial, 1},
        {{QStringLiteral("sheets"), QStringLiteral("238-131")}, kCountTooHigh, 1},
        {{QStringLiteral("sheets"), QStringLiteral("238-5"), QStringLiteral("--student-digits"), QStringLiteral("11")},
         digitsMessage,
         1},
        {{QStringLiteral("sheets"), QStringLiteral("238-5"), QStringLiteral("--student-digits"), QStringLiteral("x")},
         digitsMessage,
         1},
        {{QStringLiteral("paper"), QStringLiteral("238-5"), QStringLiteral("--with-sheets"),
          QStringLiteral("--student-digits"), QStringLiteral("-1")},
         digitsMessage,
         1},
        {{QStringLiteral("paper"), QStringLiteral("238-5"), QStringLiteral("--student-digits"), QStringLiteral("4")},
         QStringLiteral("--student-digits sets the answer sheets; add --with-sheets.\n"),
         1},
    };
    const QString out = path(QStringLiteral("out.pdf"));
    for (const Case &c : cases) {
        WriteBytes(out, "old");
        QStringList args = c.args;
        args.insert(1, m_file);
        args << QStringLiteral("-o") << out;
        const CliResult result = runProctor(args);
        EXPECT_EQ(result.exitCode, c.exitCode) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(result.err, c.error) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(ReadBytes(out), "old");
    }

    // A wrong password is refused like key's.
    WriteBytes(out, "old");
    const CliResult refused =
        runWith("not-a-password", {QStringLiteral("sheets"), m_file, QStringLiteral("1-1"), QStringLiteral("-o"), out});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(ReadBytes(out), "old");
}

} // namespace
