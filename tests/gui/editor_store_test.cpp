// The question editor and the file: where questions are stored, what Save
// and leaving write, numbering, deleting, closing and file errors.

#include "database/scramble.h"
#include "database/writejournal.h"
#include "tests/gui/editor_fixture.h"
#include "tests/support/faultyfileaccess.h"

#include <QFile>
#include <optional>

namespace velmora::test {
namespace {

using testutil::ReadFileBytes;

// Adds nothing to EditorTest. Positions are 1-based file positions, so a record at position p
// starts at byte p - 1, and an index value of 0 marks an empty slot.
class EditorStore : public EditorTest
{
};

TEST_F(EditorStore, FirstQuestionOfAnEmptyTestIsStoredAt4885WithHeaderAndIndex)
{
    const QString path = createTest();
    // These bytes are taken before the editor opens, so the later comparison proves that starting
    // question 1 writes nothing.
    const QByteArray before = ReadFileBytes(path);

    openEditor();
    // Question 1 is started at once, in the multiple-choice layout, with nothing written.
    EXPECT_EQ(quesNum()->text(), QStringLiteral("1"));
    EXPECT_TRUE(option(QStringLiteral("optMultiChoice"))->isChecked());
    EXPECT_TRUE(answer(3)->isVisibleTo(editor()));
    EXPECT_EQ(editor()->focusWidget(), box(QStringLiteral("txtQuestion")));
    // newPending with a count of 1 shows that question 1 is reserved in memory only; the file
    // stays the same byte for byte.
    EXPECT_TRUE(newPending());
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(ReadFileBytes(path), before);

    // fillMultipleChoice also fills the distractors "wrong 1" to "wrong 3", as the read-back of
    // strDistract3 shows.
    fillMultipleChoice(QStringLiteral("Capital of France?"), QStringLiteral("Paris"));
    box(QStringLiteral("txtReference"))->setPlainText(QStringLiteral("Atlas p. 3"));
    click(QStringLiteral("btnSaveQues"));
    EXPECT_TRUE(Dialogs::shown().isEmpty()) << Dialogs::shownTexts().join(QLatin1Char('|')).toStdString();

    const QByteArray after = ReadFileBytes(path);
    EXPECT_EQ(headerCount(after), 1);
    // The first record goes to 4885; entry 1 stays 0 because no second question exists.
    EXPECT_EQ(indexEntry(after, 0), 4885);
    EXPECT_EQ(indexEntry(after, 1), 0);
    // Flags, then the length fields: answer end 19 + 5, ..., record length.
    EXPECT_EQ(qFromLittleEndian<qint32>(after.constData() + 4884), QUES_MULTI);
    EXPECT_EQ(qFromLittleEndian<qint16>(after.constData() + 4884 + 4), 24);
    // 73 in all: 19, then 5 for Paris, 7 for each of the three distractors, 10 for the reference
    // and 18 for the question.
    const qint16 recordLen = 19 + 5 + 7 + 7 + 7 + 10 + 18;
    EXPECT_EQ(qFromLittleEndian<qint16>(after.constData() + 4884 + 16), recordLen);
    // The file ends right after the texts: 4884 + 18 + 73 - 19 = 4956, which is the 18-byte info
    // block at byte 4884 followed by the 54 text characters.
    EXPECT_EQ(after.size(), 4884 + 18 + recordLen - 19);
    EXPECT_FALSE(after.contains("Paris")); // texts are scrambled

    // After Save, nothing is pending or edited, and the stored question stays on screen.
    EXPECT_FALSE(newPending());
    EXPECT_FALSE(edited());
    EXPECT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("Capital of France?"));

    // reopen reads the file afresh and returns the records keyed by slot.
    const auto stored = reopen(path);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].strQuestion, QStringLiteral("Capital of France?"));
    EXPECT_EQ(stored[0].strAnswer, QStringLiteral("Paris"));
    EXPECT_EQ(stored[0].strDistract3, QStringLiteral("wrong 3"));
    EXPECT_EQ(stored[0].strReference, QStringLiteral("Atlas p. 3"));
    EXPECT_EQ(stored[0].info.lngQuesFlags, QUES_MULTI);
}

