// Whole sessions as an author works: the editor opened from the main window,
// questions of every kind added, one grown past its neighbour, one deleted,
// the test closed and read back.

#include "app/gui/frmmain.h"
#include "tests/gui/editor_fixture.h"

#include <QMenu>

namespace velmora::test {
namespace {

// Adds nothing to EditorTest; the tests here drive the editor through its buttons, then check the
// file as reopen reads it back.
class EditorSession : public EditorTest
{
};

// Adds questions through the editor's New and Save, as an author types them.
void addThroughEditor(FrmQuestionEdit *editor, const std::function<void(int)> &fill, int n)
{
    // Each round is New, then fill(i) with i counting from 0, then Save. A caller whose first
    // question was already filled has to shift i itself, as the calls below do.
    for (int i = 0; i < n; ++i) {
        editor->findChild<QToolButton *>(QStringLiteral("btnNewQues"))->click();
        fill(i);
        editor->findChild<QToolButton *>(QStringLiteral("btnSaveQues"))->click();
    }
}

TEST_F(EditorSession, AuthorAddsEditsDeletesAndTheFileReadsBackExactly)
{
    const QString path = createTest();
    FrmQuestionEdit *edit = openEditor();
    // Question 1 is already started; it is filled first.
    auto multi = [this](int i) {
        // Question and answer are numbered i + 1, so slot s ends up holding "Multiple s+1?" and
        // "right s+1", which is what the read-back loop expects.
        fillMultipleChoice(QStringLiteral("Multiple %1?").arg(i + 1), QStringLiteral("right %1").arg(i + 1));
    };
    auto trueFalse = [this](int i) {
        // The layout is switched to true/false before typing. Even i picks True and odd i picks
        // False, matching the QUES_TRUE or QUES_FALSE check at read-back.
        option(QStringLiteral("optTrueFalse"))->click();
        box(QStringLiteral("txtQuestion"))->setPlainText(QStringLiteral("True-False %1.").arg(i + 1));
        option(i % 2 == 0 ? QStringLiteral("optTrue") : QStringLiteral("optFalse"))->click();
    };
    multi(0);
    click(QStringLiteral("btnSaveQues"));
    // multi(i + 1) continues after the question already filled as multi(0), so rounds 0 to 3 give
    // "Multiple 2?" to "Multiple 5?" in slots 1 to 4.
    addThroughEditor(
        edit, [&](int i) { multi(i + 1); }, 4);
    // The five true/false questions take slots 5 to 9, with i running from 0 to 4.
    addThroughEditor(edit, trueFalse, 5);
    ASSERT_TRUE(Dialogs::shown().isEmpty()) << Dialogs::shownTexts().join(QLatin1Char('|')).toStdString();
    // That is 1 question filled first, 4 multiple-choice rounds and 5 true/false rounds.
    ASSERT_EQ(count(), 10);

    // Question 2 grows past the start of question 3: it moves to the end.
    const qint32 oldPosition = appState().lngQuesPos[1];
    // lngQuesPos counts slots from 0, so the position taken just above is question 2's; Go then
    // shows that question.
    quesNum()->setText(QStringLiteral("2"));
    click(QStringLiteral("btnGoQues"));
    option(QStringLiteral("optMultiChoice"))->click();
    // 400 characters make the record longer than the room left before question 3's record.
    box(QStringLiteral("txtQuestion"))->setPlainText(QString(400, QLatin1Char('g')));
    // Next leaves question 2, and leaving stores the edit, so the move happens here. Slot 9 holds
    // the last appended record, so question 2 must now lie beyond it.
    click(QStringLiteral("btnNextQues"));
    EXPECT_EQ(quesNum()->text(), QStringLiteral("3"));
    EXPECT_GT(appState().lngQuesPos[1], appState().lngQuesPos[9]);
    EXPECT_NE(appState().lngQuesPos[1], oldPosition);

    // Question 7 is deleted.
    quesNum()->setText(QStringLiteral("7"));
    click(QStringLiteral("btnGoQues"));
    Dialogs::setNextAnswer(Dialogs::Answer::Yes);
    // With Yes preset, the delete confirmation is answered; the editor then shows question 6.
    click(QStringLiteral("btnDelQues"));
    EXPECT_EQ(quesNum()->text(), QStringLiteral("6"));

    EXPECT_TRUE(edit->close());
    ASSERT_TRUE(closeTestFile(appState()).isOk());

    const auto stored = reopen(path);
    // Slot 6 is gone while every other question keeps its number, so the keys skip 6 rather than
    // closing the gap.
    ASSERT_EQ(stored.keys(), (QList<int>{0, 1, 2, 3, 4, 5, 7, 8, 9}));
    for (int slot : stored.keys()) {
        const QuestionRecord &q = stored[slot];
        SCOPED_TRACE(slot);
        // No stored record keeps QUES_EDITED set once the test is closed.
        EXPECT_EQ(q.info.lngQuesFlags & QUES_EDITED, 0);
        // Question 2 holds the 400 characters typed over it; its answer and flags are not checked.
        if (slot == 1) {
            EXPECT_EQ(q.strQuestion, QString(400, QLatin1Char('g')));
        } else if (slot < 5) {
            EXPECT_EQ(q.strQuestion, QStringLiteral("Multiple %1?").arg(slot + 1));
            EXPECT_EQ(q.strAnswer, QStringLiteral("right %1").arg(slot + 1));
            EXPECT_EQ(q.info.lngQuesFlags, QUES_MULTI);
        } else {
            // Slots 5 to 9 held the true/false rounds, so i recovers the round number, and slot 6
            // never comes up. For slot 8, i is 3, which gives "True-False 4." and QUES_FALSE.
            const int i = slot - 5;
            EXPECT_EQ(q.strQuestion, QStringLiteral("True-False %1.").arg(i + 1));
            EXPECT_EQ(q.info.lngQuesFlags, QUES_TRUEFALSE | (i % 2 == 0 ? QUES_TRUE : QUES_FALSE));
        }
    }
}

TEST_F(EditorSession, WriteInTestTakesFiveQuestions)
{
    // With no questions and TYPE_WRITEIN, the editor opens on a write-in question 1.
    const QString path = createTest({}, TYPE_WRITEIN);
    FrmQuestionEdit *edit = openEditor();
    auto fill = [this](int i) {
        box(QStringLiteral("txtQuestion"))->setPlainText(QStringLiteral("Blank %1: ____").arg(i + 1));
        // In a write-in test, answer(0) is the single answer box.
        answer(0)->setPlainText(QStringLiteral("word %1").arg(i + 1));
        box(QStringLiteral("txtReference"))->setPlainText(QStringLiteral("ref %1").arg(i + 1));
    };
    fill(0);
    click(QStringLiteral("btnSaveQues"));
    // fill(i + 1) numbers the four added questions 2 to 5, after the one filled first.
    addThroughEditor(
        edit, [&](int i) { fill(i + 1); }, 4);
    EXPECT_TRUE(edit->close());
    ASSERT_TRUE(closeTestFile(appState()).isOk());
    const auto stored = reopen(path);
    // 1 + 4 = 5 records in slots 0 to 4, each with QUES_WRITEIN as its only flag.
    ASSERT_EQ(stored.size(), 5);
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(stored[slot].info.lngQuesFlags, QUES_WRITEIN);
        EXPECT_EQ(stored[slot].strAnswer, QStringLiteral("word %1").arg(slot + 1));
        EXPECT_EQ(stored[slot].strReference, QStringLiteral("ref %1").arg(slot + 1));
    }
}

TEST_F(EditorSession, MainWindowOpensTheEditorModallyAndShowsTheNewCount)
{
    const QString path = createTest(threeQuestions());
    FrmMain main;
    main.show();
    // The edit items are enabled before mnuAddQues is triggered below.
    main.setEditItemsEnabled(true);
    QString shownNumber;
    // The handler runs while the window named frmQuestionEdit is shown modally, and it ends by
    // closing that window. Only after that does the trigger below return and the checks run.
    onModal(QStringLiteral("frmQuestionEdit"), [&](QWidget *window) {
        auto *edit = static_cast<FrmQuestionEdit *>(window);
        // The number is read before New is clicked; "1" shows that the editor opened on the first
        // stored question.
        shownNumber = edit->findChild<QLineEdit *>(QStringLiteral("txtQuesNum"))->text();
        edit->findChild<QToolButton *>(QStringLiteral("btnNewQues"))->click();
        edit->findChild<QPlainTextEdit *>(QStringLiteral("txtQuestion"))->setPlainText(QStringLiteral("Added?"));
        // All four answer boxes are filled, so the added question is complete when leaving stores
        // it.
        for (int i = 0; i < 4; ++i)
            edit->findChild<QPlainTextEdit *>(QStringLiteral("txtMultiAnswer_%1").arg(i))
                ->setPlainText(QStringLiteral("a%1").arg(i));
        edit->close(); // leaving stores the question
    });
    main.mnuAddQues->trigger();
    EXPECT_EQ(shownNumber, QStringLiteral("1"));
    EXPECT_EQ(count(), 4);
    // nCurQues is a 0-based slot, so 3 is the added fourth question.
    EXPECT_EQ(appState().nCurQues, 3);
    // CloseTest finishes the file, so reopen sees all four questions, with the added one in slot
    // 3.
    main.CloseTest();
    const auto stored = reopen(path);
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored[3].strQuestion, QStringLiteral("Added?"));
}

} // namespace
} // namespace velmora::test
