/*
 * Drives the Print Test command from start to finish against a recording print destination, and
 * checks the dialog's state, the papers made, the messages shown and the stored last-printed
 * count. A test loads or creates a test file with a status, queues on onPrintDialog the clicks to
 * make while the dialog is up, and then calls runPrintTest(main). Afterwards the fixture exposes
 * destination.papers, Dialogs::shown and flags such as dialogLeftOpen. Queued passwords, answers
 * and file names are used in the order the command asks for them. A second group checks that PDFs
 * laid out on one or several threads match byte for byte once the creation date is blanked.
 */
#include "access/passwords.h"
#include "database/opentest.h"
#include "database/questionops.h"
#include "database/store.h"
#include "database/testfile.h"
#include "papers/gui/papercommands.h"
#include "papers/layout.h"
#include "papers/render/pdfsurface.h"
#include "papers/render/parallelpapers.h"
#include "papers/render/pdfpaper.h"
#include "papers/serial.h"
#include "papers_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace velmora;
using namespace velmora::test;

namespace {

class PrintTest : public PapersTest
{
protected:
    // Builds a test file of `questions` mixed questions with the given options and returns its
    // path, ready for load or main.nextFile.
    QString mixedTest(int questions = 6, const testutil::TestOptions &options = {})
    {
        return createTest(testutil::MixedQuestions(questions), options);
    }