TEST_F(EditorStore, SaveWithoutAChangeWritesAndShowsNothing)
{
    // Three stored questions; the editor opens on "One?".
    const QString path = createTest(threeQuestions());
    const QByteArray before = ReadFileBytes(path);
    openEditor();
    EXPECT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("One?"));
    // Save is clicked on question 1 as loaded, then on question 3 after Last; neither question was
    // changed.
    click(QStringLiteral("btnSaveQues"));
    click(QStringLiteral("btnLastQues"));
    click(QStringLiteral("btnSaveQues"));
    // No dialog appears and no byte of the file changes.
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(EditorStore, DeletingKeepsNumbersAndTheLowestFreeSlotIsReused)
{
    const QString path = createTest(threeQuestions());
    openEditor();
    // Question 2 is shown, then deleted once the confirmation is answered Yes.
    click(QStringLiteral("btnNextQues"));
    ASSERT_EQ(quesNum()->text(), QStringLiteral("2"));

    Dialogs::setNextAnswer(Dialogs::Answer::Yes);
    click(QStringLiteral("btnDelQues"));
    EXPECT_EQ(Dialogs::shownTexts(), QStringList{QStringLiteral("Are you sure you wish to delete this question?")});
    EXPECT_EQ(Dialogs::shown().at(0).icon, Dialogs::Icon::Question);
    EXPECT_EQ(count(), 2);
    // After the delete the editor shows question 1, and Last still reaches question 3: the
    // remaining questions keep their numbers.
    EXPECT_EQ(quesNum()->text(), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("One?"));
    click(QStringLiteral("btnLastQues"));
    EXPECT_EQ(quesNum()->text(), QStringLiteral("3"));
    EXPECT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("Three?"));

    click(QStringLiteral("btnNewQues"));
    // New takes number 2, the lowest free slot, rather than 4.
    EXPECT_EQ(quesNum()->text(), QStringLiteral("2"));
    fillMultipleChoice(QStringLiteral("Replacement?"));
    click(QStringLiteral("btnSaveQues"));

    const QByteArray file = ReadFileBytes(path);
    // The new question is appended after the last record, not at the deleted one's place.
    EXPECT_GT(indexEntry(file, 1), indexEntry(file, 2));
    const auto stored = reopen(path);
    // The replacement fills slot 1, so the read-back again shows three consecutive slots.
    ASSERT_EQ(stored.keys(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(stored[0].strQuestion, QStringLiteral("One?"));
    EXPECT_EQ(stored[1].strQuestion, QStringLiteral("Replacement?"));
    EXPECT_EQ(stored[2].strQuestion, QStringLiteral("Three?"));
}

TEST_F(EditorStore, DeleteAnsweredNoChangesNothing)
{
    const QString path = createTest(threeQuestions());
    openEditor();
    // Answering No leaves the count, question 1's position and its text as they were.
    Dialogs::setNextAnswer(Dialogs::Answer::No);
    click(QStringLiteral("btnDelQues"));
    EXPECT_EQ(count(), 3);
    EXPECT_GT(appState().lngQuesPos[0], 0);
    EXPECT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("One?"));
}

