#include "papers/gui/frmclassset.h"
#include "papers/gui/papercommands.h"
#include "papers_fixture.h"
#include "sheets/gui/frmprintsheets.h"
#include "sheets/gui/sheetcommands.h"
#include "tests/gui/tools_fixture.h"
#include "widgets/workprogress.h"

#include <QCheckBox>
#include <QFile>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace velmora;
using namespace velmora::test;

namespace {

QStringList listed(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// The class set window driven by steps as soon as it is shown; closed after.
void onClassSet(const std::function<void(FrmClassSet &)> &steps)
{
    whenModal([steps](QWidget *modal) {
        auto *window = qobject_cast<FrmClassSet *>(modal);
        if (window == nullptr) {
            ADD_FAILURE() << "the class set window is not shown";
            modal->close();
            return;
        }
        steps(*window);
        window->btnClose->click();
    });
}

// In the real program, from the Tools menu with the Proctor password: three
// papers (with or without their answer sheets) into one PDF file whose pages
// read exactly as the papers that velmora-cli makes of the same serial
// numbers, one after another.
class ClassSetPdfTest : public ToolsTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ClassSetPdfTest, ReadsAsTheCommandLinePapers)
{
    const bool withSheets = GetParam();
    testutil::TestOptions options;
    options.testName = QStringLiteral("Class Set   ");
    const QString test = tempPath(QStringLiteral("set.qdb"));
    {
        AppState made;
        ASSERT_TRUE(testutil::CreateTest(made, test, testutil::MixedQuestions(12), options));
    }
    const QString pdf = tempPath(QStringLiteral("set.pdf"));
    const QString csv = tempPath(QStringLiteral("serials.csv"));
    chooseTest(test, {options.proctorPassword});
    QStringList serials;
    onClassSet([&](FrmClassSet &w) {
        w.txtQuesNum->setValue(5);
        w.txtCopies->setValue(3);
        w.optPdf->setChecked(true);
        EXPECT_FALSE(w.txtStudentDigits->isEnabled());
        w.chkAnswerSheets->setChecked(withSheets);
        EXPECT_EQ(w.txtStudentDigits->isEnabled(), withSheets);
        Dialogs::setNextFileName(pdf);
        w.btnPrint->click();
        serials = listed(w.lstSerials);
        Dialogs::setNextFileName(csv);
        w.btnSaveSerials->click();
    });
    main->mnuPrintClassSet->trigger();

    EXPECT_EQ(shownTexts(Dialogs::Kind::Password).size(), 1);
    ASSERT_EQ(serials.size(), 3) << Dialogs::shownTexts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(QSet<QString>(serials.begin(), serials.end()).size(), 3);
    QByteArray expectedCsv("Paper,Serial number\r\n");
    QString cliText;
    for (int i = 0; i < serials.size(); ++i) {
        EXPECT_TRUE(serials[i].endsWith(QStringLiteral("-5"))) << serials[i].toStdString();
        expectedCsv += QByteArray::number(i + 1) + ',' + serials[i].toLatin1() + "\r\n";
        const QString paper = tempPath(QStringLiteral("cli%1.pdf").arg(i));
        QStringList args{QStringLiteral("paper"), test, serials[i], QStringLiteral("-o"), paper};
        if (withSheets)
            args << QStringLiteral("--with-sheets");
        const CliRun run = runCli(args, options.proctorPassword);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        cliText += pdfText(paper);
    }
    const QString setText = pdfText(pdf);
    EXPECT_TRUE(setText.contains(QStringLiteral("Serial #: ") + serials[1]));
    EXPECT_EQ(setText.contains(QStringLiteral("Page 1 of 1")), withSheets);
    EXPECT_EQ(setText, cliText);
    EXPECT_EQ(fileBytes(csv), expectedCsv);
    EXPECT_EQ(appState().recHeader.nLastPrintNum, 5);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClassSetPdfTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "WithAnswerSheets" : "PapersOnly"; });