    // Number of questions on a recorded paper.
    static int QuestionCount(const RecordingSurface &paper)
    {
        int count = 0;
        for (const auto &op : paper.ops()) {
            // A question is counted by its number: only Text ops at x 50 that NumberInQuestion
            // reads as a positive number count, so no other text on the recorded paper adds to the
            // total.
            if (op.kind == RecordingSurface::OpKind::Text && op.x == 50 && papertest::NumberInQuestion(op.text) > 0)
                ++count;
        }
        return count;
    }
};

TEST_F(PrintTest, AdministratorPrintsARandomPaper)
{
    load(mixedTest(), STAT_ADMIN);
    // The stored count seeds the count box, which the dialog must show as "4".
    appState().recHeader.nLastPrintNum = 4;
    onPrintDialog([](FrmPrintTest &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Print Test"));
        EXPECT_EQ(d.btnPrint->text(), QStringLiteral("Create Test"));
        EXPECT_EQ(d.btnCancel->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(d.optRandom->text(), QStringLiteral("Velmora"));
        EXPECT_EQ(d.optReprint->text(), QStringLiteral("Reprint Test"));
        EXPECT_EQ(d.size(), QSize(312, 213));
        EXPECT_EQ(d.txtPrintNum->text(), QStringLiteral("4"));
        EXPECT_TRUE(d.txtPrintNum->isEnabled());
        EXPECT_TRUE(d.optRandom->isChecked());
        EXPECT_FALSE(d.txtSerNum->isEnabled());
        EXPECT_EQ(d.txtSerNum->maxLength(), 10);
        // Entering 3 gives a serial ending in -3 and a paper of 3 questions, and 3 is stored as
        // the new last count in place of 4.
        d.txtPrintNum->setText(QStringLiteral("3"));
        d.btnPrint->click();
    });
    runPrintTest(main);
    EXPECT_TRUE(dialogSeen);
    EXPECT_FALSE(dialogLeftOpen);
    ASSERT_EQ(destination.papers.size(), 1);
    const RecordingSurface &paper = *destination.papers.first();
    EXPECT_TRUE(SerialOf(paper).endsWith(QStringLiteral("-3")));
    EXPECT_EQ(QuestionCount(paper), 3);
    EXPECT_EQ(appState().recHeader.nLastPrintNum, 3);
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    EXPECT_EQ(printDialog(), nullptr); // unloaded after printing
    // The test was already loaded, so the command never asked for a file.
    EXPECT_EQ(main.chooseCalls, 0);
}

// A test open read-only because another copy holds its lock: a new random
// paper is printed and the user is told, as velmora-cli tells, that its
// count was not stored; a reprint changes no count and says nothing.
TEST_F(PrintTest, ReadOnlyTestSaysTheLastPrintedCountWasNotStored)
{
    const QString path = mixedTest();
    AppState other;
    ASSERT_TRUE(openTestFile(other, path, OpenMode::Lock));
    ASSERT_FALSE(other.isReadOnly());
    // This second open of the same path finds the lock held by `other` and so is read-only, while
    // `other` keeps write access.
    ASSERT_TRUE(openTestFile(appState(), path, OpenMode::Lock));
    ASSERT_TRUE(appState().isReadOnly());
    // Administrator status is OR-ed into the bits the open set, without a password prompt.
    appState().lngStatus |= STAT_ADMIN;

    onPrintDialog([](FrmPrintTest &d) {
        d.txtPrintNum->setText(QStringLiteral("3"));
        d.btnPrint->click();
    });
    runPrintTest(main);
    ASSERT_EQ(destination.papers.size(), 1);
    const QStringList told = shownTexts(Dialogs::Kind::Message);
    ASSERT_EQ(told.size(), 1);
    // The message is the fixed sentence followed by the copy's readOnlyReason, and it is the same
    // text that lastCountNotStoredMessage builds.
    EXPECT_EQ(told[0], QStringLiteral("The last printed count was not stored. ") + appState().readOnlyReason);
    EXPECT_EQ(told[0], lastCountNotStoredMessage(appState()));

    // Clears the shown dialogs so that the reprint's messages are checked on their own.
    Dialogs::clear();
    const QString serial = SerialOf(*destination.papers.first());
    // Reprints the serial just printed: a reprint stores no count, so on a read-only copy no
    // message is due.
    onPrintDialog([&serial](FrmPrintTest &d) {
        d.optReprint->setChecked(true);
        d.txtSerNum->setText(serial);
        d.btnPrint->click();
    });
    runPrintTest(main);
    EXPECT_EQ(destination.papers.size(), 2);
    EXPECT_TRUE(shownTexts(Dialogs::Kind::Message).isEmpty());
    unloadTest(appState());
    unloadTest(other);
}

// A test open read-only while the copy holding its lock changes it: a
// command that starts on it (Print Test, Scoring, any Tools item) first reads
// its header and index again, so a question that grew and moved is read at
// its new place, with its new text.
TEST_F(PrintTest, ReadOnlyCopyWorksFromTheTestAsItIsNow)
{
    const QString path = mixedTest();
    AppState other;
    ASSERT_TRUE(openTestFile(other, path, OpenMode::LockForChange));
    ASSERT_TRUE(openTestFile(appState(), path, OpenMode::Lock));
    ASSERT_TRUE(appState().isReadOnly());
    appState().lngStatus |= STAT_ADMIN;
    // Position of question 0 as this read-only copy loaded it, before the other copy changes it.
    const qint32 loadedAt = appState().lngQuesPos[0];

    QuestionRecord grown = testutil::MixedQuestions(1).first();
    // Over 300 characters longer than before, so storeCurrentQuestion must write the question
    // somewhere else and change its index entry.
    grown.strQuestion = QStringLiteral("Question 1 was changed by the other copy and has grown well beyond the room "
                                       "its first text had in the file: ") +
                        QString(300, QLatin1Char('x'));
    // Makes slot 0 the one that storeCurrentQuestion writes.
    other.nCurQues = 0;
    ASSERT_TRUE(storeCurrentQuestion(other, grown));
    ASSERT_NE(other.lngQuesPos[0], loadedAt) << "the grown question moved";

    // ensureAccess reads the header and index again, so this copy's position for question 0
    // catches up with the one `other` wrote.
    ASSERT_TRUE(ensureAccess(main, false));
    EXPECT_EQ(appState().lngQuesPos[0], other.lngQuesPos[0]);
    ASSERT_TRUE(readSlot(appState(), 0));
    EXPECT_EQ(trimTrailing(appState().recQuestion.strQuestion), grown.strQuestion);

    onPrintDialog([](FrmPrintTest &d) {
        d.optReprint->setChecked(true);
        // Serial "100-6" reprints seed 100 with all 6 questions, so question 1 is sure to appear
        // on the paper with its new text.
        d.txtSerNum->setText(QStringLiteral("100-6"));
        d.btnPrint->click();
    });
    runPrintTest(main);
    ASSERT_EQ(destination.papers.size(), 1);
    const QString printed = destination.papers.first()->plainText().simplified();
    EXPECT_TRUE(printed.contains(QStringLiteral("changed by the other copy"))) << printed.toStdString();
    unloadTest(appState());
    unloadTest(other);
}

TEST_F(PrintTest, ProctorWithFixedNumberPrintsTheSetNumber)
{
    testutil::TestOptions options;
    // With OPT_FIXEDNUM the count comes from setNumQues (2), and the disabled count box cannot
    // change it.
    options.testOptions = OPT_FIXEDNUM;
    options.setNumQues = 2;
    main.nextFile = mixedTest(6, options);
    // The proctor password answers the single access prompt after main.nextFile is opened.
    Dialogs::setNextPassword(QStringLiteral("proctor"));
    onPrintDialog([](FrmPrintTest &d) {
        EXPECT_EQ(d.txtPrintNum->text(), QStringLiteral("2"));
        EXPECT_FALSE(d.txtPrintNum->isEnabled());
        d.btnPrint->click();
    });
    runPrintTest(main);
    EXPECT_EQ(shownTexts(Dialogs::Kind::Password), QStringList({kAccessPrompt}));
    EXPECT_TRUE(appState().hasStatus(STAT_PROCTOR));
    // A proctor gets no edit items; only an administrator has them set.
    EXPECT_FALSE(main.editItems.has_value());
    ASSERT_EQ(destination.papers.size(), 1);
    EXPECT_EQ(QuestionCount(*destination.papers.first()), 2);
}

// A set number below 1, stored before such numbers were refused: the
// proctor is sent to the test's author, may still reprint, and the
// Administrator prints as always.
TEST_F(PrintTest, InvalidSetNumberSendsTheProctorToTheAuthor)
{
    testutil::TestOptions options;
    options.testOptions = OPT_FIXEDNUM;
    // A set number of 0 as stored in the file, which the dialog shows but which cannot be printed
    // as a random paper.
    options.setNumQues = 0;
    const QString path = mixedTest(6, options);
    load(path, STAT_PROCTOR);
    onPrintDialog([](FrmPrintTest &d) {
        EXPECT_EQ(d.txtPrintNum->text(), QStringLiteral("0"));
        EXPECT_FALSE(d.txtPrintNum->isEnabled());
        // The first click is refused with the message and the dialog stays up; a reprint of "77-3"
        // is still allowed from the same dialog.
        d.btnPrint->click();
        EXPECT_TRUE(d.isVisible());
        d.optReprint->setChecked(true);
        d.txtSerNum->setText(QStringLiteral("77-3"));
        d.btnPrint->click();
    });
    runPrintTest(main);
    EXPECT_FALSE(dialogLeftOpen);
    const QStringList shown = Dialogs::shownTexts();
    ASSERT_EQ(shown.size(), 1);
    // The one message names the bad count (0) and refers the proctor to the test's author.
    for (const char *part : {"set number of questions of this test (0) is invalid", "ask the test's author"})
        EXPECT_TRUE(shown[0].contains(QLatin1String(part))) << shown[0].toStdString();
    ASSERT_EQ(destination.papers.size(), 1);
    EXPECT_EQ(SerialOf(*destination.papers.first()), QStringLiteral("77-3"));

    unloadTest(appState());
    // The same file loaded as administrator has an enabled count box, so an entered 2 prints 2
    // questions with no message.
    load(path, STAT_ADMIN);
    Dialogs::clear();
    onPrintDialog([](FrmPrintTest &d) {
        EXPECT_TRUE(d.txtPrintNum->isEnabled());
        d.txtPrintNum->setText(QStringLiteral("2"));
        d.btnPrint->click();
    });
    runPrintTest(main);
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    ASSERT_EQ(destination.papers.size(), 2);
    EXPECT_EQ(QuestionCount(*destination.papers[1]), 2);
}

TEST_F(PrintTest, NoAccessClosesTheTest)
{
    main.nextFile = mixedTest();
    // Three wrong passwords use up the attempts; each one shows the prompt, and the refusal
    // message follows the third.
    for (int i = 0; i < 3; ++i)
        Dialogs::setNextPassword(QStringLiteral("wrong"));
    runPrintTest(main);
    EXPECT_EQ(Dialogs::shownTexts(), QStringList({kAccessPrompt, kAccessPrompt, kAccessPrompt, kAccessRefused}));
    // After refusal the test is discarded once and is no longer loaded, so nothing is printed.
    EXPECT_EQ(main.discardCalls, 1);
    EXPECT_FALSE(appState().hasStatus(STAT_LOADED));
    EXPECT_TRUE(destination.papers.isEmpty());
}

TEST_F(PrintTest, CancelledFileChoiceEndsTheCommand)
{
    // Nothing is loaded and no next file is set, so the command asks for a file once and ends
    // without showing any dialog.
    runPrintTest(main);
    EXPECT_EQ(main.chooseCalls, 1);
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    EXPECT_EQ(printDialog(), nullptr);
}

TEST_F(PrintTest, TestWithoutQuestionsIsNotPrinted)
{
    // A test with no questions stops the command with kNoQuestionsMessage before the print dialog
    // is created.
    load(createTest({}), STAT_ADMIN);
    runPrintTest(main);
    EXPECT_EQ(Dialogs::shownTexts(), QStringList({kNoQuestionsMessage}));
    EXPECT_EQ(printDialog(), nullptr);
    EXPECT_TRUE(destination.papers.isEmpty());
}

TEST_F(PrintTest, InvalidNumbersKeepTheDialogOpen)
{
    load(mixedTest(), STAT_ADMIN);
    // Empty, non-numeric, zero, negative, exponent and blank entries: each is refused with
    // kInvalidPrintNumMessage, and bolPrintTest stays false.
    const QStringList entries = {"", "abc", "0", "-1", "1e9", " "};
    onPrintDialog([&entries](FrmPrintTest &d) {
        for (const QString &entry : entries) {
            d.txtPrintNum->setText(entry);
            d.btnPrint->click();
            EXPECT_TRUE(d.isVisible()) << entry.toStdString();
            EXPECT_FALSE(d.bolPrintTest);
        }
    });
    runPrintTest(main);
    // Never accepted, the dialog is left open when the callback returns, and the last count stays
    // at its initial 0.
    EXPECT_TRUE(dialogLeftOpen);
    EXPECT_EQ(Dialogs::shownTexts(), QStringList(QList<QString>(entries.size(), kInvalidPrintNumMessage)));
    EXPECT_TRUE(destination.papers.isEmpty());
    EXPECT_EQ(appState().recHeader.nLastPrintNum, 0);
}

TEST_F(PrintTest, CountAboveTheTestIsLoweredWithAMessage)
{
    load(mixedTest(5), STAT_ADMIN);
    onPrintDialog([](FrmPrintTest &d) {
        // 999 on a 5-question test is lowered to 5 with kCountLoweredMessage, so the serial ends
        // "-5" and 5 questions print; 999 is still stored as entered.
        d.txtPrintNum->setText(QStringLiteral("999"));
        d.btnPrint->click();
    });
    runPrintTest(main);
    EXPECT_EQ(Dialogs::shownTexts(), QStringList({kCountLoweredMessage}));
    ASSERT_EQ(destination.papers.size(), 1);
    EXPECT_TRUE(SerialOf(*destination.papers.first()).endsWith(QStringLiteral("-5")));
    EXPECT_EQ(QuestionCount(*destination.papers.first()), 5);
    EXPECT_EQ(appState().recHeader.nLastPrintNum, 999);
}

TEST_F(PrintTest, ReprintGivesTheFirstPaperAgain)
{
    load(mixedTest(12), STAT_ADMIN);
    onPrintDialog([](FrmPrintTest &d) {
        d.txtPrintNum->setText(QStringLiteral("8"));
        d.btnPrint->click();
    });
    runPrintTest(main);
    ASSERT_EQ(destination.papers.size(), 1);
    const QString serial = SerialOf(*destination.papers.first());
    ASSERT_FALSE(serial.isEmpty());

    // Set to 9 before the reprint so the check below shows that a reprint leaves the count alone.
    appState().recHeader.nLastPrintNum = 9;
    onPrintDialog([&serial](FrmPrintTest &d) {
        d.optReprint->setChecked(true);
        EXPECT_TRUE(d.txtSerNum->isEnabled());
        d.txtSerNum->setText(serial);
        d.btnPrint->click();
    });
    runPrintTest(main);
    ASSERT_EQ(destination.papers.size(), 2);
    // The same serial redraws the first paper operation for operation, so a serial fully fixes a
    // paper.
    EXPECT_EQ(destination.papers[1]->ops(), destination.papers[0]->ops());
    EXPECT_EQ(appState().recHeader.nLastPrintNum, 9); // a reprint does not change it
}

// The longest serial number a paper gets: the largest fresh seed and all
// 1,000 questions of a full test.
TEST_F(PrintTest, ReprintOfAPaperOfAThousandQuestions)
{
    load(mixedTest(1000), STAT_PROCTOR);
    onPrintDialog([](FrmPrintTest &d) {
        d.optReprint->setChecked(true);
        // "10000-1000" is 5 + 1 + 4 = 10 characters, exactly txtSerNum's maxLength, so the check
        // on the next line shows it is not cut short.
        d.txtSerNum->setText(QStringLiteral("10000-1000"));
        EXPECT_EQ(d.txtSerNum->text(), QStringLiteral("10000-1000"));
        d.btnPrint->click();
    });
    runPrintTest(main);
    EXPECT_FALSE(dialogLeftOpen);
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    ASSERT_EQ(destination.papers.size(), 1);
    EXPECT_EQ(SerialOf(*destination.papers.first()), QStringLiteral("10000-1000"));
    EXPECT_EQ(QuestionCount(*destination.papers.first()), 1000);
}

TEST_F(PrintTest, InvalidSerialNumberEmptiesTheBox)
{
    load(mixedTest(), STAT_ADMIN);
    onPrintDialog([](FrmPrintTest &d) {
        d.optReprint->setChecked(true);
        // A serial with nothing after the dash is refused, the box is emptied and the dialog stays
        // up.
        d.txtSerNum->setText(QStringLiteral("12-"));
        d.btnPrint->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.txtSerNum->text().isEmpty());
    });
    runPrintTest(main);
    EXPECT_EQ(Dialogs::shownTexts(), QStringList({kInvalidSerialMessage}));
    EXPECT_TRUE(destination.papers.isEmpty());
}

TEST_F(PrintTest, CancelKeepsTheDialogWithItsEntries)
{
    load(mixedTest(), STAT_PROCTOR);
    onPrintDialog([](FrmPrintTest &d) {
        d.txtPrintNum->setText(QStringLiteral("4"));
        d.optReprint->setChecked(true);
        d.txtSerNum->setText(QStringLiteral("5-2"));
        // Cancel hides the dialog but keeps it, with its entries, for the next run of the command.
        d.btnCancel->click();
    });
    runPrintTest(main);
    ASSERT_NE(printDialog(), nullptr);
    EXPECT_FALSE(printDialog()->isVisible());

    // The next command shows the entries as they were left; the close box is Cancel.
    onPrintDialog([](FrmPrintTest &d) {
        EXPECT_TRUE(d.optReprint->isChecked());
        EXPECT_EQ(d.txtSerNum->text(), QStringLiteral("5-2"));
        EXPECT_EQ(d.txtPrintNum->text(), QStringLiteral("4"));
        // Closing the window counts as Cancel, so nothing prints and the dialog is not left open.
        d.close();
    });
    runPrintTest(main);
    EXPECT_FALSE(dialogLeftOpen);
    EXPECT_TRUE(destination.papers.isEmpty());

    // The Administrator path selects the random option again.
    appState().lngStatus = STAT_LOADED | STAT_ADMIN;
    onPrintDialog([](FrmPrintTest &d) {
        EXPECT_TRUE(d.optRandom->isChecked());
        EXPECT_TRUE(d.txtSerNum->text().isEmpty());
        d.btnCancel->click();
    });
    runPrintTest(main);
    EXPECT_TRUE(destination.papers.isEmpty());
}

// A printer that cannot print: the user is told and offered a PDF file.
struct FallbackCase
{
    const char *name;
    Dialogs::Answer answer;
    bool choosesFile;
    bool saved;
};

class PrinterFailureTest : public PrintTest, public ::testing::WithParamInterface<FallbackCase>
{
};

TEST_P(PrinterFailureTest, SaysSoAndOffersAPdf)
{
    const FallbackCase &c = GetParam();
    load(mixedTest(), STAT_ADMIN);
    // Makes the destination fail with this text, which must begin the offer shown to the user.
    destination.failWith = QStringLiteral("No printer is set up on this computer, so the test paper was not printed.");
    const QString pdf = tempPath(QStringLiteral("paper.pdf"));
    Dialogs::setNextAnswer(c.answer);
    // A file name is queued only after Yes, since only then is the save dialog shown; an empty
    // name stands for a cancelled save.
    if (c.answer == Dialogs::Answer::Yes)
        Dialogs::setNextFileName(c.choosesFile ? pdf : QString());
    onPrintDialog([](FrmPrintTest &d) {
        d.txtPrintNum->setText(QStringLiteral("3"));
        d.btnPrint->click();
    });
    runPrintTest(main);

    ASSERT_FALSE(Dialogs::shown().isEmpty());
    const Dialogs::Shown &offer = Dialogs::shown().first();
    EXPECT_TRUE(offer.text.startsWith(destination.failWith));
    EXPECT_TRUE(offer.text.contains(QStringLiteral("PDF")));
    EXPECT_EQ(offer.buttons, Dialogs::Buttons::YesNo);
    EXPECT_EQ(offer.icon, Dialogs::Icon::Question);
    // Every queued answer was used, so the command asked exactly the questions this case planned
    // for.
    EXPECT_EQ(Dialogs::pendingAnswers(), 0);
    EXPECT_EQ(QFile::exists(pdf), c.saved);
    // The count is stored only when the paper was saved as PDF (3); declining or cancelling the
    // save leaves it at 0.
    EXPECT_EQ(appState().recHeader.nLastPrintNum, c.saved ? 3 : 0);
    if (c.saved) {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(5).startsWith("%PDF"));
        EXPECT_EQ(Dialogs::shown().last().icon, Dialogs::Icon::Information);
        // The text check runs only where pdftotext is installed; the "%PDF" header check runs
        // everywhere.
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            QProcess pdftotext;
            pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
            ASSERT_TRUE(pdftotext.waitForFinished(30000));
            EXPECT_TRUE(QString::fromUtf8(pdftotext.readAllStandardOutput()).contains(QStringLiteral("Serial #: ")));
        }
    }
}