TEST_F(EditorStore, UntouchedNewQuestionIsGivenBackByPreviousAndNext)
{
    // Each case leaves the untouched new question 4 by one button; shown and question are what the
    // editor displays afterwards.
    struct Case
    {
        const char *button;
        const char *shown;
        const char *question;
    };
    const Case cases[] = {{"btnPrevQues", "2", "Two?"}, {"btnNextQues", "3", "Three?"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        // Each round builds a fresh three-question test and editor; m_editor.reset() at the end
        // drops the editor so the next round opens a new one.
        createTest(threeQuestions());
        openEditor();
        click(QStringLiteral("btnNewQues"));
        ASSERT_EQ(quesNum()->text(), QStringLiteral("4"));
        // New raises the count to 4 at once, before anything is typed.
        ASSERT_EQ(count(), 4);
        click(QLatin1String(c.button));
        EXPECT_TRUE(Dialogs::shown().isEmpty());
        EXPECT_EQ(quesNum()->text(), QLatin1String(c.shown));
        EXPECT_EQ(text(QStringLiteral("txtQuestion")), QLatin1String(c.question));
        // Leaving the untouched question gives its slot back without a dialog: the count returns
        // to 3 and slot 3's position to 0.
        EXPECT_EQ(count(), 3);
        EXPECT_EQ(appState().lngQuesPos[3], 0);
        EXPECT_FALSE(newPending());
        m_editor.reset();
    }
}

TEST_F(EditorStore, DeletingTheOnlyQuestionStartsQuestionOneAt4885)
{
    // One true/false question whose answer is False.
    const QString path = createTest({testutil::TrueFalse(QStringLiteral("Only?"), false)});
    openEditor();
    EXPECT_TRUE(option(QStringLiteral("optFalse"))->isChecked());
    Dialogs::setNextAnswer(Dialogs::Answer::Yes);
    // Deleting the only question leaves none, so a new, empty question 1 is started at once and
    // reserved at 4885.
    click(QStringLiteral("btnDelQues"));
    EXPECT_EQ(quesNum()->text(), QStringLiteral("1"));
    EXPECT_TRUE(newPending());
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(appState().lngQuesPos[0], 4885);
    EXPECT_TRUE(text(QStringLiteral("txtQuestion")).isEmpty());

    // Deleting the new, unsaved question asks nothing.
    Dialogs::clear();
    click(QStringLiteral("btnDelQues"));
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    // The unsaved question is left as it was: still pending, and the count is still 1.
    EXPECT_TRUE(newPending());
    EXPECT_EQ(count(), 1);

    box(QStringLiteral("txtQuestion"))->setPlainText(QStringLiteral("Replacement?"));
    option(QStringLiteral("optTrue"))->click();
    // The replacement is stored as true/false with True and lands at 4885 again, where the deleted
    // record lay.
    click(QStringLiteral("btnSaveQues"));
    const auto stored = reopen(path);
    ASSERT_EQ(stored.keys(), QList<int>{0});
    EXPECT_EQ(stored[0].strQuestion, QStringLiteral("Replacement?"));
    EXPECT_EQ(stored[0].info.lngQuesFlags, QUES_TRUEFALSE | QUES_TRUE);
    EXPECT_EQ(indexEntry(ReadFileBytes(path), 0), 4885);
}

TEST_F(EditorStore, ClosingAnEmptyTestsEditorTakesTwoCloseRequests)
{
    const QString path = createTest();
    const QByteArray before = ReadFileBytes(path);
    openEditor();
    ASSERT_EQ(count(), 1);

    // The first close request is refused. It gives back the untouched question 1, leaving the
    // count at 0 and slot 0 empty, and the window stays open.
    EXPECT_FALSE(editor()->close());
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(newPending());
    EXPECT_EQ(appState().lngQuesPos[0], 0);

    // The second request closes the window and leaves no current question (-1); the file is
    // unchanged.
    EXPECT_TRUE(editor()->close());
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_EQ(appState().nCurQues, -1);
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    EXPECT_EQ(ReadFileBytes(path), before);

    // The next opening starts question 1 again.
    openEditor();
    EXPECT_EQ(quesNum()->text(), QStringLiteral("1"));
    EXPECT_TRUE(newPending());
}

TEST_F(EditorStore, ClosingMakesAValidSlotTheCurrentOneForTheNextOpening)
{
    // Questions 1, 2, 4 and 5: slot 2 was deleted.
    struct Case
    {
        const char *closeOn;
        qint16 expected;
    };
    // expected is the 0-based slot left in nCurQues after closing on the question named by
    // closeOn; closing on question 2 keeps its own slot, 1.
    const Case cases[] = {{"5", 3}, {"4", 3}, {"2", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.closeOn);
        QList<QuestionRecord> five = threeQuestions();
        five << testutil::WriteIn(QStringLiteral("Four?"), QStringLiteral("4"))
             << testutil::WriteIn(QStringLiteral("Five?"), QStringLiteral("5"));
        const QString path = createTest(five);
        // Slot 2 is emptied and the count lowered in memory, as if question 3 had been deleted.
        // rebuildSortedPositions is called after this direct edit of lngQuesPos so that the sorted
        // positions match the table.
        appState().lngQuesPos[2] = 0;
        appState().recHeader.nQuesCount = 4;
        rebuildSortedPositions(appState());

        openEditor();
        // Go shows the question whose number was typed into the number box.
        quesNum()->setText(QLatin1String(c.closeOn));
        click(QStringLiteral("btnGoQues"));
        ASSERT_EQ(quesNum()->text(), QLatin1String(c.closeOn));
        EXPECT_TRUE(editor()->close());
        EXPECT_EQ(appState().nCurQues, c.expected);
        m_editor.reset();
    }
}

TEST_F(EditorStore, ActivationOnAnEmptySlotShowsTheNearestQuestion)
{
    createTest(threeQuestions());
    // Slot 1 is emptied and then made current, so the editor opens on a slot that has no record.
    appState().lngQuesPos[1] = 0;
    appState().recHeader.nQuesCount = 2;
    rebuildSortedPositions(appState());
    appState().nCurQues = 1;
    openEditor();
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    // It shows question 1 instead, without any dialog.
    EXPECT_EQ(quesNum()->text(), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("One?"));
}

TEST_F(EditorStore, ChangedQuestionIsRewrittenInPlaceWhileItFitsAndAppendedOtherwise)
{
    const QString path = createTest(threeQuestions());
    const QByteArray original = ReadFileBytes(path);
    // The index entries of questions 1, 2 and 3; the first record starts at 4885.
    const qint32 first = indexEntry(original, 0);
    const qint32 second = indexEntry(original, 1);
    const qint32 last = indexEntry(original, 2);
    ASSERT_EQ(first, 4885);
    openEditor();

    // Grows, but stays shorter than the gap to the next record: rewritten in place.
    const qint32 room = second - first; // nRecordLen must stay below this
    // answer and distractors hold one character each, there is no reference
    const QString fits = QString(room - 1 - (19 + 4), QLatin1Char('x'));
    box(QStringLiteral("txtQuestion"))->setPlainText(fits);
    click(QStringLiteral("btnSaveQues"));
    QByteArray file = ReadFileBytes(path);
    // The position and the file size stay the same. The bytes in question 1's span change, while
    // everything from question 2 on is untouched.
    EXPECT_EQ(indexEntry(file, 0), first);
    EXPECT_EQ(file.size(), original.size());
    EXPECT_NE(file.mid(first - 1, second - first), original.mid(first - 1, second - first));
    EXPECT_EQ(file.mid(second - 1), original.mid(second - 1));

    // One character more and it no longer fits: appended after the last record.
    box(QStringLiteral("txtQuestion"))->setPlainText(fits + QLatin1Char('y'));
    const QByteArray beforeMove = ReadFileBytes(path);
    click(QStringLiteral("btnSaveQues"));
    file = ReadFileBytes(path);
    // lastLen is question 3's record length, read from byte 16 of its info block.
    const qint16 lastLen = qFromLittleEndian<qint16>(file.constData() + last - 1 + 16);
    // The moved record's new position is computed from question 3's position and stored length.
    EXPECT_EQ(indexEntry(file, 0), last + lastLen + 101);
    // The old bytes stay in the file, unreferenced.
    EXPECT_EQ(file.mid(first - 1, second - first), beforeMove.mid(first - 1, second - first));

    // The record at the greatest position is rewritten in place however long it grows.
    const qint32 moved = indexEntry(file, 0);
    box(QStringLiteral("txtQuestion"))->setPlainText(QString(3000, QLatin1Char('z')));
    click(QStringLiteral("btnSaveQues"));
    file = ReadFileBytes(path);
    EXPECT_EQ(indexEntry(file, 0), moved);

    // All three questions read back, question 1 with its final 3000-character text.
    const auto stored = reopen(path);
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].strQuestion, QString(3000, QLatin1Char('z')));
    EXPECT_EQ(stored[1].strQuestion, QStringLiteral("Two?"));
    EXPECT_EQ(stored[2].strQuestion, QStringLiteral("Three?"));
}

