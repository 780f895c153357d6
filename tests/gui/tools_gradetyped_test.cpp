#include "base/csvtext.h"
#include "sheets/gui/frmgradetyped.h"
#include "sheets/gui/reportcharts.h"
#include "tests/gui/tools_fixture.h"
#include "tests/support/testutil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QTableWidget>

using namespace velmora;
using namespace velmora::test;

namespace {

struct TypedRow
{
    QString student;
    QString serial;
    QString answers;
};

class GradeTypedTest : public ToolsTest
{
protected:
    QString makeTest(const testutil::TestOptions &options = {})
    {
        const QString path = tempPath(QStringLiteral("typed.qdb"));
        AppState made;
        EXPECT_TRUE(testutil::CreateTest(made, path, testutil::MixedQuestions(12), options));
        return path;
    }

    // Types a row's cells as the proctor does, cell by cell.
    static void typeRow(FrmGradeTyped &w, int row, const TypedRow &typed)
    {
        w.tblPapers->item(row, FrmGradeTyped::ColStudent)->setText(typed.student);
        w.tblPapers->item(row, FrmGradeTyped::ColSerial)->setText(typed.serial);
        w.tblPapers->item(row, FrmGradeTyped::ColAnswers)->setText(typed.answers);
    }

    static QString cell(const QTableWidget *table, int row, int column)
    {
        const QTableWidgetItem *item = table->item(row, column);
        return item != nullptr ? item->text() : QString();
    }

