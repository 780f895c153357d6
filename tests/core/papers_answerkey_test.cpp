/*
 * Checks the answer key built from a seed and a count. Each parameterised case writes a
 * one-question test into a temporary directory and compares the key rows from index 1 on with the
 * name, the serial, an empty row and the case's own rows. The other tests print the paper for many
 * seeds to check that the key's letter is the letter shown beside the correct answer. They also
 * check that the reference wrap width follows the type of the question at the last position, and
 * that a refused count leaves an existing key unchanged. A RecordingSurface is passed as the
 * measuring surface throughout.
 */
#include "papers/answerkey.h"
#include "papers/layout.h"
#include "papers/recordingsurface.h"
#include "tests/support/testutil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Keys of one-question tests, serial "7-1": rows 1 to 3 are the name, the
// serial number and an empty row; the question's block begins at row 4.
struct KeyCase
{
    // Used as the test name suffix through the lambda at the end of the instantiation, so it must
    // hold only letters, digits or underscores.
    const char *name;
    QuestionRecord question;
    qint16 testType;
    // For multiple choice the first of these rows is the reference or empty. For write-in the
    // answer comes first, then the reference or an empty row, then one more empty row.
    QStringList rowsFrom4;
};

class AnswerKeyRowsTest : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(AnswerKeyRowsTest, BuildsTheRows)
{
    const KeyCase &c = GetParam();
    QTemporaryDir dir;
    AppState state;
    testutil::TestOptions options;
    options.testType = c.testType;
    options.testName = QStringLiteral("Geography");
    ASSERT_TRUE(testutil::CreateTest(state, dir.filePath("t.qdb"), {c.question}, options));

    RecordingSurface measure;
    AnswerKey key;
    ASSERT_TRUE(buildAnswerKey(state, 7, 1, measure, key));
    // For the MultipleChoice case this gives five rows: "Geography", "7-1", "", "", "".
    const QStringList expected = QStringList({"Geography", "7-1", ""}) + c.rowsFrom4;
    // Index 0 is left out because the key's rows and positions count from 1.
    EXPECT_EQ(key.strKeyLines.mid(1), expected);
    EXPECT_EQ(key.rows(), expected.size());
    EXPECT_EQ(key.count(), 1);
    EXPECT_EQ(key.nQuesRow[1], 4);
    EXPECT_EQ(key.nQuesPicked[1], 1);
    EXPECT_EQ(key.lngPickedFlags[1], c.question.info.lngQuesFlags);
}

// In the long case, "ANS: " plus 27 words is 5 + 134 = 139 characters; one more " word" makes 144,
// over the 141 limit. The remaining 13 words form a 64-character row with no prefix.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerKeyRowsTest,
    ::testing::Values(
        KeyCase{"MultipleChoice", testutil::MultipleChoice("Q?", "a", "b", "c", "d"), TYPE_MULTI, {"", ""}},
        KeyCase{"MultipleChoiceWithReference",
                testutil::MultipleChoice("Q?", "a", "b", "c", "d", "Book p. 3"),
                TYPE_MULTI,
                {"REF: Book p. 3", ""}},
        KeyCase{"TrueFalseWithReference", testutil::TrueFalse("Q?", false, "Atlas"), TYPE_MULTI, {"REF: Atlas", ""}},
        KeyCase{"WriteIn", testutil::WriteIn("Capital?", "Paris"), TYPE_WRITEIN, {"ANS: Paris", "", ""}},
        KeyCase{"WriteInWithReference",
                testutil::WriteIn("Capital?", "Paris", "Atlas"),
                TYPE_WRITEIN,
                {"ANS: Paris", "REF: Atlas", ""}},
        // 705 units hold 141 characters of the recording surface.
        KeyCase{"LongAnswerContinuesWithoutPrefix",
                testutil::WriteIn("Q?", QStringLiteral("word ").repeated(40).trimmed()),
                TYPE_WRITEIN,
                {"ANS: " + QStringLiteral("word ").repeated(27).trimmed(),
                 QStringLiteral("word ").repeated(13).trimmed(), "", ""}}),
    [](const auto &info) { return std::string(info.param.name); });