// With a class list: one named paper and sheet per student in list order;
// a list that cannot be used is refused with its line and changes nothing.
TEST_F(ToolsTest, ClassSetFromAClassListNamesEveryPaperAndSheet)
{
    testutil::TestOptions options;
    const QString test = tempPath(QStringLiteral("named.qdb"));
    {
        AppState made;
        ASSERT_TRUE(testutil::CreateTest(made, test, testutil::MixedQuestions(12), options));
    }
    const QString list = tempPath(QStringLiteral("class.csv"));
    const QString bad = tempPath(QStringLiteral("bad.csv"));
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Student number;Name\n0042017;Zo\xeb Byron\n51;Ben Roux\n");
        QFile wrong(bad);
        ASSERT_TRUE(wrong.open(QIODevice::WriteOnly));
        wrong.write("number,name\n1,Ada\n,Ben\n");
    }
    const QString pdf = tempPath(QStringLiteral("named.pdf"));
    chooseTest(test, {options.proctorPassword});
    QStringList serials;
    onClassSet([&](FrmClassSet &w) {
        w.txtQuesNum->setValue(5);
        w.chkAnswerSheets->setChecked(true);
        Dialogs::setNextFileName(bad);
        w.btnClassList->click();
        EXPECT_TRUE(w.classList().students.isEmpty());
        EXPECT_TRUE(w.txtCopies->isEnabled());
        Dialogs::setNextFileName(list);
        w.btnClassList->click();
        EXPECT_EQ(w.txtCopies->value(), 2);
        EXPECT_FALSE(w.txtCopies->isEnabled());
        EXPECT_FALSE(w.txtStudentDigits->isEnabled());
        w.optPdf->setChecked(true);
        Dialogs::setNextFileName(pdf);
        w.btnPrint->click();
        serials = listed(w.lstSerials);
    });
    main->mnuPrintClassSet->trigger();

    const QStringList shown = Dialogs::shownTexts();
    EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [&](const QString &text) {
        return text.contains(QStringLiteral("line 3: the student number is empty"));
    })) << shown.join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(serials.size(), 2);
    EXPECT_TRUE(serials[0].endsWith(QString::fromUtf8("  0042017 Zo\u00eb Byron"))) << serials[0].toStdString();
    const QString text = pdfText(pdf);
    const qsizetype first = text.indexOf(QString::fromUtf8("Name: Zo\u00eb Byron (0042017)"));
    const qsizetype second = text.indexOf(QStringLiteral("Name: Ben Roux (51)"));
    EXPECT_TRUE(first >= 0 && first < second) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Student number: 51"))) << text.toStdString();
}

class ClassSetTest : public PapersTest
{
protected:
    QString mixedTest(int questions = 6, const testutil::TestOptions &options = {})
    {
        return createTest(testutil::MixedQuestions(questions), options);
    }
};

// To the printer: every paper of the set goes to the destination with the
// serial number listed for it, and the count typed becomes the last printed
// count (a count above the test's is lowered, with Print Test's message).
struct PrinterCase
{
    const char *name;
    int questions;
    int typed;
    int copies;
    int printedCount;
    bool lowered;
};

class ClassSetPrinterTest : public ClassSetTest, public ::testing::WithParamInterface<PrinterCase>
{
};