TEST_F(EditorStore, LeavingAnEditedQuestionStoresItWithTheHeaderAndIndex)
{
    const QString path = createTest(threeQuestions());
    openEditor();
    // New starts question 4, and leaving it with Prev stores it.
    click(QStringLiteral("btnNewQues"));
    fillMultipleChoice(QStringLiteral("Fourth?"));
    const QByteArray before = ReadFileBytes(path);
    click(QStringLiteral("btnPrevQues"));
    // Prev from question 4 shows question 3. The count stays 4 because the question was stored,
    // not given back.
    EXPECT_EQ(quesNum()->text(), QStringLiteral("3"));
    EXPECT_EQ(count(), 4);

    // The record was appended and the file lists it at once, so that no
    // later edit can reuse space the file still points at.
    const QByteArray file = ReadFileBytes(path);
    EXPECT_GT(file.size(), before.size());
    EXPECT_EQ(indexEntry(file, 3), appState().lngQuesPos[3]);
    EXPECT_EQ(headerCount(file), 4);
    // Once the store is done, no file exists at writeJournalPath.
    EXPECT_FALSE(QFile::exists(writeJournalPath(path)));

    // Go to the number on screen stores an edit and shows the question as stored.
    box(QStringLiteral("txtQuestion"))->setPlainText(QStringLiteral("Three, edited?"));
    // Go with the unchanged number 3 stores the edit and then shows the same question as stored,
    // so edited() is false.
    click(QStringLiteral("btnGoQues"));
    EXPECT_EQ(quesNum()->text(), QStringLiteral("3"));
    EXPECT_FALSE(edited());
    EXPECT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("Three, edited?"));

    // Closing the test writes header and index; the core reader then sees all four.
    ASSERT_TRUE(closeTestFile(appState()).isOk());
    const auto stored = reopen(path);
    ASSERT_EQ(stored.keys(), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(stored[2].strQuestion, QStringLiteral("Three, edited?"));
    EXPECT_EQ(stored[3].strQuestion, QStringLiteral("Fourth?"));
}

TEST_F(EditorStore, TrueFalseSwitchKeepsHiddenAnswersThatCountButAreNotStored)
{
    const QString path =
        createTest({testutil::MultipleChoice(QStringLiteral("Q?"), QStringLiteral("right"), QStringLiteral("w1"),
                                             QStringLiteral("w2"), QStringLiteral("w3"))});
    openEditor();
    // Switching to true/false hides the answer boxes and the incorrect-answer label, and marks the
    // question as edited.
    option(QStringLiteral("optTrueFalse"))->click();
    EXPECT_FALSE(answer(0)->isVisibleTo(editor()));
    EXPECT_FALSE(answer(1)->isVisibleTo(editor()));
    EXPECT_TRUE(child<QWidget>(editor(), QStringLiteral("grpTrueFalse"))->isVisibleTo(editor()));
    EXPECT_FALSE(child<QWidget>(editor(), QStringLiteral("lblIncorrAnswer"))->isVisibleTo(editor()));
    EXPECT_TRUE(child<QWidget>(editor(), QStringLiteral("lblCorrAnswer"))->isVisibleTo(editor()));
    EXPECT_TRUE(edited());

    // Switching back shows the texts typed earlier, still in their boxes.
    option(QStringLiteral("optMultiChoice"))->click();
    EXPECT_TRUE(answer(0)->isVisibleTo(editor()));
    EXPECT_EQ(answer(0)->toPlainText(), QStringLiteral("right"));
    EXPECT_EQ(answer(3)->toPlainText(), QStringLiteral("w3"));

    option(QStringLiteral("optTrueFalse"))->click();
    option(QStringLiteral("optFalse"))->click();
    // The question is stored as true/false with False.
    click(QStringLiteral("btnSaveQues"));
    ASSERT_TRUE(Dialogs::shown().isEmpty()) << Dialogs::shownTexts().join(QLatin1Char('|')).toStdString();

    const QByteArray file = ReadFileBytes(path);
    const char *info = file.constData() + 4884;
    EXPECT_EQ(qFromLittleEndian<qint32>(info), QUES_TRUEFALSE | QUES_FALSE);
    const qint16 recordLen = qFromLittleEndian<qint16>(info + 16);
    // 19, then 5 for "right", 2 each for "w1" to "w3", 0 for the reference and 2 for "Q?": the
    // hidden answers still count with their lengths.
    EXPECT_EQ(recordLen, 19 + 5 + 2 + 2 + 2 + 0 + 2); // hidden answers count
    // Right behind the info block comes the question text, not the answers.
    QByteArray carried = file.mid(4884 + 18, 2);
    // The texts are scrambled with a key taken from the record's position, so the key for 4885
    // unscrambles these two bytes.
    UnscrambleText(carried, positionKey(4885), 2);
    EXPECT_EQ(carried, QByteArray("Q?"));

    const auto stored = reopen(path);
    // The hidden answers read back as spaces of their own lengths: five for "right" and two for
    // "w1".
    EXPECT_EQ(stored[0].strAnswer, QStringLiteral("     "));
    EXPECT_EQ(stored[0].strDistract1, QStringLiteral("  "));
    EXPECT_EQ(stored[0].strQuestion, QStringLiteral("Q?"));

    // The boxes still hold the answers typed before.
    option(QStringLiteral("optMultiChoice"))->click();
    EXPECT_EQ(answer(0)->toPlainText(), QStringLiteral("right"));
}

