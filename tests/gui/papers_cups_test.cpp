// Prints a paper through the program's Print Test path on the computer's
// default printer and reads the result back. The default printer is the queue
// of a CUPS scheduler that the test runs from a temporary folder, which writes
// each job unchanged as a PDF file; the system's print service is left alone.
// Needs the CUPS scheduler and tools (scripts/deps.sh test); skipped only when
// VELMORA_NO_PRINTER is set.

#include "cups_scheduler.h"
#include "papers/gui/papercommands.h"
#include "papers/serial.h"
#include "papers_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

using namespace velmora;
using namespace velmora::test;

namespace {

// PDF files below root written at or after since.
QStringList NewPdfs(const QString &root, const QDateTime &since)
{
    QStringList found;
    QDirIterator it(root, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.lastModified() >= since && info.size() > 0)
            found << info.filePath();
    }
    return found;
}

QString PdfText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000))
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The lines of a text with their blanks evened out.
QStringList NormalisedLines(const QString &text)
{
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.simplified();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

class CupsTest : public PapersTest
{
protected:
    void SetUp() override
    {
        PapersTest::SetUp();
        setPaperDestination(nullptr); // the real default printer
        if (qEnvironmentVariableIsSet("VELMORA_NO_PRINTER"))
            GTEST_SKIP() << "VELMORA_NO_PRINTER is set";
        const Status started = cups.start(queue);
        ASSERT_TRUE(started) << started.message().toStdString();
    }

    const QString queue = QStringLiteral("Velmora_PDF");
    PrivateCupsScheduler cups;
};

TEST_F(CupsTest, PrintsAPaperOnTheDefaultPrinter)
{
    ASSERT_EQ(QPrinterInfo::defaultPrinter().printerName(), queue);

    // A name of its own, so the paper is told apart from other print jobs.
    const QString name = QStringLiteral("Paper check %1").arg(QRandomGenerator::global()->bounded(100000, 999999));
    testutil::TestOptions options;
    options.testName = name;
    load(createTest(testutil::MixedQuestions(12), options), STAT_ADMIN);

    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    onPrintDialog([](FrmPrintTest &d) {
        d.txtPrintNum->setText(QStringLiteral("6"));
        d.btnPrint->click();
    });
    runPrintTest(main);
    ASSERT_TRUE(Dialogs::shown().isEmpty()) << Dialogs::shownTexts().join(" | ").toStdString();
    EXPECT_EQ(appState().recHeader.nLastPrintNum, 6);

    // Wait for the PDF queue to write the job.
    QString text;
    QString pdf;
    QElapsedTimer waited;
    waited.start();
    while (text.isEmpty() && waited.elapsed() < 90000) {
        for (const QString &candidate : NewPdfs(cups.jobsDir(), started)) {
            const QString content = PdfText(candidate);
            if (content.contains(name)) {
                text = content;
                pdf = candidate;
            }
        }
        if (text.isEmpty())
            QThread::msleep(500);
    }
    ASSERT_FALSE(text.isEmpty()) << "no printed paper titled \"" << name.toStdString() << "\" below "
                                 << cups.jobsDir().toStdString() << "\n"
                                 << cups.errorLog().toStdString();

    const QRegularExpressionMatch serial = QRegularExpression(QStringLiteral("Serial #: (\\d+)-(\\d+)")).match(text);
    ASSERT_TRUE(serial.hasMatch()) << text.toStdString();
    EXPECT_EQ(serial.captured(2), QStringLiteral("6"));

    // The same paper drawn again names the questions and choices that must
    // appear, in this order: each question by its number and first words
    // (the printer's font wraps differently from the recording surface), each
    // choice by its letter and text.
    RecordingSurface expected;
    ASSERT_TRUE(printPaper(appState(), expected, qint16(serial.captured(1).toInt()), 6));
    QStringList wanted;
    const auto &ops = expected.ops();
    for (qsizetype i = 0; i < ops.size(); ++i) {
        if (ops[i].kind != RecordingSurface::OpKind::Text)
            continue;
        if (ops[i].x == 50 && papertest::NumberInQuestion(ops[i].text) > 0)
            wanted << ops[i].text.section(QLatin1Char(' '), 0, 3);
        else if (ops[i].x == 75 && i + 1 < ops.size())
            wanted << ops[i].text + QLatin1Char(' ') + ops[i + 1].text;
    }
    ASSERT_EQ(wanted.filter(QRegularExpression(QStringLiteral("^\\d+\\. Question"))).size(), 6);

    const QStringList printed = NormalisedLines(text);
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_EQ(printed.first(), name);
    EXPECT_EQ(printed.value(1), QStringLiteral("Serial #: ") + serial.captured(0).mid(10));
    qsizetype at = 0;
    for (const QString &start : wanted) {
        qsizetype found = -1;
        for (qsizetype i = at; i < printed.size() && found < 0; ++i) {
            if (printed[i] == start || printed[i].startsWith(start + QLatin1Char(' ')))
                found = i;
        }
        EXPECT_GE(found, 0) << "missing or out of order: " << start.toStdString();
        if (found >= 0)
            at = found + 1;
    }
    const QString screenshots = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    if (!screenshots.isEmpty()) {
        QDir().mkpath(screenshots);
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"),
                           QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                           QStringLiteral("-singlefile"), pdf,
                           QDir(screenshots).filePath(QStringLiteral("papers_printed_page1"))});
    }
}

} // namespace