TEST_P(ClassSetPrinterTest, PrintsEveryPaperWithItsListedSerial)
{
    const PrinterCase &c = GetParam();
    load(mixedTest(c.questions), STAT_ADMIN);
    QStringList serials;
    onClassSet([&](FrmClassSet &w) {
        EXPECT_TRUE(w.optPrinter->isChecked());
        w.txtQuesNum->setValue(c.typed);
        w.txtCopies->setValue(c.copies);
        w.btnPrint->click();
        serials = listed(w.lstSerials);
    });
    runPrintClassSet(main, sheetDrawing());
    ASSERT_EQ(destination.papers.size(), c.copies);
    QStringList printed;
    for (const auto &paper : destination.papers)
        printed << SerialOf(*paper);
    EXPECT_EQ(printed, serials);
    for (const QString &serial : serials)
        EXPECT_TRUE(serial.endsWith(QStringLiteral("-%1").arg(c.printedCount))) << serial.toStdString();
    EXPECT_EQ(shownTexts(Dialogs::Kind::Message), c.lowered ? QStringList{kCountLoweredMessage} : QStringList{});
    EXPECT_EQ(appState().recHeader.nLastPrintNum, c.typed);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClassSetPrinterTest,
                         ::testing::Values(PrinterCase{"FewPapers", 8, 4, 3, 4, false},
                                           PrinterCase{"CountLowered", 6, 9, 2, 6, true},
                                           PrinterCase{"ManyPapers", 6, 2, 120, 2, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A proctor of a test that fixes the number of questions prints that number.
TEST_F(ClassSetTest, ProctorGetsTheFixedNumber)
{
    testutil::TestOptions options;
    options.testOptions = OPT_FIXEDNUM;
    options.setNumQues = 3;
    load(mixedTest(8, options), STAT_PROCTOR);
    onClassSet([](FrmClassSet &w) {
        EXPECT_FALSE(w.txtQuesNum->isEnabled());
        EXPECT_EQ(w.txtQuesNum->value(), 3);
        w.txtCopies->setValue(2);
        w.btnPrint->click();
        EXPECT_FALSE(w.txtQuesNum->isEnabled());
    });
    runPrintClassSet(main, sheetDrawing());
    ASSERT_EQ(destination.papers.size(), 2);
    EXPECT_TRUE(SerialOf(*destination.papers.first()).endsWith(QStringLiteral("-3")));
}

// Every window that makes new papers starts with the number of questions
// Print Test offers, and may change it where Print Test may.
struct OfferCase
{
    const char *name;
    qint32 access;
    qint32 options;
    qint16 lastCount;
};

class OfferedCountTest : public ClassSetTest, public ::testing::WithParamInterface<OfferCase>
{
};

TEST_P(OfferedCountTest, EveryWindowOffersPrintTestsCount)
{
    const OfferCase &c = GetParam();
    testutil::TestOptions options;
    options.testOptions = c.options;
    options.setNumQues = 3;
    load(mixedTest(8, options), c.access);
    appState().recHeader.nLastPrintNum = c.lastCount;

    QString printTest;
    bool printTestEditable = false;
    onPrintDialog([&](FrmPrintTest &d) {
        printTest = d.txtPrintNum->text();
        printTestEditable = d.txtPrintNum->isEnabled();
    });
    runPrintTest(main);
    ASSERT_TRUE(dialogSeen);

    onClassSet([&](FrmClassSet &w) {
        EXPECT_EQ(w.txtQuesNum->value(), printTest.toInt()) << "Print Class Set offers " << w.txtQuesNum->value();
        EXPECT_EQ(w.txtQuesNum->isEnabled(), printTestEditable);
    });
    runPrintClassSet(main, sheetDrawing());

    bool sheetsSeen = false;
    whenModal([&](QWidget *modal) {
        auto *w = qobject_cast<FrmPrintSheets *>(modal);
        if (w == nullptr) {
            modal->close();
            return;
        }
        sheetsSeen = true;
        w->optClassSet->setChecked(true);
        EXPECT_EQ(w->txtQuestions->text().toStdString(), printTest.toStdString());
        EXPECT_EQ(w->txtQuestions->isEnabled(), printTestEditable);
        w->btnClose->click();
    });
    runPrintSheets(main);
    EXPECT_TRUE(sheetsSeen);
}

INSTANTIATE_TEST_SUITE_P(Cases, OfferedCountTest,
                         ::testing::Values(OfferCase{"AdministratorLastCount", STAT_ADMIN, 0, 6},
                                           OfferCase{"AdministratorOfANewTest", STAT_ADMIN, 0, 0},
                                           OfferCase{"AdministratorOfAFixedNumberTest", STAT_ADMIN, OPT_FIXEDNUM, 6},
                                           OfferCase{"ProctorWithTheSetNumber", STAT_PROCTOR, OPT_FIXEDNUM, 6},
                                           OfferCase{"ProctorWhoTypesTheNumber", STAT_PROCTOR, 0, 6}),
                         [](const auto &info) { return std::string(info.param.name); });

// Cancelling while the papers (with or without sheets) are made leaves no
// PDF file (not even a temporary one), lists no serial numbers and keeps the
// last printed count.
class ClassSetCancelTest : public ClassSetTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ClassSetCancelTest, LeavesNoFile)
{
    load(mixedTest(10), STAT_ADMIN);
    appState().recHeader.nLastPrintNum = 7;
    const QString pdf = tempPath(QStringLiteral("cancelled.pdf"));
    int reached = 0;
    onClassSet([&](FrmClassSet &w) {
        w.txtCopies->setValue(200);
        w.optPdf->setChecked(true);
        w.chkAnswerSheets->setChecked(GetParam());
        QObject::connect(w.workProgress->prgWork, &QProgressBar::valueChanged, &w, [&w, &reached](int value) {
            reached = value;
            if (value == 3)
                w.workProgress->btnCancelWork->click();
        });
        Dialogs::setNextFileName(pdf);
        w.btnPrint->click();
        EXPECT_EQ(w.lstSerials->count(), 0);
        EXPECT_TRUE(w.lblResult->text().startsWith(QStringLiteral("Cancelled")));
        EXPECT_TRUE(w.btnPrint->isEnabled());
        EXPECT_FALSE(w.workProgress->isVisible());
    });
    runPrintClassSet(main, sheetDrawing());
    EXPECT_EQ(reached, 3);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(QDir(m_tempDir.path()).entryList({QStringLiteral("cancelled*")}, QDir::Files), QStringList{});
    EXPECT_EQ(appState().recHeader.nLastPrintNum, 7);
    EXPECT_EQ(shownTexts(Dialogs::Kind::Message), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Cases, ClassSetCancelTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "WithAnswerSheets" : "PapersOnly"; });

// A printer that fails: the user is told, nothing is listed and the count stays.
TEST_F(ClassSetTest, PrinterFailureIsToldAndNothingIsListed)
{
    load(mixedTest(4), STAT_ADMIN);
    destination.failWith = QStringLiteral("No printer is set up on this computer, so the test paper was not printed.");
    onClassSet([](FrmClassSet &w) {
        w.txtQuesNum->setValue(2);
        w.btnPrint->click();
        EXPECT_EQ(w.lstSerials->count(), 0);
        EXPECT_FALSE(w.btnSaveSerials->isEnabled());
    });
    runPrintClassSet(main, sheetDrawing());
    ASSERT_EQ(Dialogs::shown().size(), 1);
    EXPECT_EQ(Dialogs::shown().first().text, destination.failWith);
    EXPECT_EQ(Dialogs::shown().first().icon, Dialogs::Icon::Critical);
    EXPECT_EQ(appState().recHeader.nLastPrintNum, 0);
}

// A proctor who types the number is offered none, as in Print Test: printing
// without one is refused with Print Test's message and prints nothing.
TEST_F(ClassSetTest, NoNumberTypedIsRefused)
{
    load(mixedTest(4), STAT_PROCTOR);
    appState().recHeader.nLastPrintNum = 3;
    onClassSet([](FrmClassSet &w) {
        EXPECT_EQ(w.txtQuesNum->value(), 0);
        w.btnPrint->click();
        EXPECT_EQ(w.lstSerials->count(), 0);
        EXPECT_TRUE(w.btnPrint->isEnabled());
    });
    runPrintClassSet(main, sheetDrawing());
    EXPECT_TRUE(destination.papers.isEmpty());
    EXPECT_EQ(shownTexts(Dialogs::Kind::Message), QStringList{kInvalidPrintNumMessage});
    EXPECT_EQ(appState().recHeader.nLastPrintNum, 3);
}

} // namespace