    // The window driven by steps once shown; closed after.
    static void onWindow(const std::function<void(FrmGradeTyped &)> &steps)
    {
        whenModal([steps](QWidget *modal) {
            auto *window = qobject_cast<FrmGradeTyped *>(modal);
            if (window == nullptr) {
                ADD_FAILURE() << "the typing window is not shown";
                modal->close();
                return;
            }
            steps(*window);
            window->btnClose->click();
        });
    }
};

// From the Tools menu with the Proctor password: each typed paper gets the
// score and the per-position results that velmora-cli grade gives for the same
// serial number and answers, a typing mistake gets grade's message (saved
// with its row in the results), and the saved item analysis counts what the command-line grades add up to.
TEST_F(GradeTypedTest, GradesAgreeWithTheCommandLine)
{
    const testutil::TestOptions options;
    const QString test = makeTest(options);
    const QList<TypedRow> rows{
        {QStringLiteral("Ann"), QStringLiteral("238-5"), QStringLiteral("ABABA")},
        {QStringLiteral("Ben"), QStringLiteral("17-5"), QStringLiteral("bbaab")},
        {QStringLiteral("Cem"), QStringLiteral("238-5"), QStringLiteral("BA-BB")},
        {QStringLiteral("Dee"), QStringLiteral("4001-6"), QStringLiteral("AAAAAA")},
        {QStringLiteral("Eve"), QStringLiteral("17-5"), QStringLiteral("AB")},
    };
    const QString results = tempPath(QStringLiteral("results.csv"));
    const QString items = tempPath(QStringLiteral("items.csv"));
    QStringList scores;
    QStringList remarks;
    QList<QStringList> shownPositions; // per row: "position question given correct result"
    chooseTest(test, {options.proctorPassword});
    onWindow([&](FrmGradeTyped &w) {
        for (int row = 0; row < rows.size(); ++row) {
            ASSERT_EQ(w.tblPapers->rowCount(), row + 1) << "a new row waits below the last one typed";
            typeRow(w, row, rows[row]);
        }
        for (int row = 0; row < rows.size(); ++row) {
            scores << cell(w.tblPapers, row, FrmGradeTyped::ColScore);
            remarks << cell(w.tblPapers, row, FrmGradeTyped::ColRemark);
            w.tblPapers->setCurrentCell(row, FrmGradeTyped::ColAnswers);
            QStringList positions;
            for (int i = 0; i < w.tblAnswers->rowCount(); ++i) {
                QStringList fields;
                for (int column = 0; column < w.tblAnswers->columnCount(); ++column)
                    fields << cell(w.tblAnswers, i, column);
                positions << fields.join(QLatin1Char(' '));
            }
            shownPositions << positions;
        }
        Dialogs::setNextFileName(results);
        w.btnSaveResults->click();
        Dialogs::setNextFileName(items);
        w.btnSaveItems->click();
    });
    main->mnuGradeTyped->trigger();

    ASSERT_EQ(scores.size(), rows.size());
    QByteArray expectedResults("source,page,serial,student,score,out_of,review\r\n");
    QMap<int, QPair<int, int>> seenAndRight; // by question number
    for (int row = 0; row < rows.size(); ++row) {
        const TypedRow &typed = rows[row];
        const CliRun run =
            runCli({QStringLiteral("grade"), test, typed.serial, typed.answers, QStringLiteral("--json")},
                   options.proctorPassword);
        if (run.exitCode != 0) {
            EXPECT_EQ(scores[row], QString()) << typed.student.toStdString();
            EXPECT_EQ(remarks[row], QString::fromUtf8(run.err).simplified());
            EXPECT_TRUE(shownPositions[row].isEmpty());
            // Saved too, as typed, with its remark and no score.
            expectedResults += csvRecord({QStringLiteral("typed"), QString::number(row + 1), typed.serial,
                                          typed.student, QString(), QString(), remarks[row]})
                                   .toUtf8();
            EXPECT_FALSE(remarks[row].isEmpty());
            continue;
        }
        const QJsonObject grade = QJsonDocument::fromJson(run.out).object();
        const int right = grade.value(QStringLiteral("right")).toInt();
        const int total = grade.value(QStringLiteral("total")).toInt();
        EXPECT_EQ(scores[row], QStringLiteral("%1/%2").arg(right).arg(total)) << typed.student.toStdString();
        EXPECT_EQ(remarks[row], QString());
        QStringList expectedPositions;
        for (const QJsonValue &value : grade.value(QStringLiteral("positions")).toArray()) {
            const QJsonObject position = value.toObject();
            const int number = position.value(QStringLiteral("number")).toInt();
            const bool isRight = position.value(QStringLiteral("right")).toBool();
            const QString given = position.value(QStringLiteral("given")).toString();
            expectedPositions << QStringLiteral("%1 %2 %3 %4 %5")
                                     .arg(position.value(QStringLiteral("position")).toInt())
                                     .arg(number)
                                     .arg(given.isEmpty() ? QStringLiteral("-") : given,
                                          position.value(QStringLiteral("correct")).toString(),
                                          isRight ? QStringLiteral("right") : QStringLiteral("wrong"));
            ++seenAndRight[number].first;
            seenAndRight[number].second += isRight ? 1 : 0;
        }
        EXPECT_EQ(shownPositions[row], expectedPositions) << typed.student.toStdString();
        expectedResults += QStringLiteral("typed,%1,%2,%3,%4,%5,\r\n")
                               .arg(row + 1)
                               .arg(grade.value(QStringLiteral("serial")).toString(), typed.student)
                               .arg(right)
                               .arg(total)
                               .toUtf8();
    }
    EXPECT_EQ(fileBytes(results), expectedResults);

    // number,seen,answered,right,...: the figures the command-line grades add up to.
    const QList<QByteArray> lines = fileBytes(items).split('\n');
    ASSERT_GT(lines.size(), 1);
    QMap<int, QPair<int, int>> saved;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].trimmed().split(',');
        if (fields.size() > 3)
            saved[fields[0].toInt()] = {fields[1].toInt(), fields[3].toInt()};
    }
    EXPECT_EQ(saved, seenAndRight);
}