// Each case's name becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(Cases, PrinterFailureTest,
                         ::testing::Values(FallbackCase{"Declined", Dialogs::Answer::No, false, false},
                                           FallbackCase{"SaveCancelled", Dialogs::Answer::Yes, false, false},
                                           FallbackCase{"SavedAsPdf", Dialogs::Answer::Yes, true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The words of a PDF file with their pages and places, its page sizes, title
// and creator, as pdftotext reads them; the time it was made is left out.
QString PdfWords(const QString &pdf)
{
    QProcess pdftotext;
    // -bbox makes pdftotext give each word with its page and box, so the comparison covers
    // placement as well as text.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(60000)) << "pdftotext (poppler-utils) is needed";
    EXPECT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
    QStringList lines = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Drops the lines holding the creation date, so two files made at different times can compare
    // equal.
    lines.removeIf([](const QString &line) { return line.contains(QStringLiteral("CreationDate")); });
    return lines.join(QLatin1Char('\n'));
}

// A paper the program saves as PDF and the paper of the same serial number
// that velmora-cli paper makes are the same pages: the same words in the same
// places, under the same title.
TEST_F(PrintTest, SavedPdfEqualsTheCommandLinePaper)
{
    testutil::TestOptions options;
    // Trailing spaces in the name; the title check below expects them trimmed, as "Shared Paper".
    options.testName = QStringLiteral("Shared Paper   ");
    const QString test = createTest(testutil::MixedQuestions(40), options);
    load(test, STAT_ADMIN);
    destination.failWith = QStringLiteral("No printer is set up on this computer, so the test paper was not printed.");
    const QString saved = tempPath(QStringLiteral("program.pdf"));
    Dialogs::setNextAnswer(Dialogs::Answer::Yes);
    Dialogs::setNextFileName(saved);
    onPrintDialog([](FrmPrintTest &d) {
        d.optReprint->setChecked(true);
        d.txtSerNum->setText(QStringLiteral("238-40"));
        d.btnPrint->click();
    });
    runPrintTest(main);
    ASSERT_TRUE(QFile::exists(saved)) << Dialogs::shownTexts().join(QStringLiteral(" | ")).toStdString();

    const QString made = tempPath(QStringLiteral("cli.pdf"));
    QProcess cli;
    cli.start(QStringLiteral(VELMORA_CLI), {QStringLiteral("paper"), test, QStringLiteral("238-40"),
                                            QStringLiteral("-o"), made, QStringLiteral("--password-stdin")});
    // The proctor password is sent on stdin as --password-stdin asks; closing the write channel
    // ends the input so the CLI is not left waiting.
    cli.write(options.proctorPassword.toUtf8() + '\n');
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    // The CLI prints the serial it made the paper for on one line.
    EXPECT_EQ(cli.readAllStandardOutput(), QByteArray("238-40\n"));

    const QString words = PdfWords(saved);
    EXPECT_TRUE(words.contains(QStringLiteral("<title>Shared Paper</title>"))) << words.left(400).toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral(">238-40</word>")));
    // 40 questions run to more than one page, so the comparison covers page breaks too.
    EXPECT_GT(words.count(QStringLiteral("<page ")), 1);
    EXPECT_EQ(PdfWords(made), words);
}

