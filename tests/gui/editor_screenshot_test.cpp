// PNGs of the question editor in its three layouts, for review.

#include "tests/gui/editor_fixture.h"

namespace velmora::test {
namespace {

// Adds nothing to EditorTest; each test builds a one-question test file, opens the editor on it,
// checks the layout and saves the picture under the given name.
class EditorScreenshot : public EditorTest
{
};

TEST_F(EditorScreenshot, QuestionEditorMultipleChoice)
{
    createTest({testutil::MultipleChoice(QStringLiteral("Which planet is known as the Red Planet?"),
                                         QStringLiteral("Mars"), QStringLiteral("Venus"), QStringLiteral("Jupiter"),
                                         QStringLiteral("Mercury"), QStringLiteral("Astronomy, chapter 4"))});
    openEditor();
    ASSERT_EQ(text(QStringLiteral("txtQuestion")), QStringLiteral("Which planet is known as the Red Planet?"));
    // The fourth answer box being visible confirms that the multiple-choice layout is on screen
    // before the picture is taken.
    ASSERT_TRUE(answer(3)->isVisible());
    saveScreenshot(editor(), QStringLiteral("frmQuestionEdit_multiple_choice"));
}

TEST_F(EditorScreenshot, QuestionEditorTrueFalse)
{
    createTest({testutil::TrueFalse(QStringLiteral("Water boils at 100 degrees Celsius at sea level."), true,
                                    QStringLiteral("Physics, p. 12"))});
    openEditor();
    ASSERT_TRUE(option(QStringLiteral("optTrue"))->isChecked());
    // The true/false layout hides the answer boxes, so answer(0) has to be invisible here.
    ASSERT_FALSE(answer(0)->isVisible());
    saveScreenshot(editor(), QStringLiteral("frmQuestionEdit_true_false"));
}

TEST_F(EditorScreenshot, QuestionEditorWriteIn)
{
    // This test passes TYPE_WRITEIN as the test type along with the write-in record; the other two
    // tests use createTest with only the record list.
    createTest({testutil::WriteIn(QStringLiteral("Name the largest ocean on Earth."), QStringLiteral("Pacific"),
                                  QStringLiteral("Geography, unit 2"))},
               TYPE_WRITEIN);
    openEditor();
    // In the write-in layout, answer(0) is the box that holds the expected answer.
    ASSERT_EQ(answer(0)->toPlainText(), QStringLiteral("Pacific"));
    saveScreenshot(editor(), QStringLiteral("frmQuestionEdit_write_in"));
}

} // namespace
} // namespace velmora::test