// Rows are graded while they are typed: a half-typed row shows nothing, a
// finished one its score, and a changed answer regrades it at once.
TEST_F(GradeTypedTest, RowRegradesAsItIsTyped)
{
    const testutil::TestOptions options;
    const QString test = makeTest(options);
    chooseTest(test, {options.adminPassword});
    onWindow([&](FrmGradeTyped &w) {
        w.tblPapers->item(0, FrmGradeTyped::ColSerial)->setText(QStringLiteral("238-5"));
        EXPECT_EQ(cell(w.tblPapers, 0, FrmGradeTyped::ColScore), QString());
        EXPECT_EQ(cell(w.tblPapers, 0, FrmGradeTyped::ColRemark), QString());
        w.tblPapers->item(0, FrmGradeTyped::ColAnswers)->setText(QStringLiteral("-----"));
        EXPECT_EQ(cell(w.tblPapers, 0, FrmGradeTyped::ColScore), QStringLiteral("0/5"));
        w.tblPapers->item(0, FrmGradeTyped::ColSerial)->setText(QStringLiteral("238"));
        EXPECT_EQ(cell(w.tblPapers, 0, FrmGradeTyped::ColScore), QString());
        EXPECT_TRUE(cell(w.tblPapers, 0, FrmGradeTyped::ColRemark).startsWith(QStringLiteral("The serial number is")));
        EXPECT_TRUE(w.gradedSheets().isEmpty());
    });
    main->mnuGradeTyped->trigger();
    EXPECT_EQ(shownTexts(Dialogs::Kind::Message), QStringList{});
}

// The charts show the papers graded so far (the histogram's bars and the
// questions' marks drawn on the widget), and Save Report writes the PDF
// report of them to the file chosen.
TEST_F(GradeTypedTest, ShowsTheChartsAndSavesTheReport)
{
    const testutil::TestOptions options;
    const QString test = makeTest(options);
    const QString pdf = tempPath(QStringLiteral("report.pdf"));
    const auto inked = [](QWidget *widget) {
        const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
        return dark;
    };
    chooseTest(test, {options.adminPassword});
    onWindow([&](FrmGradeTyped &w) {
        w.resize(720, 720);
        EXPECT_EQ(w.chtReport->stats().sheets, 0);
        EXPECT_EQ(inked(w.chtReport), 0) << "nothing is drawn before a paper is graded";
        const QList<TypedRow> rows{{QStringLiteral("Ann"), QStringLiteral("238-5"), QStringLiteral("ABABA")},
                                   {QStringLiteral("Ben"), QStringLiteral("17-5"), QStringLiteral("bbaab")},
                                   {QStringLiteral("Cem"), QStringLiteral("238-5"), QStringLiteral("BA-BB")}};
        for (int row = 0; row < rows.size(); ++row)
            typeRow(w, row, rows[row]);
        const GradeStats &stats = w.chtReport->stats();
        EXPECT_EQ(stats.sheets, 3);
        // The mean of the scores shown: points, or percentages when the
        // papers have different numbers of letter questions.
        QList<QPair<int, int>> scores;
        for (int row = 0; row < rows.size(); ++row) {
            const QString score = cell(w.tblPapers, row, FrmGradeTyped::ColScore);
            scores.append({score.section(QLatin1Char('/'), 0, 0).toInt(), score.section(QLatin1Char('/'), 1).toInt()});
        }
        const bool percent = scores[0].second != scores[1].second || scores[0].second != scores[2].second;
        double sum = 0;
        for (const auto &[right, outOf] : scores)
            sum += percent ? 100.0 * right / outOf : right;
        EXPECT_EQ(stats.percent, percent);
        EXPECT_NEAR(stats.mean, sum / 3, 1e-9);
        EXPECT_FALSE(stats.questions.isEmpty());
        EXPECT_GT(inked(w.chtReport), 200) << "the histogram and the chart are drawn";

        Dialogs::setNextFileName(pdf);
        w.btnSaveReport->click();
    });
    main->mnuGradeTyped->trigger();
    EXPECT_EQ(Dialogs::pendingAnswers(), 0);
    EXPECT_TRUE(fileBytes(pdf).startsWith("%PDF"));
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(pdftotext.waitForFinished(30000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        EXPECT_TRUE(text.contains(QStringLiteral("Sheets: 3"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("Questions to look at"))) << qPrintable(text);
    }
}

} // namespace