// The only question stores "right" as its first choice. Across 40 seeds, the letter printed just
// before "right" must match the key.
TEST(AnswerKey, CorrectChoiceIsTheLetterShowingTheAnswer)
{
    QTemporaryDir dir;
    AppState state;
    ASSERT_TRUE(testutil::CreateTest(state, dir.filePath("t.qdb"),
                                     {testutil::MultipleChoice("Q?", "right", "w1", "w2", "w3")}));
    RecordingSurface measure;
    for (qint16 seed = 1; seed <= 40; ++seed) {
        AnswerKey key;
        ASSERT_TRUE(buildAnswerKey(state, seed, 1, measure, key));
        RecordingSurface paper;
        ASSERT_TRUE(printPaper(state, paper, seed, 1));
        const QStringList texts = paper.texts();
        const qsizetype right = texts.indexOf(QStringLiteral("right"));
        ASSERT_GT(right, 0);
        // For example, nCorrectChoice 3 gives 'a' + 2, which is "c.".
        EXPECT_EQ(texts[right - 1], QString(QChar(char16_t('a' + key.nCorrectChoice[1] - 1))) + QLatin1Char('.'))
            << "seed " << seed;
    }
}

// The reference is 199 characters, or 204 with "REF: ", so it wraps at either width.
TEST(AnswerKey, ReferenceWidthFollowsTheLastQuestionsType)
{
    // References wrap at 680 units (136 characters) unless the question at
    // the last position is a write-in question (705, 141 characters).
    const QString reference = QStringLiteral("abcd ").repeated(40).trimmed();
    RecordingSurface measure;
    QString at680 = QStringLiteral("REF: ") + reference;
    // Each width gets its own copy of the row to wrap.
    QString at705 = at680;
    const QString first680 = WrapLine(at680, 680, measure);
    const QString first705 = WrapLine(at705, 705, measure);
    // At 136 characters the first row holds "REF: " plus 26 words, which is 134 characters. At 141
    // it holds 27 words, which is 139 characters. The rows differ, so each case proves which width
    // was used.
    ASSERT_NE(first680, first705);

    const struct
    {
        QuestionRecord question;
        qint16 type;
        QString firstRow;
    } cases[] = {{testutil::MultipleChoice("Q?", "a", "b", "c", "d", reference), TYPE_MULTI, first680},
                 {testutil::WriteIn("Q?", "x", reference), TYPE_WRITEIN, first705}};
    for (const auto &c : cases) {
        QTemporaryDir dir;
        AppState state;
        testutil::TestOptions options;
        options.testType = c.type;
        ASSERT_TRUE(testutil::CreateTest(state, dir.filePath("t.qdb"), {c.question}, options));
        AnswerKey key;
        // With a count of 1, the only question is also the last position, so its type alone picks
        // the width.
        ASSERT_TRUE(buildAnswerKey(state, 3, 1, measure, key));
        EXPECT_TRUE(key.strKeyLines.contains(c.firstRow)) << c.type;
    }
}

TEST(AnswerKey, RefusedCountLeavesTheKeyAsItWas)
{
    QTemporaryDir dir;
    AppState state;
    ASSERT_TRUE(testutil::CreateTest(state, dir.filePath("t.qdb"), {testutil::TrueFalse("Q?", true)}));
    RecordingSurface measure;
    AnswerKey key;
    ASSERT_TRUE(buildAnswerKey(state, 3, 1, measure, key));
    const QStringList before = key.strKeyLines;
    // Count 2 is more than the one question the test holds, and count 0 is empty; both are
    // refused.
    EXPECT_FALSE(buildAnswerKey(state, 3, 2, measure, key));
    EXPECT_FALSE(buildAnswerKey(state, 3, 0, measure, key));
    EXPECT_EQ(key.strKeyLines, before);
}

} // namespace
