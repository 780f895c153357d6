#include "access/passwords.h"
#include "app/gui/frmmain.h"
#include "papers/answerkey.h"
#include "papers/serial.h"
#include "papers_fixture.h"
#include "sheets/gui/frmprintsheets.h"
#include "sheets/gui/sheetcommands.h"
#include "widgets/workprogress.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QSpinBox>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// The text of a PDF file as pdftotext reads it.
QString pdfText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(60000)) << "pdftotext (poppler-utils) is needed";
    EXPECT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

class PrintSheetsTest : public PapersTest
{
protected:
    QString mixedTest(int questions = 8) { return createTest(testutil::MixedQuestions(questions)); }

    // Runs the command and acts on its window once it is shown; the window is
    // closed afterwards. Returns the serial numbers it lists.
    QStringList runWith(const std::function<void(FrmPrintSheets &)> &steps)
    {
        QStringList listed;
        windowSeen = false;
        whenModal([&](QWidget *modal) {
            auto *window = qobject_cast<FrmPrintSheets *>(modal);
            if (window == nullptr) {
                ADD_FAILURE() << "the Print Answer Sheets window is not shown";
                modal->close();
                return;
            }
            windowSeen = true;
            steps(*window);
            listed = window->txtSerials->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            window->btnClose->click();
        });
        runPrintSheets(main);
        return listed;
    }

    bool windowSeen = false;
};

// What is asked for and where it goes: the serial numbers listed, and the
// PDF's text has one sheet for each, with or without papers and student grid.
struct PrintCase
{
    const char *name;
    const char *serial;    // the paper of a serial number; null for a new class set
    const char *questions; // class set
    const char *copies;    // class set
    bool withPapers;
    int digits;
};

class PrintSheetsCaseTest : public PrintSheetsTest, public ::testing::WithParamInterface<PrintCase>
{
};

TEST_P(PrintSheetsCaseTest, SheetsOfThePapersAskedForGoToThePdf)
{
    const PrintCase &c = GetParam();
    load(mixedTest(8), STAT_PROCTOR);
    const QString pdf = tempPath(QStringLiteral("sheets.pdf"));
    Dialogs::setNextFileName(pdf);
    const QStringList listed = runWith([&](FrmPrintSheets &w) {
        if (c.serial != nullptr) {
            w.optSerial->setChecked(true);
            w.txtSerial->setText(QLatin1String(c.serial));
        } else {
            w.optClassSet->setChecked(true);
            w.txtQuestions->setText(QLatin1String(c.questions));
            w.txtCopies->setText(QLatin1String(c.copies));
            w.chkWithPapers->setChecked(c.withPapers);
        }
        w.spnStudentDigits->setValue(c.digits);
        w.optPdf->setChecked(true);
        w.btnPrint->click();
    });
    ASSERT_TRUE(windowSeen);
    EXPECT_EQ(Dialogs::pendingAnswers(), 0);

    QStringList expected;
    if (c.serial != nullptr) {
        expected << QLatin1String(c.serial);
        EXPECT_EQ(appState().recHeader.nLastPrintNum, 0) << "a reprint does not change the last printed count";
    } else {
        const qint16 count = qMin<qint16>(QString::fromLatin1(c.questions).toShort(), 8);
        ASSERT_EQ(listed.size(), QString::fromLatin1(c.copies).toInt());
        for (const QString &serial : listed) {
            qint16 seed = 0;
            qint16 parsedCount = 0;
            ASSERT_TRUE(ParseSerial(serial, seed, parsedCount)) << serial.toStdString();
            EXPECT_EQ(parsedCount, count);
            expected << serial;
        }
        EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()).size(), listed.size()) << "serials repeat";
        EXPECT_EQ(appState().recHeader.nLastPrintNum, QString::fromLatin1(c.questions).toShort());
    }
    EXPECT_EQ(listed, expected);

    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Sample test")));
    for (const QString &serial : expected)
        EXPECT_TRUE(text.contains(QStringLiteral("Serial #: ") + serial)) << serial.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Page 1 of 1")), expected.size());
    EXPECT_EQ(text.contains(QStringLiteral("Student number")), c.digits > 0);
    EXPECT_EQ(text.contains(QStringLiteral("asks something")), c.withPapers);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintSheetsCaseTest,
                         ::testing::Values(PrintCase{"OneSerial", "238-5", nullptr, nullptr, false, 8},
                                           PrintCase{"OneSerialWithoutGrid", "17-8", nullptr, nullptr, false, 0},
                                           PrintCase{"ClassSetWithPapers", nullptr, "4", "3", true, 8},
                                           PrintCase{"ClassSetSheetsOnly", nullptr, "6", "2", false, 10},
                                           PrintCase{"ClassSetCountLowered", nullptr, "12", "1", false, 8}),
                         [](const auto &info) { return std::string(info.param.name); });

