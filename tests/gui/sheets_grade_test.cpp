#include "access/passwords.h"
#include "database/questionkind.h"
#include "papers/keyentries.h"
#include "papers/serial.h"
#include "papers_fixture.h"
#include "sheets/gui/frmgradescans.h"
#include "sheets/gui/reportcharts.h"
#include "sheets/gui/sheetcommands.h"
#include "sheets/returnedsheets.h"
#include "sheets/scan/sheetreader.h"
#include "sheets/sheetgrading.h"
#include "tests/support/scangenerator.h"
#include "widgets/workprogress.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>
#include <set>

using namespace velmora;
using namespace velmora::test;

namespace {

using PositionKey = std::pair<QString, int>; // serial, position

// A class set of three papers of a test of multiple-choice, True/False and
// write-in questions, filled and scanned by the seeded generator as one PDF
// in shuffled order (some pages upside down), with a sheet of another test
// among them. The generator's truth says what each sheet must score.
// The scan and its truth are made once per suite (the tests only read them);
// each test loads its own copy of the test file.
class GradeScansTest : public PapersTest
{
protected:
    struct Corpus
    {
        QTemporaryDir dir;
        QString testPath;
        QString scanPdf;
        QList<GeneratedPage> pages;
        std::map<QString, int> expectedScores;
        std::map<PositionKey, int> rightValues;
        std::set<PositionKey> plantedReview;
    };

    void SetUp() override
    {
        PapersTest::SetUp();
        if (!corpus) {
            auto made = std::make_unique<Corpus>();
            makeCorpus(*made);
            if (HasFatalFailure())
                return;
            corpus = std::move(made);
        }
        testPath = tempPath(QStringLiteral("papers.qdb"));
        ASSERT_TRUE(QFile::copy(corpus->testPath, testPath));
        load(testPath, STAT_PROCTOR);
        scanPdf = corpus->scanPdf;
        pages = corpus->pages;
        expectedScores = corpus->expectedScores;
        rightValues = corpus->rightValues;
        plantedReview = corpus->plantedReview;
    }

    static void TearDownTestSuite() { corpus.reset(); }

    void makeCorpus(Corpus &made)
    {
        ASSERT_TRUE(made.dir.isValid());
        QList<QuestionRecord> questions = testutil::MixedQuestions(10);
        questions << testutil::WriteInQuestions(2);
        made.testPath = made.dir.filePath(QStringLiteral("papers.qdb"));
        AppState created;
        ASSERT_TRUE(testutil::CreateTest(created, made.testPath, questions));
        AppState createdOther;

        testutil::TestOptions other;
        other.testName = QStringLiteral("Another test");
        const QString otherPath = made.dir.filePath(QStringLiteral("other.qdb"));
        ASSERT_TRUE(testutil::CreateTest(createdOther, otherPath, testutil::MixedQuestions(6), other));

        ScanPlan plan;
        plan.seed = 11;
        plan.turnedShare = 0.3;
        plan.checkShare = 0; // every position is either clear or planted for review
        plan.faintAloneShare = 0.04;
        plan.doubleShare = 0.04;
        plan.minDpi = 150;
        plan.maxDpi = 200;

        load(otherPath, STAT_ADMIN);
        plan.papers = {Serial{40, 6}};
        QList<GeneratedPage> foreign;
        ASSERT_TRUE(generateScans(appState(), plan, foreign));
        ASSERT_TRUE(closeTestFile(appState()));

        load(made.testPath, STAT_PROCTOR);
        plan.papers = {Serial{238, 12}, Serial{17, 12}, Serial{905, 12}};
        ASSERT_TRUE(generateScans(appState(), plan, made.pages));
        QList<GeneratedPage> all = made.pages + foreign;
        shuffleScans(all, 5);
        made.scanPdf = made.dir.filePath(QStringLiteral("scan.pdf"));
        ASSERT_TRUE(writeScanPdf(all, made.scanPdf));

        // What each sheet must score and which positions must be reviewed.
        for (const GeneratedPage &page : made.pages) {
            const QString serial = serialText(page.serial.seed, page.serial.count);
            QList<KeyEntry> key;
            ASSERT_TRUE(buildKeyEntries(appState(), page.serial.seed, page.serial.count, key));
            for (const PlantedPosition &planted : page.positions) {
                const KeyEntry &entry = key.at(planted.position - 1);
                const int rightValue = entry.kind == QuestionKind::WriteIn ? 1 : entry.letter.at(0).unicode() - 'A' + 1;
                made.rightValues[{serial, planted.position}] = rightValue;
                int &score = made.expectedScores[serial];
                if (planted.expect == Expect::Review)
                    made.plantedReview.insert({serial, planted.position});
                else if (planted.value == rightValue)
                    ++score; // a position to review scores nothing until it is decided
            }
        }
        ASSERT_TRUE(closeTestFile(appState()));
    }

