// The question editor's validation, edited marking, key filters, Go, the
// question browser, menus and the refusal of texts a file cannot hold.

#include "tests/gui/editor_fixture.h"
#include "tests/support/faultyfileaccess.h"

#include <QAction>
#include <QListWidget>
#include <QTest>

namespace velmora::test {
namespace {

using testutil::ReadFileBytes;

// Adds to the editor fixture a snapshot of the screen and state, so a test can show that some
// action changed none of it by comparing two snapshots taken before and after.
class EditorInput : public EditorTest
{
protected:
    // Everything of the question on screen that closing a notice or the
    // browser must leave alone: boxes, options, number, flags and slot.
    QStringList questionOnScreen()
    {
        // The state is read through a reference, so the summary line reflects appState at the
        // moment of each call, not at the first one.
        const AppState &s = appState();
        QStringList shown{quesNum()->text()};
        for (const char *name : {"txtReference", "txtQuestion"})
            shown << text(QLatin1String(name));
        for (int i = 0; i < 4; ++i)
            shown << answer(i)->toPlainText();
        // findChildren returns every radio button of the editor, named or not, in the same order
        // on each call for the same window, so two snapshots line up item by item.
        for (const QRadioButton *option : editor()->findChildren<QRadioButton *>())
            shown << option->objectName() + (option->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off"));
        // One line carries the flags, status, current slot, count and the no-question view; any
        // change to one of them makes the whole list differ.
        shown << QStringLiteral("flags %1, status %2, current %3, count %4, no question %5")
                     .arg(s.recQuestion.info.lngQuesFlags)
                     .arg(s.lngStatus)
                     .arg(s.nCurQues)
                     .arg(s.recHeader.nQuesCount)
                     .arg(editor()->showsNoQuestion());
        return shown;
    }
};

// Each attempt satisfies the rule that failed before, so the next rule in order becomes the first
// to fail; only one rule is ever reported per Save.
TEST_F(EditorInput, ValidationReportsOneRuleAtATimeAndFocusesTheBoxToCorrect)
{
    createTest();
    openEditor();
    const QString notSaved = QStringLiteral("Question not saved.");
    // fill names the box given two blanks before the attempt, message the first dialog expected,
    // and focus the object name that must hold focus after the refusal.
    struct Step
    {
        const char *fill; // box filled before this attempt ("" for none)
        const char *message;
        const char *focus;
    };
    // The first step fills only the reference, which no rule needs, so the question rule still
    // fails first. Step three, for example, fills answer 0, so the check moves on to the first
    // distractor and focuses txtMultiAnswer_1.
    const Step steps[] = {
        {"txtReference", "Please supply a question in the Question Text box.", "txtQuestion"},
        {"txtQuestion", "Please supply a correct answer.", "txtMultiAnswer_0"},
        {"txtMultiAnswer_0", "Multiple choice answers require three distractors in addition to the correct answer.",
         "txtMultiAnswer_1"},
        {"txtMultiAnswer_1", "Multiple choice answers require three distractors in addition to the correct answer.",
         "txtMultiAnswer_2"},
        {"txtMultiAnswer_2", "Multiple choice answers require three distractors in addition to the correct answer.",
         "txtMultiAnswer_3"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.message);
        // A box of blanks is not empty.
        box(QLatin1String(step.fill))->setPlainText(QStringLiteral("  "));
        // Clearing the record makes shown() hold only this attempt: the rule's message, then the
        // "not saved" notice.
        Dialogs::clear();
        click(QStringLiteral("btnSaveQues"));
        // The ASSERT ends the test when the count differs, so at(1) below is read only after two
        // dialogs were recorded.
        ASSERT_EQ(Dialogs::shown().size(), 2);
        EXPECT_EQ(Dialogs::shown().at(0).text, QLatin1String(step.message));
        // The rule message carries no icon, while the notice that follows uses Information.
        EXPECT_EQ(Dialogs::shown().at(0).icon, Dialogs::Icon::None);
        EXPECT_EQ(Dialogs::shown().at(0).title, QStringLiteral("Velmora"));
        EXPECT_EQ(Dialogs::shown().at(1).text, notSaved);
        EXPECT_EQ(Dialogs::shown().at(1).icon, Dialogs::Icon::Information);
        EXPECT_EQ(editor()->focusWidget()->objectName(), QLatin1String(step.focus));
        // A refused Save keeps the question marked edited and the new question pending, so the
        // typed texts stay.
        EXPECT_TRUE(edited());
        EXPECT_TRUE(newPending());
    }
    // Texts are copied as their checks pass: distractor 1 and 2 are in the record already.
    EXPECT_EQ(appState().recQuestion.strDistract1, QStringLiteral("  "));
    EXPECT_EQ(appState().recQuestion.strDistract2, QStringLiteral("  "));

    // With every box now holding two blanks, all rules pass: Save shows nothing and the new
    // question is no longer pending.
    answer(3)->setPlainText(QStringLiteral("  "));
    Dialogs::clear();
    click(QStringLiteral("btnSaveQues"));
    // On failure, the texts of the dialogs shown are joined with | into the failure message.
    EXPECT_TRUE(Dialogs::shown().isEmpty()) << Dialogs::shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(newPending());
}

TEST_F(EditorInput, TrueFalseNeedsTrueOrFalseButNoAnswerText)
{
    const QString path = createTest();
    openEditor();
    // Switching to True-False drops the answer rules, but a question text alone is still refused
    // until True or False is picked.
    option(QStringLiteral("optTrueFalse"))->click();
    box(QStringLiteral("txtQuestion"))->setPlainText(QStringLiteral("Water is wet."));
    click(QStringLiteral("btnSaveQues"));
    ASSERT_EQ(Dialogs::shown().size(), 2);
    EXPECT_EQ(Dialogs::shown().at(0).text,
              QStringLiteral("You must select either True or False for a T-F answer type."));
    // Focus goes to the True button, the control the author must correct.
    EXPECT_EQ(editor()->focusWidget(), option(QStringLiteral("optTrue")));

    option(QStringLiteral("optTrue"))->click();
    Dialogs::clear();
    click(QStringLiteral("btnSaveQues"));
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    // The flags are compared whole, so the stored record may carry no bit beyond True-False and
    // True.
    EXPECT_EQ(reopen(path).value(0).info.lngQuesFlags, QUES_TRUEFALSE | QUES_TRUE);

    // The next new question starts in the True-False layout with the last choice.
    click(QStringLiteral("btnNewQues"));
    EXPECT_TRUE(option(QStringLiteral("optTrueFalse"))->isChecked());
    EXPECT_TRUE(option(QStringLiteral("optTrue"))->isChecked());
    // The record's flags hold only QUES_TRUEFALSE, while the optTrue button on screen is checked.
    EXPECT_EQ(appState().recQuestion.info.lngQuesFlags, QUES_TRUEFALSE);
}

TEST_F(EditorInput, WriteInNeedsOnlyQuestionAndAnswer)
{
    // With a write-in test, the first refusal concerns the answer, and the Save after answer 0
    // passes with all distractor boxes empty.
    createTest({}, TYPE_WRITEIN);
    openEditor();
    box(QStringLiteral("txtQuestion"))->setPlainText(QStringLiteral("Name a prime."));
    click(QStringLiteral("btnSaveQues"));
    ASSERT_EQ(Dialogs::shown().size(), 2);
    EXPECT_EQ(Dialogs::shown().at(0).text, QStringLiteral("Please supply a correct answer."));
    answer(0)->setPlainText(QStringLiteral("7"));
    Dialogs::clear();
    click(QStringLiteral("btnSaveQues"));
    EXPECT_TRUE(Dialogs::shown().isEmpty());
}

TEST_F(EditorInput, LeavingAnInvalidQuestionAsksWhetherToDiscard)
{
    const QString path = createTest(threeQuestions());
    openEditor();
    // Emptying the text of stored question 1 makes leaving it fail validation.
    box(QStringLiteral("txtQuestion"))->setPlainText(QString());
    // No to the discard question keeps the editor on question 1 with the invalid text.
    Dialogs::setNextAnswer(Dialogs::Answer::No);
    click(QStringLiteral("btnNextQues"));
    EXPECT_EQ(Dialogs::shownTexts(), (QStringList{QStringLiteral("Please supply a question in the Question Text box."),
                                                  QStringLiteral("Do you wish to discard the changes you've made?")}));
    EXPECT_EQ(Dialogs::shown().at(1).icon, Dialogs::Icon::Question);
    EXPECT_EQ(quesNum()->text(), QStringLiteral("1"));

    Dialogs::clear();
    // Yes throws away the edit and the move to question 2 goes ahead.
    Dialogs::setNextAnswer(Dialogs::Answer::Yes);
    click(QStringLiteral("btnNextQues"));
    EXPECT_EQ(quesNum()->text(), QStringLiteral("2"));
    // Back on question 1 the stored text "One?" shows, so the emptied text never reached the file.
    click(QStringLiteral("btnFirstQues"));
    EXPECT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("One?"));
}

TEST_F(EditorInput, KeyFiltersOfTheBoxes)
{
    createTest(threeQuestions());
    openEditor();
    // The freshly opened question is not edited, so any later edited() result comes from the keys
    // sent.
    ASSERT_FALSE(edited());

    // Enter in an answer box changes nothing and does not mark the question edited.
    for (int i = 0; i < 4; ++i) {
        // Return and keypad Enter are both sent, each with the "\r" text a real key press carries.
        key(answer(i), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        key(answer(i), Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    }
    // Answer 0 still holds "1", the stored correct answer of the first question.
    EXPECT_EQ(answer(0)->toPlainText(), QStringLiteral("1"));
    EXPECT_FALSE(edited());

    // Enter in the question box adds a line break, stored as CR LF.
    QPlainTextEdit *question = box(QStringLiteral("txtQuestion"));
    // The cursor is moved to the end so that Return appends the break after "One?".
    question->moveCursor(QTextCursor::End);
    key(question, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    type(question, QStringLiteral("x"));
    EXPECT_EQ(question->toPlainText(), QStringLiteral("One?\nx"));
    EXPECT_TRUE(edited());
    click(QStringLiteral("btnSaveQues"));
    // The box shows the break as "\n", while the file read back holds "\r\n".
    EXPECT_EQ(reopen(appState().strTestPath).value(0).strQuestion, QStringLiteral("One?\r\nx"));
    EXPECT_FALSE(edited());

    // Ctrl+L turns every box's text into one line and marks the question edited.
    const QStringList names = {QStringLiteral("txtQuestion"), QStringLiteral("txtReference"),
                               QStringLiteral("txtMultiAnswer_0"), QStringLiteral("txtMultiAnswer_3")};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // The flag is cleared before and after setPlainText, so edited() after Ctrl+L can only
        // come from the key itself.
        appState().recQuestion.info.lngQuesFlags &= ~QUES_EDITED;
        // The text mixes a CR LF pair, a lone LF, two LFs in a row and a lone CR.
        box(name)->setPlainText(QStringLiteral("a\r\nb\n\nc\rd"));
        appState().recQuestion.info.lngQuesFlags &= ~QUES_EDITED;
        key(box(name), Qt::Key_L, Qt::ControlModifier, QStringLiteral("\x0C"));
        // Each break becomes one space: "a\r\nb" gives "a b", "\n\n" gives two spaces, "\r" gives
        // one, so the result is "a b  c d".
        EXPECT_EQ(box(name)->toPlainText(), QStringLiteral("a b  c d"));
        EXPECT_TRUE(edited());
    }
}

TEST_F(EditorInput, OnlyChangesOfTheQuestionMarkItEdited)
{
    createTest(threeQuestions());
    openEditor();
    struct Case
    {
        const char *what;
        std::function<void()> act;
        bool marks;
    };
    // The number box only picks where to go, so typing in it must not mark the question edited;
    // every other action changes the question.
    const QList<Case> cases = {
        {"typing in the number box", [this] { quesNum()->setText(QStringLiteral("3")); }, false},
        {"typing in the reference", [this] { type(box(QStringLiteral("txtReference")), QStringLiteral("r")); }, true},
        {"typing in an answer", [this] { type(answer(2), QStringLiteral("q")); }, true},
        {"clicking True", [this] { option(QStringLiteral("optTrue"))->click(); }, true},
        {"clicking the answer type", [this] { option(QStringLiteral("optMultiChoice"))->click(); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from question 1, which is unedited after the previous case's discard.
        click(QStringLiteral("btnFirstQues"));
        // The Yes is set in advance for the discard question that leaving raises below.
        Dialogs::setNextAnswer(Dialogs::Answer::Yes);
        ASSERT_FALSE(edited());
        c.act();
        EXPECT_EQ(edited(), c.marks);
        // Leave without storing anything.
        box(QStringLiteral("txtQuestion"))->setPlainText(QString());
        click(QStringLiteral("btnNextQues"));
        Dialogs::clear();
    }
}

TEST_F(EditorInput, GoToANumberWithoutAQuestionShowsTheNotice)
{
    createTest(threeQuestions());
    // Slot 1 loses its position, the count drops to 2 and the sorted positions are rebuilt, so
    // number 2 names no question.
    appState().lngQuesPos[1] = 0;
    appState().recHeader.nQuesCount = 2;
    rebuildSortedPositions(appState());
    openEditor();
    // "2" is the emptied slot, "12" and "9999" lie past the end, "0" and "-1" lie below the first,
    // "abc" is not a number and "" is empty; each gets the same notice.
    for (const char *typed : {"2", "12", "abc", "0", "-1", "9999", ""}) {
        SCOPED_TRACE(typed);
        box(QStringLiteral("txtQuestion"))->setPlainText(QStringLiteral("unsaved edit"));
        quesNum()->setText(QLatin1String(typed));
        // The notice opens with exec(), so the timer that closes it must be armed before the
        // click, or the click would not return.
        auto notice = expectNotice();
        click(QStringLiteral("btnGoQues"));
        // The notice repeats the typed text as it stands; for "" it reads "Question number  does
        // not exist.".
        EXPECT_EQ(*notice,
                  QStringLiteral("Question number ") + QLatin1String(typed) + QStringLiteral(" does not exist."));
        // The number box goes back to the number of the question still on screen.
        EXPECT_EQ(quesNum()->text(), QStringLiteral("1"));
        // The unsaved edit stays on screen.
        EXPECT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("unsaved edit"));
        EXPECT_TRUE(edited());
    }
    // The notice is a frmQuietMsg window, which leaves the Dialogs record empty.
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    // Number 3 still names a stored question, so Go reaches it past the emptied slot 1.
    quesNum()->setText(QStringLiteral("3"));
    click(QStringLiteral("btnGoQues"));
    EXPECT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("Three?"));
}

TEST_F(EditorInput, GoToTheNumberOfAnUntouchedNewQuestionShowsWhereLeavingMoved)
{
    createTest(threeQuestions());
    openEditor();
    click(QStringLiteral("btnNewQues"));
    ASSERT_EQ(quesNum()->text(), QStringLiteral("4"));
    // With 4 still in the box, Go leaves the untouched new question, which is not kept (the count
    // stays 3), and the editor lands on question 3.
    click(QStringLiteral("btnGoQues"));
    EXPECT_EQ(quesNum()->text(), QStringLiteral("3"));
    EXPECT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("Three?"));
    EXPECT_EQ(count(), 3);
}

TEST_F(EditorInput, NoticeAndBrowserLeaveAnEditedOrNewQuestionAsItIs)
{
    // The faulty file access serves only the last case, which points appState().files at it.
    FaultyFileAccess files;
    struct Case
    {
        const char *what;
        std::function<QString()> prepare; // returns the test's path
        // Slot 1 is the second stored question, slot 3 the first free slot after three questions,
        // and slot 0 the first slot of an empty test.
        int slot;                         // where Save stores the question afterwards
    };
    const Case cases[] = {
        {"edited stored question",
         [this] {
             const QString path = createTest(threeQuestions());
             openEditor();
             click(QStringLiteral("btnNextQues"));
             box(QStringLiteral("txtQuestion"))->setPlainText(QStringLiteral("Two, edited?"));
             return path;
         },
         1},
        {"new question being typed",
         [this] {
             const QString path = createTest(threeQuestions());
             openEditor();
             click(QStringLiteral("btnNewQues"));
             fillMultipleChoice(QStringLiteral("Four?"));
             return path;
         },
         3},
        {"untouched new question",
         [this] {
             const QString path = createTest(threeQuestions());
             openEditor();
             click(QStringLiteral("btnNewQues"));
             return path;
         },
         3},
        {"text typed with no question on screen",
         [this] {
             // New on an empty test leaves the editor showing no question, yet text can still be
             // typed into the boxes.
             const QString path = createTest();
             openEditor();
             click(QStringLiteral("btnNewQues"));
             EXPECT_TRUE(editor()->showsNoQuestion());
             fillMultipleChoice(QStringLiteral("Typed with no question?"));
             return path;
         },
         0},
        {"text typed after a New that failed",
         [this, &files] {
             const QString path = createTest(threeQuestions());
             openEditor();
             // The faulty access is armed only around the New click; hit() confirms it acted,
             // after which the editor shows no question.
             appState().files = &files;
             files.arm(1);
             click(QStringLiteral("btnNewQues"));
             files.disarm();
             EXPECT_TRUE(files.hit());
             EXPECT_TRUE(editor()->showsNoQuestion());
             fillMultipleChoice(QStringLiteral("Typed after a failed New?"));
             return path;
         },
         3},
    };
    struct Closing
    {
        const char *what;
        std::function<void()> run;
    };
    const Closing closings[] = {
        {"the notice of Go to a missing number",
         [this] {
             quesNum()->setText(QStringLiteral("77"));
             auto notice = expectNotice();
             click(QStringLiteral("btnGoQues"));
             EXPECT_EQ(*notice, QStringLiteral("Question number 77 does not exist."));
         }},
        {"the question browser, after picking another line",
         [this] {
             // A row is picked before the browser is closed without a choice, and that pick must
             // not move the editor.
             onModal(QStringLiteral("frmMultiQuesView"), [](QWidget *browser) {
                 auto *list = browser->findChild<QListWidget *>(QStringLiteral("List1"));
                 if (list->count() > 0)
                     list->setCurrentRow(0);
                 browser->close();
             });
             click(QStringLiteral("btnSelQues"));
         }},
    };
    // Every closing runs against every case, giving ten runs, each with its own file and editor.
    for (const Closing &closing : closings) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", closing " << closing.what);
            const QString path = c.prepare();
            Dialogs::clear();
            // Screen, position table and file bytes are captured after prepare and before closing,
            // to show afterwards that closing altered none of them.
            const QStringList before = questionOnScreen();
            const PositionTable positions = appState().lngQuesPos;
            const QByteArray file = ReadFileBytes(path);

            closing.run();
            EXPECT_EQ(questionOnScreen(), before);
            EXPECT_EQ(appState().lngQuesPos, positions);
            EXPECT_EQ(ReadFileBytes(path), file);
            EXPECT_TRUE(Dialogs::shown().isEmpty()) << Dialogs::shownTexts().join(QLatin1Char('|')).toStdString();

            // Nothing was lost: what is on screen is saved into its slot.
            const QString expected = edited() ? text(QStringLiteral("txtQuestion")) : QStringLiteral("Typed later?");
            if (!edited())
                fillMultipleChoice(expected);
            click(QStringLiteral("btnSaveQues"));
            EXPECT_TRUE(Dialogs::shown().isEmpty()) << Dialogs::shownTexts().join(QLatin1Char('|')).toStdString();
            const auto stored = reopen(path);
            EXPECT_EQ(stored.value(c.slot).strQuestion, expected);
            // Resetting the file access and the editor lets the next prepare start with the
            // default access and a fresh window.
            appState().files = nullptr;
            m_editor.reset();
        }
    }
}