// Entries refused with the messages of Scoring and Print Test; the window
// stays open, nothing is written.
struct EntryCase
{
    const char *name;
    const char *serial; // null: class set
    const char *questions;
    const char *copies;
    QString message;
};

class PrintSheetsEntryTest : public PrintSheetsTest, public ::testing::WithParamInterface<EntryCase>
{
};

TEST_P(PrintSheetsEntryTest, InvalidEntriesAreRefused)
{
    const EntryCase &c = GetParam();
    load(mixedTest(8), STAT_ADMIN);
    const QString pdf = tempPath(QStringLiteral("sheets.pdf"));
    Dialogs::setNextFileName(pdf); // never asked for
    bool stayedOpen = false;
    const QStringList listed = runWith([&](FrmPrintSheets &w) {
        if (c.serial != nullptr) {
            w.txtSerial->setText(QLatin1String(c.serial));
        } else {
            w.optClassSet->setChecked(true);
            w.txtQuestions->setText(QLatin1String(c.questions));
            w.txtCopies->setText(QLatin1String(c.copies));
        }
        w.optPdf->setChecked(true);
        w.btnPrint->click();
        stayedOpen = w.isVisible();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_EQ(shownTexts(Dialogs::Kind::Message), QStringList{c.message});
    EXPECT_TRUE(shownTexts(Dialogs::Kind::SaveFile).isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(appState().recHeader.nLastPrintNum, 0);
    Dialogs::clear();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintSheetsEntryTest,
    ::testing::Values(EntryCase{"SerialWithoutDash", "2385", nullptr, nullptr, kInvalidSerialMessage},
                      EntryCase{"SerialBeyondTheTest", "238-9", nullptr, nullptr, kScoreCountTooHigh},
                      EntryCase{"NoQuestions", nullptr, "0", "2", kInvalidPrintNumMessage},
                      EntryCase{"NoCopies", nullptr, "4", "0", QStringLiteral("The number of copies is invalid.")},
                      EntryCase{"CopiesNotANumber", nullptr, "4", "x",
                                QStringLiteral("The number of copies is invalid.")}),
    [](const auto &info) { return std::string(info.param.name); });

// A class set's sheets are made with the progress bar of Print Class Set:
// the window repaints as each paper is done, the result line names the file,
// and the serial numbers are saved as CSV, one or many.
TEST_F(PrintSheetsTest, ClassSetShowsProgressAndSavesItsSerialNumbers)
{
    load(mixedTest(8), STAT_PROCTOR);
    for (const int copies : {1, 4}) {
        SCOPED_TRACE(copies);
        Dialogs::clear();
        const QString pdf = tempPath(QStringLiteral("sheets%1.pdf").arg(copies));
        const QString csv = tempPath(QStringLiteral("serials%1.csv").arg(copies));
        QList<int> reported;
        bool barShown = false;
        QString result;
        QList<Serial> papers;
        QStringList listed = runWith([&](FrmPrintSheets &w) {
            EXPECT_FALSE(w.btnSaveSerials->isEnabled());
            EXPECT_FALSE(w.workProgress->isVisible());
            w.optClassSet->setChecked(true);
            w.txtQuestions->setText(QStringLiteral("5"));
            w.txtCopies->setText(QString::number(copies));
            w.optPdf->setChecked(true);
            QObject::connect(w.workProgress->prgWork, &QProgressBar::valueChanged, &w, [&](int value) {
                reported << value;
                barShown = barShown || (w.workProgress->isVisible() && !w.btnPrint->isEnabled());
            });
            Dialogs::setNextFileName(pdf);
            w.btnPrint->click();
            EXPECT_FALSE(w.workProgress->isVisible());
            result = w.lblResult->text();
            papers = w.papers();
            ASSERT_TRUE(w.btnSaveSerials->isEnabled());
            Dialogs::setNextFileName(csv);
            w.btnSaveSerials->click();
        });
        EXPECT_TRUE(barShown);
        EXPECT_EQ(reported.isEmpty() ? -1 : reported.constLast(), copies);
        const QString saved = QStringLiteral(" as \"%1\".").arg(QDir::toNativeSeparators(pdf));
        EXPECT_EQ(result, copies == 1 ? QStringLiteral("1 answer sheet was saved") + saved
                                      : QStringLiteral("%1 answer sheets were saved").arg(copies) + saved);
        ASSERT_EQ(papers.size(), copies);
        EXPECT_EQ(listed.size(), copies);
        EXPECT_EQ(fileBytes(csv), serialsCsv(papers));
        EXPECT_EQ(Dialogs::pendingAnswers(), 0);
    }
}

// Escape while a class set of 200 is made cancels the work and leaves the
// window open: no file, no serial numbers, the last printed count kept.
TEST_F(PrintSheetsTest, EscapeWhileMakingCancelsAndKeepsTheWindow)
{
    load(mixedTest(8), STAT_PROCTOR);
    const QString pdf = tempPath(QStringLiteral("cancelled.pdf"));
    int reached = 0;
    bool stayedOpen = false;
    QString result;
    const QStringList listed = runWith([&](FrmPrintSheets &w) {
        w.optClassSet->setChecked(true);
        w.txtQuestions->setText(QStringLiteral("5"));
        w.txtCopies->setText(QStringLiteral("200"));
        w.optPdf->setChecked(true);
        QObject::connect(w.workProgress->prgWork, &QProgressBar::valueChanged, &w, [&w, &reached](int value) {
            reached = value;
            if (value == 3)
                QTest::keyClick(&w, Qt::Key_Escape);
        });
        Dialogs::setNextFileName(pdf);
        w.btnPrint->click();
        stayedOpen = w.isVisible();
        result = w.lblResult->text();
        EXPECT_FALSE(w.btnSaveSerials->isEnabled());
        EXPECT_TRUE(w.btnPrint->isEnabled());
        EXPECT_TRUE(w.txtCopies->isEnabled());
    });
    EXPECT_EQ(reached, 3);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(result, QStringLiteral("Cancelled: no PDF file was written."));
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(appState().recHeader.nLastPrintNum, 0);
}

// To the printer: the sheets go to the paper destination as one job; one
// that cannot print them is told, with the offer of a PDF file instead, and
// the sheets saved there are listed as saved.
TEST_F(PrintSheetsTest, PrinterFailureOffersAPdf)
{
    load(mixedTest(8), STAT_ADMIN);
    const QString pdf = tempPath(QStringLiteral("instead.pdf"));
    Dialogs::setNextAnswer(Dialogs::Answer::Yes);
    Dialogs::setNextFileName(pdf);
    QString result;
    const QStringList listed = runWith([&](FrmPrintSheets &w) {
        EXPECT_TRUE(w.optPrinter->isChecked());
        w.optClassSet->setChecked(true);
        w.txtQuestions->setText(QStringLiteral("4"));
        w.txtCopies->setText(QStringLiteral("2"));
        w.btnPrint->click();
        result = w.lblResult->text();
    });
    ASSERT_FALSE(Dialogs::shown().isEmpty());
    const Dialogs::Shown &offer = Dialogs::shown().first();
    EXPECT_TRUE(offer.text.startsWith(QStringLiteral("This destination cannot print answer sheets.")))
        << offer.text.toStdString();
    EXPECT_TRUE(offer.text.endsWith(QStringLiteral("Do you want to save the answer sheets as a PDF file instead?")));
    EXPECT_EQ(offer.buttons, Dialogs::Buttons::YesNo);
    ASSERT_EQ(Dialogs::shown().size(), 2);
    EXPECT_EQ(Dialogs::shown().last().kind, Dialogs::Kind::SaveFile);
    EXPECT_EQ(Dialogs::shown().last().title, QStringLiteral("Save Answer Sheets as PDF"));
    EXPECT_EQ(Dialogs::pendingAnswers(), 0);
    EXPECT_TRUE(destination.papers.isEmpty());
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(result, QStringLiteral("2 answer sheets were saved as \"%1\".").arg(QDir::toNativeSeparators(pdf)));
    EXPECT_EQ(pdfText(pdf).count(QStringLiteral("Page 1 of 1")), 2);
    EXPECT_EQ(appState().recHeader.nLastPrintNum, 4);
}

TEST_F(PrintSheetsTest, ProctorOfAFixedNumberTestGetsThatNumber)
{
    testutil::TestOptions options;
    options.testOptions = OPT_FIXEDNUM;
    options.setNumQues = 5;
    load(createTest(testutil::MixedQuestions(8), options), STAT_PROCTOR);
    bool boxFixed = false;
    const QStringList listed = runWith([&](FrmPrintSheets &w) {
        w.optClassSet->setChecked(true);
        boxFixed = !w.txtQuestions->isEnabled() && w.txtQuestions->text() == QStringLiteral("5");
        w.txtCopies->setText(QStringLiteral("2"));
        w.optPdf->setChecked(true);
        Dialogs::setNextFileName(tempPath(QStringLiteral("fixed.pdf")));
        w.btnPrint->click();
    });
    EXPECT_TRUE(boxFixed);
    ASSERT_EQ(listed.size(), 2);
    for (const QString &serial : listed)
        EXPECT_TRUE(serial.endsWith(QStringLiteral("-5"))) << serial.toStdString();
}

TEST_F(PrintSheetsTest, WrongPasswordRefusesAccess)
{
    main.nextFile = mixedTest();
    for (int i = 0; i < 3; ++i)
        Dialogs::setNextPassword(QStringLiteral("wrong"));
    QTimer::singleShot(0, &main.owner, [this] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            windowSeen = true;
            modal->close();
        }
    });
    runPrintSheets(main);
    EXPECT_FALSE(windowSeen);
    EXPECT_EQ(Dialogs::shownTexts().last(), kAccessRefused);
    EXPECT_EQ(main.discardCalls, 1);
    EXPECT_FALSE(appState().hasStatus(STAT_LOADED));
}

TEST_F(PrintSheetsTest, AdministratorPasswordEnablesEditingAsScoringDoes)
{
    main.nextFile = mixedTest();
    Dialogs::setNextPassword(QStringLiteral("admin"));
    runWith([](FrmPrintSheets &) {});
    EXPECT_TRUE(windowSeen);
    EXPECT_TRUE(appState().hasStatus(STAT_ADMIN));
    EXPECT_EQ(main.editItems, std::optional<bool>(true));
}

// The Tools menu's two items open their windows over the loaded test, with
// the access it already has.
TEST_F(PrintSheetsTest, ToolsMenuItemsOpenTheirWindows)
{
    const QString path = mixedTest();
    for (const char *item : {"mnuPrintSheets", "mnuGradeScans"}) {
        FrmMain window;
        appState() = AppState{};
        load(path, STAT_PROCTOR);
        QString opened;
        whenModal([&opened](QWidget *modal) {
            opened = modal->objectName();
            modal->close();
        });
        auto *action = window.findChild<QAction *>(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        EXPECT_TRUE(window.mnuTools->actions().contains(action)) << item;
        action->trigger();
        EXPECT_EQ(opened, QLatin1String(item) == QLatin1String("mnuPrintSheets") ? QStringLiteral("frmPrintSheets")
                                                                                 : QStringLiteral("frmGradeScans"));
        EXPECT_TRUE(shownTexts(Dialogs::Kind::Password).isEmpty()) << "a loaded test keeps its access";
        window.CloseTest();
    }
}

} // namespace
