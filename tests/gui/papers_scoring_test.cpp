/*
 * Drives the Scoring command: the access password, up to three serial prompts, building the answer
 * key and showing it in FrmScore. It also checks how FrmScore draws key rows and how it scrolls by
 * bar, keyboard and wheel. Command tests queue passwords and text entries on Dialogs, call
 * runScoring(main), and then read Dialogs::shown and scoreWindow(). Window tests hand a key to
 * showKey and draw it with Form_Paint onto a RecordingSurface to compare texts and positions.
 * Hand-made keys keep parallel lists whose entry 0 is a placeholder, and nQuesRow gives each
 * picked question's line in strKeyLines.
 */
#include "access/passwords.h"
#include "papers/answerkey.h"
#include "papers/gui/frmscore.h"
#include "papers/gui/papercommands.h"
#include "papers/render/paintersurface.h"
#include "papers/serial.h"
#include "papers_fixture.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace velmora;
using namespace velmora::test;

namespace {

class ScoringTest : public PapersTest
{
protected:
    // Builds a test file of `questions` mixed questions, 8 unless given, and returns its path.
    QString mixedTest(int questions = 8) { return createTest(testutil::MixedQuestions(questions)); }
};

TEST_F(ScoringTest, AdministratorSeesTheKeyAndGetsTheEditItems)
{
    main.nextFile = mixedTest();
    Dialogs::setNextPassword(QStringLiteral("admin"));
    // Serial "12-5" means seed 12 and 5 questions; it answers the serial prompt that follows the
    // password.
    Dialogs::setNextText(QStringLiteral("12-5"));
    runScoring(main);

    ASSERT_EQ(Dialogs::shown().size(), 2);
    EXPECT_EQ(Dialogs::shown()[0].kind, Dialogs::Kind::Password);
    EXPECT_EQ(Dialogs::shown()[1].kind, Dialogs::Kind::Input);
    EXPECT_EQ(Dialogs::shown()[1].text, kScoreSerialPrompt);
    EXPECT_EQ(Dialogs::shown()[1].title, QStringLiteral("Velmora"));
    EXPECT_EQ(main.editItems, std::optional<bool>(true));

    FrmScore *window = scoreWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Test Scoring"));
    EXPECT_EQ(window->size(), QSize(780, 580));
    AnswerKey expected;
    // A key built directly from seed 12 and count 5 with the window's measuring surface must equal
    // the one the window shows.
    ASSERT_TRUE(buildAnswerKey(appState(), 12, 5, *window->measureSurface(), expected));
    EXPECT_EQ(window->key().strKeyLines, expected.strKeyLines);
    EXPECT_EQ(window->key().nQuesPicked, expected.nQuesPicked);
    EXPECT_EQ(window->key().nCorrectChoice, expected.nCorrectChoice);
    EXPECT_EQ(window->key().strKeyLines.value(2), QStringLiteral("12-5"));
}

TEST_F(ScoringTest, ProctorSeesTheKeyWithoutEditItems)
{
    main.nextFile = mixedTest();
    Dialogs::setNextPassword(QStringLiteral("proctor"));
    // "3-2" gives a key of 2 questions; a proctor sees it but gets no edit items.
    Dialogs::setNextText(QStringLiteral("3-2"));
    runScoring(main);
    EXPECT_TRUE(appState().hasStatus(STAT_PROCTOR));
    EXPECT_FALSE(main.editItems.has_value());
    ASSERT_NE(scoreWindow(), nullptr);
    EXPECT_EQ(scoreWindow()->key().count(), 2);
}

TEST_F(ScoringTest, NoAccessClosesTheTest)
{
    main.nextFile = mixedTest();
    // Three empty passwords count as three failures: the test is discarded and the serial prompt
    // never appears.
    for (int i = 0; i < 3; ++i)
        Dialogs::setNextPassword(QString());
    runScoring(main);
    EXPECT_EQ(Dialogs::shownTexts().last(), kAccessRefused);
    EXPECT_EQ(main.discardCalls, 1);
    EXPECT_FALSE(appState().hasStatus(STAT_LOADED));
    EXPECT_TRUE(shownTexts(Dialogs::Kind::Input).isEmpty());
}

// The serial prompt: up to three attempts; an empty entry ends silently.
struct SerialCase
{
    const char *name;
    QStringList entries;
    QStringList shown; // "?" for the prompt, "!" for the invalid-serial message
    bool keyShown;
};

class SerialPromptTest : public ScoringTest, public ::testing::WithParamInterface<SerialCase>
{
};

TEST_P(SerialPromptTest, AsksAtMostThreeTimes)
{
    const SerialCase &c = GetParam();
    load(mixedTest(), STAT_ADMIN);
    for (const QString &entry : c.entries)
        Dialogs::setNextText(entry);
    runScoring(main);
    QStringList shown;
    for (const Dialogs::Shown &s : Dialogs::shown()) {
        if (s.kind == Dialogs::Kind::Input && s.text == kScoreSerialPrompt)
            shown << "?";
        else if (s.text == kInvalidSerialMessage)
            shown << "!";
        else
            shown << s.text;
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(scoreWindow() != nullptr && scoreWindow()->isVisible(), c.keyShown);
    EXPECT_EQ(Dialogs::pendingAnswers(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SerialPromptTest,
    ::testing::Values(SerialCase{"ValidAtOnce", {"7-3"}, {"?"}, true},
                      SerialCase{"ValidAtTheThirdAttempt", {"73", "-3", "7-3"}, {"?", "!", "?", "!", "?"}, true},
                      SerialCase{"ThreeInvalid", {"73", "-3", "7-x"}, {"?", "!", "?", "!", "?", "!"}, false},
                      SerialCase{"CancelledAtOnce", {""}, {"?"}, false},
                      SerialCase{"EmptyAfterInvalid", {"7-", ""}, {"?", "!", "?"}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ScoringTest, CountAboveTheTestIsRefused)
{
    load(mixedTest(8), STAT_ADMIN);
    // Count 9 on an 8-question test is refused with a critical kScoreCountTooHigh, and no window
    // is made.
    Dialogs::setNextText(QStringLiteral("5-9"));
    runScoring(main);
    ASSERT_EQ(Dialogs::shown().size(), 2);
    EXPECT_EQ(Dialogs::shown()[1].text, kScoreCountTooHigh);
    EXPECT_EQ(Dialogs::shown()[1].icon, Dialogs::Icon::Critical);
    EXPECT_EQ(scoreWindow(), nullptr);

    Dialogs::clear();
    // "5-8" uses every question, so only the prompt is shown and the key has 8 entries.
    Dialogs::setNextText(QStringLiteral("5-8"));
    runScoring(main);
    EXPECT_EQ(Dialogs::shown().size(), 1);
    ASSERT_NE(scoreWindow(), nullptr);
    EXPECT_EQ(scoreWindow()->key().count(), 8);
}

// A paper of all 1,000 questions of a full test has four digits after the dash.
TEST_F(ScoringTest, KeyOfAPaperOfAThousandQuestions)
{
    load(mixedTest(1000), STAT_PROCTOR);
    // Four digits after the dash, 1000, for a key of all 1,000 questions.
    Dialogs::setNextText(QStringLiteral("6245-1000"));
    runScoring(main);
    EXPECT_EQ(Dialogs::shown().size(), 1); // the prompt alone
    ASSERT_NE(scoreWindow(), nullptr);
    EXPECT_EQ(scoreWindow()->key().count(), 1000);
    EXPECT_EQ(scoreWindow()->key().strKeyLines.value(2), QStringLiteral("6245-1000"));
}

TEST_F(ScoringTest, TestWithoutQuestionsIsNotScored)
{
    load(createTest({}), STAT_ADMIN);
    runScoring(main);
    EXPECT_EQ(Dialogs::shownTexts(), QStringList({kNoQuestionsMessage}));
}

// Every new key refreshes the open window: rows and scroll range.
TEST_F(ScoringTest, OpenWindowFollowsEveryNewKey)
{
    load(mixedTest(60), STAT_ADMIN);
    Dialogs::setNextText(QStringLiteral("5-60"));
    runScoring(main);
    FrmScore *window = scoreWindow();
    ASSERT_NE(window, nullptr);
    const int rows = window->key().rows();
    EXPECT_EQ(window->nTotalLines, rows);
    ASSERT_GT(rows, window->nLinesPerPage);
    EXPECT_FALSE(window->scrlScore->isHidden());
    // The bar runs from its minimum to rows − nLinesPerPage, so its top value shows the last full
    // page.
    EXPECT_EQ(window->scrlScore->maximum(), rows - window->nLinesPerPage);
    window->scrlScore->setValue(window->scrlScore->maximum());

    // A second run reuses the open window; the 2-question key fits on one page, so the bar is
    // hidden and goes back to 1.
    Dialogs::setNextText(QStringLiteral("5-2"));
    runScoring(main);
    EXPECT_EQ(scoreWindow(), window);
    EXPECT_EQ(window->nTotalLines, window->key().rows());
    EXPECT_LT(window->nTotalLines, window->nLinesPerPage);
    EXPECT_TRUE(window->scrlScore->isHidden());
    EXPECT_EQ(window->scrlScore->value(), 1);
}

// A key made by hand: position 1 True/False (False) question 12, position 2
// write-in question 8, position 3 multiple-choice question 57 whose correct
// answer was printed as choice c.
AnswerKey HandMadeKey()
{
    AnswerKey key;
    // Entry 0 of each list is a placeholder; entries 1 to 3 are positions 1 to 3.
    key.nQuesPicked = {0, 12, 8, 57};
    key.lngPickedFlags = {0, QUES_TRUEFALSE | QUES_FALSE, QUES_WRITEIN, QUES_MULTI};
    key.nCorrectChoice = {0, 0, 0, 3};
    // Rows 4, 6 and 9 index strKeyLines directly: row 6 is "ANS: Paris" and row 9 is "REF: Book".
    key.nQuesRow = {0, 4, 6, 9};
    key.strKeyLines = {"", "Geo", "5-3", "", "", "", "ANS: Paris", "continued", "", "REF: Book", ""};
    return key;
}

TEST_F(ScoringTest, KeyRowsShowPositionNumberAndLetter)
{
    FrmScore window(&main.owner);
    window.showKey(HandMadeKey());
    ASSERT_TRUE(window.scrlScore->isHidden());

    RecordingSurface surface; // 5 units a character, 20 a row
    // At 5 units a character on an 820-unit width, "Geo" (15 units) centres at (820 − 15) / 2 =
    // 402.5.
    surface.setScale(820, 1050);
    window.Form_Paint(surface);
    struct Drawn
    {
        QString text;
        double x;
        double y;
        bool operator==(const Drawn &) const = default;
    };
    QList<Drawn> drawn;
    for (const auto &op : surface.ops())
        drawn.append({op.text, op.x, op.y});
    // Row 1 is drawn at y 0, so row i lies at (i − 1) × 20.
    const auto row = [](int i) { return double(i - 1) * 20; };
    // Position number at x 10, question number in brackets at 40, answer letter or write-in answer
    // at 85, other lines at 110; a True/False False answer shows "B" and choice 3 shows "C".
    const QList<Drawn> expected = {
        {"Geo", (820 - 15) / 2.0, row(1)},
        {"5-3", (820 - 15) / 2.0, row(2)},
        {"1", 10, row(4)},
        {"(12)", 40, row(4)},
        {"B", 85, row(4)},
        {"2", 10, row(6)},
        {"(8)", 40, row(6)},
        {"ANS: Paris", 85, row(6)},
        {"continued", 110, row(7)}, // rows outside a block follow the last question's type
        {"3", 10, row(9)},
        {"(57)", 40, row(9)},
        {"C", 85, row(9)},
        {"REF: Book", 110, row(9)},
    };
    EXPECT_EQ(drawn, expected);
}

TEST_F(ScoringTest, TrueAnswersShowA)
{
    AnswerKey key = HandMadeKey();
    // The same position 1 marked True must show "A", and no "B" may appear anywhere.
    key.lngPickedFlags[1] = QUES_TRUEFALSE | QUES_TRUE;
    FrmScore window(&main.owner);
    window.showKey(key);
    RecordingSurface surface;
    window.Form_Paint(surface);
    EXPECT_TRUE(surface.texts().contains(QStringLiteral("A")));
    EXPECT_FALSE(surface.texts().contains(QStringLiteral("B")));
}

TEST_F(ScoringTest, LongKeyScrollsToItsLastRow)
{
    AnswerKey key;
    key.strKeyLines = {"", "Long", "1-200", ""};
    key.nQuesPicked = {0};
    key.lngPickedFlags = {0};
    key.nCorrectChoice = {0};
    key.nQuesRow = {0};
    // Each question adds its REF line and a blank line; its row is the line index before they are
    // added.
    for (int q = 1; q <= 200; ++q) {
        key.nQuesPicked.append(qint16(q));
        key.lngPickedFlags.append(QUES_MULTI);
        key.nCorrectChoice.append(qint16(1 + q % 4));
        key.nQuesRow.append(qint16(key.strKeyLines.size()));
        key.strKeyLines << QStringLiteral("REF: row of %1").arg(q) << QString();
    }
    FrmScore window(&main.owner);
    window.showKey(key);
    const int rows = key.rows();
    const int page = window.nLinesPerPage;
    // The page holds the window's 1050 units in rows of its font.
    const double rowHeight = std::nearbyint(window.measureSurface()->textHeight(QStringLiteral("ABC")));
    // nLinesPerPage is the 1050-unit height divided by the rounded height of a text row, rounded
    // to the nearest whole row.
    EXPECT_EQ(page, int(std::nearbyint(1050 / rowHeight)));
    EXPECT_FALSE(window.scrlScore->isHidden());
    EXPECT_EQ(window.scrlScore->minimum(), 1);
    EXPECT_EQ(window.scrlScore->maximum(), rows - page);
    EXPECT_EQ(window.scrlScore->pageStep(), page);
    EXPECT_EQ(window.scrlScore->singleStep(), 1);
    // The bar is 19 units wide at the right edge of the 780 × 580 window.
    EXPECT_EQ(window.scrlScore->geometry(), QRect(761, 0, 19, 580));

    window.scrlScore->setValue(window.scrlScore->maximum());
    RecordingSurface surface;
    window.Form_Paint(surface);
    const QStringList texts = surface.texts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last(), QStringLiteral("REF: row of 200"));
    // Scrolled to the end, the last line drawn is question 200's REF, and the title and serial at
    // the top are no longer drawn.
    EXPECT_FALSE(texts.contains(QStringLiteral("Long"))); // rows 1 and 2 scrolled away
}

// A key of 999 rows is read with the keyboard and the wheel: Page Down/Up,
// the arrows, Home and End move the rows, and so does the wheel over them.
TEST_F(ScoringTest, KeyScrollsFromTheKeyboardAndWithTheWheel)
{
    AnswerKey key;
    key.strKeyLines = {"", "Long", "1-499", ""};
    key.nQuesPicked = {0};
    key.lngPickedFlags = {0};
    key.nCorrectChoice = {0};
    key.nQuesRow = {0};
    for (int q = 1; q <= 498; ++q) {
        key.nQuesPicked.append(qint16(q));
        key.lngPickedFlags.append(QUES_MULTI);
        key.nCorrectChoice.append(qint16(1 + q % 4));
        key.nQuesRow.append(qint16(key.strKeyLines.size()));
        key.strKeyLines << QStringLiteral("REF: row of %1").arg(q) << QString();
    }
    ASSERT_EQ(key.rows(), 999);
    FrmScore window(&main.owner);
    window.showKey(key);
    showActive(&window);
    QScrollBar *bar = window.scrlScore;
    const int page = window.nLinesPerPage;
    ASSERT_EQ(bar->maximum(), 999 - page);
    // One wheel notch of 120 moves the bar by the system's wheelScrollLines rows.
    const int wheelRows = QApplication::wheelScrollLines();

    const struct
    {
        const char *what;
        std::function<void()> act;
        int value;
    } steps[] = {
        {"End", [&] { QTest::keyClick(&window, Qt::Key_End); }, 999 - page},
        {"Home", [&] { QTest::keyClick(&window, Qt::Key_Home); }, 1},
        {"Page Down", [&] { QTest::keyClick(&window, Qt::Key_PageDown); }, 1 + page},
        {"Down", [&] { QTest::keyClick(&window, Qt::Key_Down); }, 2 + page},
        {"Up", [&] { QTest::keyClick(&window, Qt::Key_Up); }, 1 + page},
        {"Page Up", [&] { QTest::keyClick(&window, Qt::Key_PageUp); }, 1},
        {"wheel down over the rows",
         [&] {
             const QPointF over(100, 200);
             // A negative angle delta is one notch toward the end of the key, given while the
             // pointer is over the rows.
             QWheelEvent wheel(over, window.mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
             QApplication::sendEvent(&window, &wheel);
         },
         1 + wheelRows},
        {"wheel up over the rows",
         [&] {
             const QPointF over(300, 100);
             QWheelEvent wheel(over, window.mapToGlobal(over), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
             QApplication::sendEvent(&window, &wheel);
         },
         1},
    };
    for (const auto &step : steps) {
        step.act();
        EXPECT_EQ(bar->value(), step.value) << step.what;
    }
    // End shows the last page again, whose last drawn line is question 498's REF.
    QTest::keyClick(&window, Qt::Key_End);
    RecordingSurface surface;
    window.Form_Paint(surface);
    ASSERT_FALSE(surface.texts().isEmpty());
    EXPECT_EQ(surface.texts().last(), QStringLiteral("REF: row of 498"));
}

} // namespace