TEST_F(PrintTest, DamagedQuestionIsReportedBeforeAnythingIsPrinted)
{
    load(mixedTest(3), STAT_ADMIN);
    // Every stored question position is moved to 16,777,216 (1 << 24); zero entries are left
    // alone.
    for (qint32 &position : appState().lngQuesPos) {
        if (position > 0)
            position = 1 << 24;
    }
    onPrintDialog([](FrmPrintTest &d) {
        d.txtPrintNum->setText(QStringLiteral("2"));
        d.btnPrint->click();
    });
    runPrintTest(main);
    // The single critical message comes before any paper is drawn, and the count stays 0.
    ASSERT_EQ(Dialogs::shown().size(), 1);
    EXPECT_EQ(Dialogs::shown().first().icon, Dialogs::Icon::Critical);
    EXPECT_TRUE(destination.papers.isEmpty());
    EXPECT_EQ(appState().recHeader.nLastPrintNum, 0);
}

} // namespace

namespace {

// A PDF's bytes with the time it was made blanked out.
QByteArray withoutDate(QByteArray pdf)
{
    // The marker "/CreationDate (" is 15 characters long, so overwriting starts at at + 15, the
    // first character of the date.
    const qsizetype at = pdf.indexOf("/CreationDate (");
    if (at >= 0) {
        const qsizetype end = pdf.indexOf(')', at);
        // Each date character becomes '0' in place, keeping the length and every later byte
        // offset; if no ')' follows, end is -1 and nothing changes.
        for (qsizetype i = at + 15; i < end; ++i)
            pdf[i] = '0';
    }
    return pdf;
}

// Lays out `papers` on `threads` threads into one PDF in memory and returns its bytes with the
// date blanked. Passing `status` hands a failure back to the caller; without it, a failure fails
// the test.
QByteArray classSetPdf(const QList<Paper> &papers, int threads, const Progress &progress = {},
                       Status *status = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const Status drawn = drawPdf(appState(), buffer, defaultPaperPageLayout(), [&](PdfSurface &surface) {
        return printPapersInParallel(surface, papers, progress, threads);
    });
    if (status != nullptr)
        *status = drawn;
    // Passes when drawing succeeded or when the caller collects the status to check a failure
    // itself.
    EXPECT_TRUE(drawn || status != nullptr) << drawn.message().toStdString();
    return withoutDate(buffer.data());
}

// Papers laid out on several threads make the document one thread makes, byte
// for byte, and the document the serial numbers render to.
TEST_F(PrintTest, ClassSetLaidOutOnEveryCoreIsTheOneThreadDocument)
{
    // 45 mixed and 5 write-in questions make a test of 50.
    load(createTest(testutil::MixedQuestions(45) + testutil::WriteInQuestions(5)), STAT_ADMIN);
    QList<Serial> serials;
    for (int i = 0; i < 12; ++i)
        serials.append(Serial{qint16(300 + 7 * i), qint16(i % 3 == 0 ? 50 : 40)});
    QList<Paper> papers;
    ASSERT_TRUE(makePapers(appState(), serials, papers));

    const QByteArray alone = classSetPdf(papers, 1);
    ASSERT_TRUE(alone.startsWith("%PDF"));
    EXPECT_EQ(classSetPdf(papers, 2), alone);
    EXPECT_EQ(classSetPdf(papers, 4), alone);
    QBuffer rendered;
    rendered.open(QIODevice::WriteOnly);
    ASSERT_TRUE(renderPapersToPdf(appState(), serials, rendered));
    // renderPapersToPdf from the serials alone gives the same bytes as the papers laid out on one
    // thread.
    EXPECT_EQ(withoutDate(rendered.data()), alone);

    // Stopped halfway, the document is dropped.
    Status stopped;
    // The progress callback returns false once 5 papers are done, which stops printing with
    // kPrintingCancelled.
    classSetPdf(papers, 2, [](int done, int) { return done < 5; }, &stopped);
    EXPECT_EQ(stopped.message(), kPrintingCancelled);
}

} // namespace