TEST_F(EditorStore, WriteInTestStoresAnswerReferenceAndQuestion)
{
    const QString path = createTest({}, TYPE_WRITEIN);
    openEditor();
    // A write-in test hides the answer-type choice and every answer box except the first.
    EXPECT_FALSE(child<QWidget>(editor(), QStringLiteral("grpAnsType"))->isVisibleTo(editor()));
    EXPECT_FALSE(answer(1)->isVisibleTo(editor()));
    EXPECT_EQ(answer(0)->height(), 121);
    box(QStringLiteral("txtQuestion"))->setPlainText(QStringLiteral("Capital of Peru?"));
    answer(0)->setPlainText(QStringLiteral("Lima"));
    click(QStringLiteral("btnSaveQues"));
    EXPECT_TRUE(Dialogs::shown().isEmpty()) << Dialogs::shownTexts().join(QLatin1Char('|')).toStdString();
    const auto stored = reopen(path);
    ASSERT_EQ(stored.size(), 1);
    // QUES_WRITEIN is the only flag set.
    EXPECT_EQ(stored[0].info.lngQuesFlags, QUES_WRITEIN);
    EXPECT_EQ(stored[0].strAnswer, QStringLiteral("Lima"));
    EXPECT_EQ(stored[0].strQuestion, QStringLiteral("Capital of Peru?"));
}

TEST_F(EditorStore, NewQuestionAtTheLimitOf1000ShowsTheMessageAndStartsNothing)
{
    QList<QuestionRecord> many;
    // kMaxQuestions true/false questions alternating True and False, which puts the editor at the
    // limit.
    for (int i = 0; i < kMaxQuestions; ++i)
        many << testutil::TrueFalse(QStringLiteral("Q%1").arg(i + 1), i % 2 == 0);
    const QString path = createTest(many);
    const QByteArray before = ReadFileBytes(path);
    openEditor();
    click(QStringLiteral("btnLastQues"));
    ASSERT_EQ(quesNum()->text(), QStringLiteral("1000"));

    // New at the limit shows one information message and starts nothing.
    click(QStringLiteral("btnNewQues"));
    ASSERT_EQ(Dialogs::shown().size(), 1);
    EXPECT_EQ(Dialogs::shown().at(0).text,
              QStringLiteral("This test has reached the maximum allowed number of 1,000 questions."));
    EXPECT_EQ(Dialogs::shown().at(0).icon, Dialogs::Icon::Information);
    EXPECT_EQ(count(), 1000);
    EXPECT_FALSE(newPending());
    // The question on screen before New is shown again, as stored.
    EXPECT_EQ(quesNum()->text(), QStringLiteral("1000"));
    EXPECT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("Q1000"));
    // Nothing was edited, so the Save below writes no byte.
    EXPECT_FALSE(edited());
    click(QStringLiteral("btnSaveQues"));
    EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(EditorStore, TextTypedWhileNoQuestionIsOnScreenIsSavedAsANewQuestion)
{
    const QString path = createTest();
    openEditor();
    // New on the untouched only question gives its slot back and stops: no question.
    click(QStringLiteral("btnNewQues"));
    // showsNoQuestion with a count of 0: no question is on screen and no slot is reserved.
    ASSERT_TRUE(editor()->showsNoQuestion());
    ASSERT_EQ(count(), 0);

    // Saving never writes a record the index does not reference.
    fillMultipleChoice(QStringLiteral("Typed with no question?"));
    click(QStringLiteral("btnSaveQues"));
    EXPECT_FALSE(editor()->showsNoQuestion());
    // Save starts a question for the typed text: the count becomes 1, the header count 1, and
    // index entry 0 is 4885.
    EXPECT_EQ(count(), 1);
    const QByteArray file = ReadFileBytes(path);
    EXPECT_EQ(headerCount(file), 1);
    EXPECT_EQ(indexEntry(file, 0), 4885);
    const auto stored = reopen(path);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].strQuestion, QStringLiteral("Typed with no question?"));
}