TEST_F(EditorInput, BrowserListsEveryStoredQuestionReadOnly)
{
    QList<QuestionRecord> questions = threeQuestions();
    // The fourth question has a CR LF break and more text than one browser line can show.
    questions << testutil::MultipleChoice(QStringLiteral("A question whose text runs on\r\nfor much longer than one "
                                                         "line of the browser can show at once"),
                                          QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"),
                                          QStringLiteral("w"));
    createTest(questions);
    openEditor();
    click(QStringLiteral("btnNextQues"));
    box(QStringLiteral("txtQuestion"))->setPlainText(QStringLiteral("unsaved edit"));

    QStringList lines;
    bool editable = true;
    // The lambda runs inside the browser's event loop during the click and fills lines and
    // editable through references.
    onModal(QStringLiteral("frmMultiQuesView"), [&](QWidget *browser) {
        EXPECT_EQ(browser->windowTitle(), QStringLiteral("Question Browser"));
        auto *list = browser->findChild<QListWidget *>(QStringLiteral("List1"));
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        // Any edit trigger left on the list would let its lines be edited.
        editable = list->editTriggers() != QAbstractItemView::NoEditTriggers;
        browser->close();
    });
    click(QStringLiteral("btnSelQues"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_FALSE(editable);
    // The number is right-aligned in four columns, then two spaces and the answer type; the line
    // ends with the question text.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("   1  Multiple Choice"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("One?")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("True - False"))) << lines[2].toStdString();
    // In the list the CR LF break shows as a space, and the long text is cut short with "...".
    EXPECT_TRUE(lines[3].contains(QStringLiteral("runs on for much longer"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("...")));
    // Closing the browser leaves the edited question on screen.
    EXPECT_EQ(quesNum()->text(), QStringLiteral("2"));
    EXPECT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("unsaved edit"));
    EXPECT_TRUE(edited());
}

TEST_F(EditorInput, MenuItemsMirrorTheToolbar)
{
    createTest(threeQuestions());
    openEditor();
    auto action = [this](const char *name) { return child<QAction>(editor(), QLatin1String(name)); };
    action("mnuLastQues")->trigger();
    EXPECT_EQ(quesNum()->text(), QStringLiteral("3"));
    action("mnuPrevQues")->trigger();
    EXPECT_EQ(quesNum()->text(), QStringLiteral("2"));
    action("mnuFirstQues")->trigger();
    EXPECT_EQ(quesNum()->text(), QStringLiteral("1"));
    action("mnuNextQues")->trigger();
    EXPECT_EQ(quesNum()->text(), QStringLiteral("2"));
    // Help and About neither move the editor nor add anything to the Dialogs record.
    action("mnuHelp")->trigger();
    action("mnuAbout")->trigger();
    EXPECT_EQ(quesNum()->text(), QStringLiteral("2"));
    EXPECT_TRUE(Dialogs::shown().isEmpty());

    EXPECT_EQ(action("mnuNewQues")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    action("mnuNewQues")->trigger();
    EXPECT_EQ(quesNum()->text(), QStringLiteral("4"));
    EXPECT_TRUE(newPending());
    // Deleting the pending new question keeps the count at 3 and brings the editor back to
    // question 3.
    action("mnuDelQues")->trigger();
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(quesNum()->text(), QStringLiteral("3"));
}

TEST_F(EditorInput, CtrlAStartsANewQuestionEvenInATextBox)
{
    createTest(threeQuestions());
    openEditor();
    // The window must be shown and active so the key click goes through Qt's shortcut handling as
    // a real key press would.
    showActive(editor());
    QPlainTextEdit *question = box(QStringLiteral("txtQuestion"));
    question->setFocus();
    // A QPlainTextEdit normally takes Ctrl+A as Select All; here the menu's Ctrl+A must win and
    // start a new question.
    QTest::keyClick(question, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(quesNum()->text(), QStringLiteral("4"));
    EXPECT_TRUE(newPending());
    // The new question clears the question box.
    EXPECT_TRUE(question->toPlainText().isEmpty());
}

TEST_F(EditorInput, TextsTheFileCannotHoldAreRefusedAndKept)
{
    struct Case
    {
        const char *what;
        const char *boxName;
        QString content;
        const char *inMessage;
    };
    // Windows-1252 has no code for U+03A9 or U+4E00, and 32,749 is one character past the 32,748
    // limit.
    const QList<Case> cases = {
        {"character outside Windows-1252", "txtMultiAnswer_2", QStringLiteral("Omega \u03A9"), "U+03A9"},
        {"character in the reference", "txtReference", QStringLiteral("see \u4E00"), "U+4E00"},
        {"texts over 32,748 characters", "txtQuestion", QString(32749, QLatin1Char('q')), "32,748"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = createTest(threeQuestions());
        // The file's bytes are kept so the test can show that neither the refused Save nor the
        // refused leave writes to it.
        const QByteArray before = ReadFileBytes(path);
        openEditor();
        box(QLatin1String(c.boxName))->setPlainText(c.content);

        click(QStringLiteral("btnSaveQues"));
        ASSERT_EQ(Dialogs::shown().size(), 2);
        EXPECT_EQ(Dialogs::shown().at(0).title, QStringLiteral("Velmora"));
        // The message names the code point or the limit, so the author can find what to change.
        EXPECT_TRUE(Dialogs::shown().at(0).text.contains(QLatin1String(c.inMessage)))
            << Dialogs::shown().at(0).text.toStdString();
        EXPECT_EQ(Dialogs::shown().at(1).text, QStringLiteral("Question not saved."));
        // Focus goes to the box that holds the refused text.
        EXPECT_EQ(editor()->focusWidget()->objectName(), QLatin1String(c.boxName));

        // Leaving refuses too; answered No, the author's text stays.
        Dialogs::clear();
        // Leaving first reports the same refusal, then asks to discard; No keeps the author on
        // question 1.
        Dialogs::setNextAnswer(Dialogs::Answer::No);
        click(QStringLiteral("btnNextQues"));
        ASSERT_EQ(Dialogs::shown().size(), 2);
        EXPECT_EQ(Dialogs::shown().at(1).text, QStringLiteral("Do you wish to discard the changes you've made?"));
        EXPECT_EQ(box(QLatin1String(c.boxName))->toPlainText(), c.content);
        EXPECT_EQ(quesNum()->text(), QStringLiteral("1"));
        EXPECT_EQ(ReadFileBytes(path), before);
        Dialogs::clear();
        // The editor is dropped before the next case creates a new file and opens a fresh one.
        m_editor.reset();
    }
}

TEST_F(EditorInput, ToolbarAndWindowMatchTheirDesign)
{
    createTest();
    openEditor();
    EXPECT_EQ(editor()->windowTitle(), QStringLiteral("Velmora - Question Editor"));
    struct Tool
    {
        const char *name;
        const char *tip;
        int left;
    };
    // Every button sits at y 2 and is 23 by 23; the left edges step by 24 within a group, and
    // wider gaps such as 56 to 96 separate the groups.
    const Tool tools[] = {
        {"btnNewQues", "Add New Question", 8},           {"btnDelQues", "Delete Current Question", 32},
        {"btnSaveQues", "Save Current Question", 56},    {"btnFirstQues", "Go to First Question", 96},
        {"btnPrevQues", "Go to Previous Question", 120}, {"btnGoQues", "Go to Question Number in Box", 192},
        {"btnNextQues", "Go to Next Question", 216},     {"btnLastQues", "Go to Last Question", 240},
        {"btnSelQues", "Question Browser", 272}};
    for (const Tool &tool : tools) {
        auto *button = child<QToolButton>(editor(), QLatin1String(tool.name));
        EXPECT_EQ(button->toolTip(), QLatin1String(tool.tip));
        EXPECT_EQ(button->geometry(), QRect(tool.left, 2, 23, 23)) << tool.name;
        EXPECT_FALSE(button->icon().isNull()) << tool.name;
    }
    EXPECT_EQ(quesNum()->toolTip(), QStringLiteral("Question ID Number"));
    // A maximum length of 4 keeps typed numbers at 9999 or below.
    EXPECT_EQ(quesNum()->maxLength(), 4);
    EXPECT_EQ(box(QStringLiteral("txtQuestion"))->geometry(), QRect(16, 152, 417, 113));
    EXPECT_EQ(answer(3)->geometry(), QRect(16, 528, 417, 41));
}

} // namespace
} // namespace velmora::test