    // Opens the window (the password was given when the test was loaded),
    // lets steps act on it and closes it.
    void withWindow(const std::function<void(FrmGradeScans &)> &steps)
    {
        bool seen = false;
        whenModal([&](QWidget *modal) {
            auto *window = qobject_cast<FrmGradeScans *>(modal);
            if (window == nullptr) {
                ADD_FAILURE() << "the Grade Scanned Sheets window is not shown";
                modal->close();
                return;
            }
            seen = true;
            steps(*window);
            window->btnClose->click();
        });
        runGradeScans(main);
        EXPECT_TRUE(seen);
    }

    // Chooses the scan and waits until it has been read.
    static void readScan(FrmGradeScans &window, const QString &path)
    {
        QSignalSpy ended(&window, &FrmGradeScans::readingEnded);
        Dialogs::setNextFileNames({path});
        window.btnChooseScans->click();
        ASSERT_TRUE(ended.wait(120000)) << "reading did not end";
    }

    // Score shown per serial number.
    static std::map<QString, int> shownScores(const FrmGradeScans &window)
    {
        std::map<QString, int> scores;
        const QTableWidget *table = window.tblStudents;
        for (int r = 0; r < table->rowCount(); ++r)
            scores[table->item(r, FrmGradeScans::ColSerial)->text()] =
                table->item(r, FrmGradeScans::ColScore)->text().toInt();
        return scores;
    }

    static PositionKey reviewKey(const FrmGradeScans &window, int row)
    {
        const QString sheet = window.tblReview->item(row, FrmGradeScans::ColSheet)->text();
        return {sheet.section(QLatin1Char(','), 0, 0).section(QLatin1Char(' '), 0, 0),
                window.tblReview->item(row, FrmGradeScans::ColPosition)->text().toInt()};
    }

    static QComboBox *meant(FrmGradeScans &window, int row)
    {
        return qobject_cast<QComboBox *>(window.tblReview->cellWidget(row, FrmGradeScans::ColMeant));
    }