TEST_F(EditorStore, LeavingTheNoQuestionStateAsksBeforeDroppingText)
{
    const QString path = createTest();
    openEditor();
    // As in the previous test, New gives back the untouched question 1 and leaves no question on
    // screen.
    click(QStringLiteral("btnNewQues"));
    ASSERT_TRUE(editor()->showsNoQuestion());
    const QByteArray before = ReadFileBytes(path);

    fillMultipleChoice(QStringLiteral("Complete and valid"));
    Dialogs::setNextAnswer(Dialogs::Answer::No);
    // With text typed, Next asks whether to discard it; answering No keeps both the text and the
    // file as they are.
    click(QStringLiteral("btnNextQues"));
    EXPECT_EQ(Dialogs::shownTexts(), QStringList{QStringLiteral("Do you wish to discard the changes you've made?")});
    EXPECT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("Complete and valid"));
    EXPECT_EQ(ReadFileBytes(path), before);

    Dialogs::setNextAnswer(Dialogs::Answer::Yes);
    // New answered Yes drops the text and starts question 1 afresh; the file still holds no
    // record.
    click(QStringLiteral("btnNewQues"));
    EXPECT_EQ(quesNum()->text(), QStringLiteral("1"));
    EXPECT_TRUE(newPending());
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(text(QStringLiteral("txtQuestion")).isEmpty());
    EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(EditorStore, DeleteWithNoQuestionOnScreenAsksForTextAndRemovesNoStoredQuestion)
{
    const QString askDelete = QStringLiteral("Are you sure you wish to delete this question?");
    FaultyFileAccess files;
    struct Case
    {
        const char *what;
        bool failedNew; // no question because New failed on a file error, else because the only new one was given back
        const char *typed;
        std::optional<Dialogs::Answer> answer; // the answer to the question asked, none when nothing is asked
        const char *numberAfter;               // the number of the new question Delete starts, none when it stops
    };
    // The given-back cases start from an empty test and the failed-New cases from three questions,
    // so a question that Delete starts is numbered 1 or 4.
    const Case cases[] = {
        {"given back, empty boxes", false, "", std::nullopt, "1"},
        {"given back, text, No", false, "Typed?", Dialogs::Answer::No, nullptr},
        {"given back, text, Yes", false, "Typed?", Dialogs::Answer::Yes, "1"},
        {"failed New, empty boxes", true, "", std::nullopt, "4"},
        {"failed New, text, No", true, "Typed?", Dialogs::Answer::No, nullptr},
        {"failed New, text, Yes", true, "Typed?", Dialogs::Answer::Yes, "4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = createTest(c.failedNew ? threeQuestions() : QList<QuestionRecord>{});
        openEditor();
        appState().files = &files;
        // Only the failed-New cases arm a fault for the New click; files is detached again at the
        // end of each round.
        files.arm(c.failedNew ? 1 : 0);
        click(QStringLiteral("btnNewQues"));
        files.disarm();
        ASSERT_TRUE(editor()->showsNoQuestion());
        if (c.failedNew) {
            // The slot still names question 1, which is no longer on screen.
            ASSERT_EQ(appState().nCurQues, 0);
            ASSERT_GT(appState().lngQuesPos[0], 0);
        }
        box(QStringLiteral("txtQuestion"))->setPlainText(QLatin1String(c.typed));
        const QString number = quesNum()->text();
        // The number, positions, count and file bytes are all taken just before Delete, to be
        // compared afterwards.
        const PositionTable positions = appState().lngQuesPos;
        const qint16 countBefore = count();
        const QByteArray file = ReadFileBytes(path);
        Dialogs::clear();
        if (c.answer)
            Dialogs::setNextAnswer(*c.answer);

        click(QStringLiteral("btnDelQues"));
        // A dialog is expected exactly when the case gives an answer, and its text must then be
        // askDelete alone.
        EXPECT_EQ(Dialogs::shownTexts().join(QLatin1Char('|')), c.answer ? askDelete : QString());
        // The buttons and icon are checked only when a dialog was shown; a missing dialog already
        // fails the check above.
        if (c.answer && !Dialogs::shown().isEmpty()) {
            EXPECT_EQ(Dialogs::shown().at(0).buttons, Dialogs::Buttons::YesNo);
            EXPECT_EQ(Dialogs::shown().at(0).icon, Dialogs::Icon::Question);
        }
        EXPECT_EQ(ReadFileBytes(path), file);
        // No stored question is removed.
        for (int slot = 0; slot < kSlotCount; ++slot) {
            // Slots that were empty before Delete are skipped, since Delete may start a new
            // question in one of them.
            if (positions[slot] > 0) {
                EXPECT_EQ(appState().lngQuesPos[slot], positions[slot]) << "slot " << slot;
            }
        }
        // A null numberAfter means the answer was No, so everything stays as it was, the typed
        // text included.
        if (c.numberAfter == nullptr) {
            EXPECT_TRUE(editor()->showsNoQuestion());
            EXPECT_EQ(text(QStringLiteral("txtQuestion")), QLatin1String(c.typed));
            EXPECT_EQ(quesNum()->text(), number);
            EXPECT_EQ(count(), countBefore);
            EXPECT_EQ(appState().lngQuesPos, positions);
        } else {
            // Otherwise Delete drops the typed text and starts a new, pending question, raising
            // the count by one.
            EXPECT_FALSE(editor()->showsNoQuestion());
            EXPECT_TRUE(newPending());
            EXPECT_EQ(quesNum()->text(), QLatin1String(c.numberAfter));
            EXPECT_TRUE(text(QStringLiteral("txtQuestion")).isEmpty());
            EXPECT_EQ(count(), countBefore + 1);
        }
        // Detaching files and dropping the editor keeps each round apart from the next.
        appState().files = nullptr;
        m_editor.reset();
    }
}

TEST_F(EditorStore, UnreadableQuestionIsReportedAndNeverOverwritten)
{
    const QString path = createTest(threeQuestions());
    openEditor();
    // Damage question 2: its record length no longer matches its text lengths.
    QByteArray damaged = ReadFileBytes(path);
    const qint32 position = indexEntry(damaged, 1);
    // Changes the first byte of the little-endian record length at byte 16 of question 2's info
    // block.
    damaged[position - 1 + 16] = char(damaged[position - 1 + 16] + 1);
    ASSERT_TRUE(testutil::WriteFileBytes(path, damaged));

    click(QStringLiteral("btnNextQues"));
    ASSERT_EQ(Dialogs::shown().size(), 1);
    EXPECT_EQ(Dialogs::shown().at(0).icon, Dialogs::Icon::Critical);
    // The critical message names the test file.
    EXPECT_TRUE(Dialogs::shown().at(0).text.contains(QStringLiteral("editor.qdb")));
    // The editor shows no question but keeps the number 2.
    EXPECT_TRUE(editor()->showsNoQuestion());
    EXPECT_EQ(quesNum()->text(), QStringLiteral("2"));
    EXPECT_TRUE(text(QStringLiteral("txtQuestion")).isEmpty());

    // What is typed now is saved as a new question; the damaged record stays as it was.
    fillMultipleChoice(QStringLiteral("Fresh question"));
    Dialogs::clear();
    click(QStringLiteral("btnSaveQues"));
    EXPECT_TRUE(Dialogs::shown().isEmpty()) << Dialogs::shownTexts().join(QLatin1Char('|')).toStdString();
    const QByteArray file = ReadFileBytes(path);
    // Question 2's index entry and its 18-byte info block are unchanged; the fresh question took
    // number 4.
    EXPECT_EQ(indexEntry(file, 1), position);
    EXPECT_EQ(file.mid(position - 1, 18), damaged.mid(position - 1, 18));
    EXPECT_EQ(quesNum()->text(), QStringLiteral("4"));
    // A separate AppState loads the file and reads the record at index entry 3, which shows the
    // fresh text was written there.
    AppState reader;
    ASSERT_TRUE(loadTest(reader, path).isOk());
    ASSERT_TRUE(ReadQuestion(reader, indexEntry(file, 3)).isOk());
    EXPECT_EQ(reader.recQuestion.strQuestion, QStringLiteral("Fresh question"));
}

TEST_F(EditorStore, DeleteRemovesAnUnreadableQuestionOnlyWhileItIsOnScreen)
{
    const QString path = createTest(threeQuestions());
    QByteArray damaged = ReadFileBytes(path);
    const qint32 position = indexEntry(damaged, 1);
    damaged[position - 1 + 16] = char(damaged[position - 1 + 16] + 1);
    ASSERT_TRUE(testutil::WriteFileBytes(path, damaged));
    openEditor();
    click(QStringLiteral("btnNextQues"));
    ASSERT_TRUE(editor()->showsNoQuestion());
    ASSERT_EQ(quesNum()->text(), QStringLiteral("2"));

    // A New that fails on a file error takes question 2 off the screen, though
    // the current slot still names it: Delete only starts a new question.
    FaultyFileAccess files;
    appState().files = &files;
    // The fault is armed for the New click only, and hit() confirms that it occurred.
    files.arm(1);
    click(QStringLiteral("btnNewQues"));
    files.disarm();
    ASSERT_TRUE(files.hit());
    ASSERT_EQ(appState().nCurQues, 1);
    // The number box is empty even though nCurQues still holds slot 1.
    EXPECT_TRUE(quesNum()->text().isEmpty());
    Dialogs::clear();
    click(QStringLiteral("btnDelQues"));
    // Delete asks nothing, keeps question 2's position and starts question 4, which raises the
    // count to 4.
    EXPECT_TRUE(Dialogs::shown().isEmpty()) << Dialogs::shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(appState().lngQuesPos[1], position);
    EXPECT_EQ(quesNum()->text(), QStringLiteral("4"));
    EXPECT_EQ(count(), 4);

    // Shown again, the unreadable question is deleted after the usual question.
    click(QStringLiteral("btnPrevQues"));
    // Prev gives back the untouched question 4 and reaches question 2, which is again unreadable.
    ASSERT_EQ(quesNum()->text(), QStringLiteral("2"));
    ASSERT_TRUE(editor()->showsNoQuestion());
    Dialogs::clear();
    Dialogs::setNextAnswer(Dialogs::Answer::Yes);
    click(QStringLiteral("btnDelQues"));
    EXPECT_EQ(Dialogs::shownTexts(), QStringList{QStringLiteral("Are you sure you wish to delete this question?")});
    // The slot is cleared, the count drops to 2 and question 1 is shown.
    EXPECT_EQ(appState().lngQuesPos[1], 0);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(quesNum()->text(), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("One?"));
    appState().files = nullptr;
}

TEST_F(EditorStore, DamagedIndexEntryIsReportedNeverReadAndCanBeDeleted)
{
    const QString path = createTest(threeQuestions());
    // Question 2's index entry names question 1's record.
    QByteArray damaged = ReadFileBytes(path);
    const qint32 first = indexEntry(damaged, 0);
    const qint32 third = indexEntry(damaged, 2);
    // Index entries are 4 bytes each starting at qdb::kIndexPos, so + 4 is entry 1, question 2's,
    // which is overwritten with question 1's position.
    qToLittleEndian<qint32>(first, damaged.data() + qdb::kIndexPos - 1 + 4);
    ASSERT_TRUE(testutil::WriteFileBytes(path, damaged));
    // The in-memory state is rebuilt by loading the damaged file.
    appState() = AppState{};
    ASSERT_TRUE(loadTest(appState(), path));
    // STAT_ADMIN is added to the freshly loaded state before the editor opens.
    appState().lngStatus |= STAT_ADMIN;
    openEditor();
    EXPECT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("One?"));

    // Shown as a question that cannot be read, every time it is reached.
    for (const char *button : {"btnNextQues", "btnPrevQues"}) {
        SCOPED_TRACE(button);
        Dialogs::clear();
        click(QString::fromLatin1(button));
        ASSERT_EQ(Dialogs::shown().size(), 1);
        EXPECT_EQ(Dialogs::shown().at(0).icon, Dialogs::Icon::Critical);
        // The message names both questions and the position they share.
        EXPECT_TRUE(Dialogs::shown().at(0).text.contains(
            QStringLiteral("questions 1 and 2 share the record at position %1").arg(first)))
            << Dialogs::shown().at(0).text.toStdString();
        EXPECT_TRUE(Dialogs::shown().at(0).text.contains(QStringLiteral("Question 2 cannot be read.")));
        EXPECT_TRUE(editor()->showsNoQuestion());
        EXPECT_EQ(quesNum()->text(), QStringLiteral("2"));
        EXPECT_TRUE(text(QStringLiteral("txtQuestion")).isEmpty()) << "question 1's text is not shown as question 2";
        if (QByteArrayView(button) == "btnNextQues") {
            click(QStringLiteral("btnNextQues"));
            EXPECT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("Three?"));
        }
    }

    Dialogs::clear();
    Dialogs::setNextAnswer(Dialogs::Answer::Yes);
    // The damaged entry can be deleted like any other question, with the usual confirmation.
    click(QStringLiteral("btnDelQues"));
    EXPECT_EQ(Dialogs::shownTexts(), QStringList{QStringLiteral("Are you sure you wish to delete this question?")});
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(appState().lngQuesPos[1], 0);
    EXPECT_FALSE(editor()->showsNoQuestion());
    // The editor is hidden before closeTestFile writes the header and index.
    editor()->hide();
    ASSERT_TRUE(closeTestFile(appState()));

    // The file now holds a consistent header and index; nothing else of it changed.
    QByteArray expected = damaged;
    // Only two fields differ from the damaged bytes: 2 written at offset 394, matching the new
    // count, and a zero in index entry 1.
    qToLittleEndian<qint16>(2, expected.data() + 394);
    qToLittleEndian<qint32>(0, expected.data() + qdb::kIndexPos - 1 + 4);
    EXPECT_EQ(ReadFileBytes(path), expected);
    const auto stored = reopen(path);
    ASSERT_EQ(stored.keys(), (QList<int>{0, 2}));
    EXPECT_EQ(stored[0].strQuestion, QStringLiteral("One?"));
    // Question 3's index entry still names its own record.
    EXPECT_EQ(indexEntry(expected, 2), third);
}

TEST_F(EditorStore, StoreErrorsNameTheFileAndLeaveStateAndFileAsTheyWere)
{
    struct Case
    {
        const char *name;
        bool vanish;
    };
    const Case cases[] = {{"full disk", false}, {"file vanished", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = createTest(threeQuestions());
        openEditor();
        click(QStringLiteral("btnNewQues"));
        fillMultipleChoice(QStringLiteral("Cannot be stored"));
        const QByteArray before = ReadFileBytes(path);
        const PositionTable positions = appState().lngQuesPos;
        // A full disk: the file cannot grow.
        FaultyFileAccess fullDisk;
        // The size limit is the file's current size, so the append the new question needs cannot
        // fit.
        fullDisk.setSizeLimit(before.size());
        // In the vanish case the file is removed instead, and files stays unset.
        if (c.vanish)
            ASSERT_TRUE(QFile::remove(path));
        else
            appState().files = &fullDisk;
        Dialogs::clear();

        click(QStringLiteral("btnSaveQues"));
        // Exactly one critical message is shown, titled Velmora and naming the file.
        ASSERT_EQ(Dialogs::shown().size(), 1);
        EXPECT_EQ(Dialogs::shown().at(0).title, QStringLiteral("Velmora"));
        EXPECT_EQ(Dialogs::shown().at(0).icon, Dialogs::Icon::Critical);
        EXPECT_TRUE(Dialogs::shown().at(0).text.contains(QStringLiteral("editor.qdb")))
            << Dialogs::shown().at(0).text.toStdString();
        // The failed store changes nothing in memory: the question is still new and edited, the
        // count is 4 and the positions are the same.
        EXPECT_TRUE(newPending());
        EXPECT_TRUE(edited());
        EXPECT_EQ(count(), 4);
        EXPECT_EQ(appState().lngQuesPos, positions);
        EXPECT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("Cannot be stored"));

        // Leaving fails the same way and keeps the question on screen.
        Dialogs::clear();
        // Prev tries to store on leaving, fails with one message and stays on question 4.
        click(QStringLiteral("btnPrevQues"));
        EXPECT_EQ(Dialogs::shown().size(), 1);
        EXPECT_EQ(quesNum()->text(), QStringLiteral("4"));
        EXPECT_TRUE(newPending());
        // Only the full-disk case can be compared with the file and retried, since in the other
        // case the file is gone.
        if (!c.vanish) {
            EXPECT_EQ(ReadFileBytes(path), before);
            // Once the disk has room again, Save stores the question.
            appState().files = nullptr;
            Dialogs::clear();
            click(QStringLiteral("btnSaveQues"));
            EXPECT_TRUE(Dialogs::shown().isEmpty());
            // value(3) is slot 3, which holds question 4.
            EXPECT_EQ(reopen(path).value(3).strQuestion, QStringLiteral("Cannot be stored"));
        }
        appState().files = nullptr;
        m_editor.reset();
    }
}

} // namespace
} // namespace velmora::test