    QString testPath;
    QString scanPdf;
    QList<GeneratedPage> pages;
    std::map<QString, int> expectedScores;
    std::map<PositionKey, int> rightValues;
    std::set<PositionKey> plantedReview;
    static inline std::unique_ptr<Corpus> corpus;
};

TEST_F(GradeScansTest, ScoresReviewListAndUnreadPagesFollowTheScan)
{
    ASSERT_FALSE(plantedReview.empty()) << "the plan should plant doubtful positions";
    withWindow([&](FrmGradeScans &w) {
        readScan(w, scanPdf);
        EXPECT_EQ(shownScores(w), expectedScores);
        for (int r = 0; r < w.tblStudents->rowCount(); ++r)
            EXPECT_EQ(w.tblStudents->item(r, FrmGradeScans::ColOutOf)->text(), QStringLiteral("12"));

        std::set<PositionKey> listed;
        for (int r = 0; r < w.tblReview->rowCount(); ++r) {
            listed.insert(reviewKey(w, r));
            auto *scan = qobject_cast<QLabel *>(w.tblReview->cellWidget(r, FrmGradeScans::ColScan));
            ASSERT_NE(scan, nullptr);
            EXPECT_FALSE(scan->pixmap().isNull()) << "row " << r << " shows no crop of the scan";
            if (!scan->pixmap().isNull()) {
                EXPECT_GT(scan->pixmap().width(), scan->pixmap().height()) << "a row is wider than tall";
            }
        }
        EXPECT_EQ(listed, plantedReview);
        if (listed != plantedReview) {
            const QString inOrder = tempPath(QStringLiteral("in-order.pdf"));
            ASSERT_TRUE(writeScanPdf(pages, inOrder));
            const ScanScore score = scoreReadings(pages, readScans({inOrder}, scanLayouts(appState())));
            for (const QString &failure : score.failures)
                ADD_FAILURE() << failure.toStdString();
        }

        ASSERT_EQ(w.lstUnread->count(), 1);
        EXPECT_TRUE(w.lstUnread->item(0)->text().startsWith(QStringLiteral("scan.pdf, page ")));
        EXPECT_TRUE(w.btnSaveResults->isEnabled());
    });
}

// A grader's decision regrades at once: the right answer adds a point, a
// wrong one or blank adds none, undoing it puts the position back.
struct DecisionCase
{
    const char *name;
    int choice; // 1: the right answer, 2: another answer, 0: blank, -1: back to undecided
    int gained;
};

class DecisionTest : public GradeScansTest, public ::testing::WithParamInterface<DecisionCase>
{
};

TEST_P(DecisionTest, DecidingAPositionRegradesAtOnce)
{
    const DecisionCase &c = GetParam();
    withWindow([&](FrmGradeScans &w) {
        readScan(w, scanPdf);
        ASSERT_GT(w.tblReview->rowCount(), 0);
        const PositionKey at = reviewKey(w, 0);
        const int before = shownScores(w).at(at.first);
        const int listed = w.tblReview->rowCount();
        QComboBox *box = meant(w, 0);
        ASSERT_NE(box, nullptr);
        const int right = rightValues.at(at);
        int wanted = -1;
        for (int i = 0; i < box->count(); ++i) {
            const int value = box->itemData(i).toInt();
            if ((c.choice == 1 && value == right) || (c.choice == 2 && value > 0 && value != right) ||
                (c.choice == 0 && value == 0 && box->itemText(i) == QStringLiteral("blank")))
                wanted = i;
        }
        if (c.choice == -1) {
            box->setCurrentIndex(box->findData(right));
            wanted = 0;
        }
        ASSERT_GE(wanted, 0);
        box->setCurrentIndex(wanted);
        EXPECT_EQ(shownScores(w).at(at.first), before + c.gained);
        EXPECT_EQ(w.tblReview->rowCount(), listed) << "decided positions stay listed";
        EXPECT_EQ(meant(w, 0)->currentIndex(), wanted);
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, DecisionTest,
                         ::testing::Values(DecisionCase{"RightAnswer", 1, 1}, DecisionCase{"WrongAnswer", 2, 0},
                                           DecisionCase{"Blank", 0, 0}, DecisionCase{"Undone", -1, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// The status line counts the positions still open as they are settled, and
// new scans are read over settled decisions only after the grader agrees.
TEST_F(GradeScansTest, StatusCountsOpenPositionsAndNewScansAskFirst)
{
    withWindow([&](FrmGradeScans &w) {
        readScan(w, scanPdf);
        const int listed = w.tblReview->rowCount();
        ASSERT_GT(listed, 1);
        const auto toReview = [](int n) {
            return n == 1 ? QStringLiteral(", 1 position to review,")
                          : QStringLiteral(", %1 positions to review,").arg(n);
        };
        EXPECT_TRUE(w.lblStatus->text().contains(toReview(listed))) << w.lblStatus->text().toStdString();
        EXPECT_TRUE(w.lblStatus->text().endsWith(QStringLiteral(", 1 page not read.")))
            << w.lblStatus->text().toStdString();

        // Choosing new scans with nothing settled asks nothing.
        Dialogs::clear();
        Dialogs::setNextFileNames({});
        w.btnChooseScans->click();
        EXPECT_EQ(Dialogs::shown().size(), 1);
        EXPECT_EQ(Dialogs::shown().constFirst().kind, Dialogs::Kind::OpenFiles);

        meant(w, 0)->setCurrentIndex(meant(w, 0)->count() - 1); // blank
        EXPECT_TRUE(w.lblStatus->text().contains(toReview(listed - 1))) << w.lblStatus->text().toStdString();
        meant(w, 1)->setCurrentIndex(meant(w, 1)->count() - 1);
        EXPECT_TRUE(w.lblStatus->text().contains(toReview(listed - 2))) << w.lblStatus->text().toStdString();
        meant(w, 1)->setCurrentIndex(0); // back to not decided
        EXPECT_TRUE(w.lblStatus->text().contains(toReview(listed - 1))) << w.lblStatus->text().toStdString();

        // With a settled position: No keeps everything, Yes goes on to the files.
        Dialogs::clear();
        Dialogs::setNextAnswer(Dialogs::Answer::No);
        w.btnChooseScans->click();
        ASSERT_EQ(Dialogs::shown().size(), 1);
        EXPECT_EQ(Dialogs::shown().constFirst().buttons, Dialogs::Buttons::YesNo);
        EXPECT_TRUE(Dialogs::shown().constFirst().text.contains(QStringLiteral("settled for 1 position ")))
            << Dialogs::shown().constFirst().text.toStdString();
        EXPECT_EQ(w.tblReview->rowCount(), listed);
        EXPECT_EQ(meant(w, 0)->currentIndex(), meant(w, 0)->count() - 1);

        Dialogs::clear();
        Dialogs::setNextAnswer(Dialogs::Answer::Yes);
        readScan(w, scanPdf);
        EXPECT_EQ(Dialogs::shown().size(), 2);
        EXPECT_EQ(Dialogs::pendingAnswers(), 0);
        EXPECT_EQ(meant(w, 0)->currentIndex(), 0);
        EXPECT_TRUE(w.lblStatus->text().contains(toReview(listed))) << w.lblStatus->text().toStdString();
    });
}

TEST_F(GradeScansTest, SavedCsvFilesAreTheResultsOfTheCoreGrading)
{
    ScanResults core;
    ASSERT_TRUE(gradeReadings(appState(), readScans({scanPdf}, scanLayouts(appState())), core));
    const QString results = tempPath(QStringLiteral("results.csv"));
    const QString items = tempPath(QStringLiteral("items.csv"));
    withWindow([&](FrmGradeScans &w) {
        readScan(w, scanPdf);
        Dialogs::setNextFileName(results);
        w.btnSaveResults->click();
        Dialogs::setNextFileName(items);
        w.btnSaveItems->click();
    });
    // The page that could not be read keeps its row, with its reason.
    ASSERT_FALSE(core.unread.isEmpty());
    EXPECT_EQ(fileBytes(results), sheetsCsv(core.sheets, core.unread));
    EXPECT_TRUE(fileBytes(results).contains(core.unread.constFirst().reason.toUtf8()));
    EXPECT_EQ(fileBytes(items), itemsCsv(core.items));
    EXPECT_FALSE(fileBytes(results).isEmpty());
}

// The charts show the statistics of the sheets graded, and Save Report
// writes the report of the same sheets as PDF.
TEST_F(GradeScansTest, ShowsTheChartsAndSavesTheReport)
{
    ScanResults core;
    ASSERT_TRUE(gradeReadings(appState(), readScans({scanPdf}, scanLayouts(appState())), core));
    const GradeStats expected = computeGradeStats(core.sheets);
    const QString report = tempPath(QStringLiteral("report.pdf"));
    withWindow([&](FrmGradeScans &w) {
        EXPECT_FALSE(w.btnSaveReport->isEnabled());
        EXPECT_EQ(w.chtReport->stats().sheets, 0);
        readScan(w, scanPdf);
        EXPECT_EQ(w.chtReport->stats().sheets, core.sheets.size());
        EXPECT_EQ(w.chtReport->stats().scores, expected.scores);
        EXPECT_EQ(w.chtReport->stats().questions.size(), expected.questions.size());
        ASSERT_TRUE(w.btnSaveReport->isEnabled());
        Dialogs::setNextFileName(report);
        w.btnSaveReport->click();
    });
    EXPECT_EQ(Dialogs::pendingAnswers(), 0);
    EXPECT_TRUE(fileBytes(report).startsWith("%PDF"));
}

// A class list chosen after the scans were read regrades them with names:
// a sheet of a student on the list shows the name, one whose number is not
// on it is listed for review, and a student without a sheet as absent.
TEST_F(GradeScansTest, ClassListNamesStudentsAndListsTheAbsent)
{
    std::map<QString, QString> studentOf; // serial -> number filled in
    for (const GeneratedPage &page : pages)
        studentOf[serialText(page.serial.seed, page.serial.count)] = page.student;
    ASSERT_EQ(studentOf.size(), 3u);
    auto it = studentOf.begin();
    const QString firstSerial = it->first, firstNumber = it->second;
    ++it;
    const QString secondSerial = it->first, secondNumber = it->second;
    ++it;
    const QString strangerSerial = it->first, strangerNumber = it->second;
    ASSERT_FALSE(firstNumber.isEmpty());
    const QString list = tempPath(QStringLiteral("class.csv"));
    QFile csv(list);
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write(QStringLiteral("Student number;Name\n%1;Zo\u00eb Byron\n%2;Ada King\n00000001;Absent Person\n")
                  .arg(firstNumber, secondNumber)
                  .toUtf8());
    csv.close();

    withWindow([&](FrmGradeScans &w) {
        readScan(w, scanPdf);
        Dialogs::setNextFileName(list);
        w.btnClassList->click();
        std::map<QString, QString> shownStudent;
        std::map<QString, QString> shownReview;
        for (int r = 0; r < w.tblStudents->rowCount(); ++r) {
            const QString serial = w.tblStudents->item(r, FrmGradeScans::ColSerial)->text();
            shownStudent[serial] = w.tblStudents->item(r, FrmGradeScans::ColStudent)->text();
            shownReview[serial] = w.tblStudents->item(r, FrmGradeScans::ColReview)->text();
        }
        EXPECT_EQ(shownStudent[firstSerial], firstNumber + QStringLiteral(" Zo\u00eb Byron"));
        EXPECT_EQ(shownStudent[secondSerial], secondNumber + QStringLiteral(" Ada King"));
        EXPECT_EQ(shownStudent[strangerSerial], strangerNumber);
        EXPECT_TRUE(shownReview[strangerSerial].contains(
            QStringLiteral("Student number %1 is not on the class list").arg(strangerNumber)))
            << shownReview[strangerSerial].toStdString();
        QStringList unread;
        for (int i = 0; i < w.lstUnread->count(); ++i)
            unread << w.lstUnread->item(i)->text();
        EXPECT_TRUE(unread.contains(QStringLiteral("Absent (on the class list, no sheet): 00000001 Absent Person")))
            << unread.join(u'\n').toStdString();
        // The scores do not change with names.
        EXPECT_EQ(shownScores(w), expectedScores);
    });
    EXPECT_EQ(Dialogs::pendingAnswers(), 0);
}

// Save Graded Sheets writes a PDF per student and all of them in one to the
// folder chosen; Save Grades writes the grades plain or, with the second
// filter, for Moodle, as the core functions make them.
TEST_F(GradeScansTest, SavesTheGradedSheetsAndTheGrades)
{
    ScanResults core;
    ASSERT_TRUE(gradeReadings(appState(), readScans({scanPdf}, scanLayouts(appState())), core));
    const QList<ReturnedSheet> expected = returnedSheets(core);
    ASSERT_EQ(expected.size(), 3);
    const QString folder = tempPath(QStringLiteral("graded"));
    const QString grades = tempPath(QStringLiteral("grades.csv"));
    const QString moodle = tempPath(QStringLiteral("moodle.csv"));
    withWindow([&](FrmGradeScans &w) {
        EXPECT_FALSE(w.btnSaveGraded->isEnabled());
        EXPECT_FALSE(w.btnSaveGrades->isEnabled());
        readScan(w, scanPdf);
        ASSERT_TRUE(w.btnSaveGraded->isEnabled());
        Dialogs::clear();
        Dialogs::setNextFileName(folder);
        w.btnSaveGraded->click();
        ASSERT_FALSE(Dialogs::shown().isEmpty());
        EXPECT_EQ(Dialogs::shown().constFirst().kind, Dialogs::Kind::Folder);
        EXPECT_EQ(Dialogs::shown().constLast().text,
                  QStringLiteral("3 graded sheets saved in %1, all of them in one in \"All graded sheets.pdf\".")
                      .arg(QDir::toNativeSeparators(folder)));
        Dialogs::setNextFileName(grades);
        w.btnSaveGrades->click();
        Dialogs::setNextFilterIndex(1);
        Dialogs::setNextFileName(moodle);
        w.btnSaveGrades->click();
    });
    EXPECT_EQ(Dialogs::pendingAnswers(), 0);
    QStringList files;
    for (const ReturnedSheet &sheet : expected)
        files << sheet.fileName;
    files << kAllReturnedSheetsFileName;
    files.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), files);
    for (const QString &file : files)
        EXPECT_TRUE(fileBytes(QDir(folder).filePath(file)).startsWith("%PDF")) << qPrintable(file);
    EXPECT_EQ(fileBytes(grades), gradesCsv(expected));
    EXPECT_EQ(fileBytes(moodle), gradesMoodleCsv(expected));
    EXPECT_NE(fileBytes(grades), fileBytes(moodle));
}

TEST_F(GradeScansTest, CancelLeavesNoResults)
{
    withWindow([&](FrmGradeScans &w) {
        QSignalSpy ended(&w, &FrmGradeScans::readingEnded);
        Dialogs::setNextFileNames({scanPdf});
        w.btnChooseScans->click();
        EXPECT_TRUE(w.isReading());
        EXPECT_FALSE(w.btnChooseScans->isEnabled());
        ASSERT_TRUE(w.workProgress->btnCancelWork->isEnabled());
        w.workProgress->btnCancelWork->click();
        ASSERT_TRUE(ended.wait(120000));
        EXPECT_EQ(w.tblStudents->rowCount(), 0);
        EXPECT_EQ(w.tblReview->rowCount(), 0);
        EXPECT_EQ(w.lstUnread->count(), 0);
        EXPECT_TRUE(w.results().sheets.isEmpty());
        EXPECT_FALSE(w.btnSaveResults->isEnabled());
        EXPECT_FALSE(w.btnSaveItems->isEnabled());
        EXPECT_TRUE(w.btnChooseScans->isEnabled());
    });
}

TEST_F(GradeScansTest, WrongPasswordRefusesAccess)
{
    ASSERT_TRUE(closeTestFile(appState()));
    main.nextFile = testPath;
    for (int i = 0; i < 3; ++i)
        Dialogs::setNextPassword(QStringLiteral("wrong"));
    runGradeScans(main);
    EXPECT_EQ(Dialogs::shownTexts().last(), kAccessRefused);
    EXPECT_EQ(main.discardCalls, 1);
    EXPECT_FALSE(appState().hasStatus(STAT_LOADED));
    EXPECT_EQ(Dialogs::pendingAnswers(), 0);
}

} // namespace
