// tests/data/core_sample.qdb is a small test file made by the program's own
// procedures (below). The test makes it again and compares byte for byte, so
// any change of the stored format shows up here. To make the file again after
// a deliberate change, run core_tests with VELMORA_WRITE_FIXTURES=1.
//
// Content (Administrator password "admin", Proctor password "proctor"):
//   question 1  multiple choice, moved to the end after growing
//   question 2  True/False (True), with a reference
//   question 3  deleted (its bytes remain in the file)
//   question 4  multiple choice with Windows-1252 characters
//   question 5  True/False (False)

#include "database/store.h"
#include "database/testfile.h"
#include "tests/support/testutil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

Status makeSample(AppState &state, const QString &path)
{
    testutil::TestOptions options;
    options.testName = QStringLiteral("Core sample");
    options.description = QStringLiteral("Made by sample_file_test.cpp");
    options.author = QStringLiteral("Core library");
    options.created = QDate(2024, 1, 15);
    options.testOptions = OPT_PROCPRINT;
    const QList<QuestionRecord> questions = {
        testutil::MultipleChoice(QStringLiteral("What is 6 x 7?"), QStringLiteral("42"), QStringLiteral("36"),
                                 QStringLiteral("48"), QStringLiteral("67")),
        testutil::TrueFalse(QStringLiteral("The Earth orbits the Sun."), true, QStringLiteral("Astronomy 1.2")),
        testutil::TrueFalse(QStringLiteral("Deleted question."), false),
        testutil::MultipleChoice(QStringLiteral("Which word is French?"), QStringLiteral("caf\u00e9"),
                                 QStringLiteral("\u20ac-zone"), QStringLiteral("na\u00efve?"),
                                 QStringLiteral("\u201cquote\u201d")),
        testutil::TrueFalse(QStringLiteral("Ice is heavier than water."), false),
    };
    if (Status s = testutil::CreateTest(state, path, questions, options); !s)
        return s;

    // Delete question 3.
    state.lngQuesPos[2] = 0;
    state.recHeader.nQuesCount = 4;
    rebuildSortedPositions(state);

    // Question 1 grows beyond the room before question 2 and moves to the end.
    QuestionRecord grown =
        testutil::MultipleChoice(QString(120, QLatin1Char('?')).prepend(QStringLiteral("Long: ")), QStringLiteral("42"),
                                 QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("67"));
    if (Status s = testutil::SetLengths(grown); !s)
        return s;
    state.nCurQues = 0;
    state.recQuestion = grown;
    if (FitsInPlace(state))
        return Status::error(QStringLiteral("expected the grown question not to fit"));
    qint32 position = 0;
    if (Status s = NextFreePosition(state, position); !s)
        return s;
    state.lngQuesPos[0] = position;
    rebuildSortedPositions(state);
    if (Status s = storeHeaderAndIndex(state); !s)
        return s;
    if (Status s = WriteQuestion(state, position); !s)
        return s;
    return closeTestFile(state);
}

} // namespace

TEST(SampleFile, ProgramWritesTheCommittedSampleByteForByte)
{
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("sample.qdb"));
    AppState state;
    ASSERT_TRUE(makeSample(state, made));
    const QByteArray bytes = testutil::ReadFileBytes(made);
    const QString committed = QStringLiteral(VELMORA_TEST_DATA "/core_sample.qdb");
    if (qEnvironmentVariableIsSet("VELMORA_WRITE_FIXTURES")) {
        ASSERT_TRUE(testutil::WriteFileBytes(committed, bytes));
    }
    EXPECT_EQ(bytes, testutil::ReadFileBytes(committed));
}

TEST(SampleFile, CommittedSampleReadsBack)
{
    AppState state;
    ASSERT_TRUE(loadTest(state, QStringLiteral(VELMORA_TEST_DATA "/core_sample.qdb")));
    EXPECT_EQ(state.recHeader.nQuesCount, 4);
    EXPECT_EQ(state.lngQuesPos[2], 0);
    EXPECT_EQ(state.lngSortedPos[999], state.lngQuesPos[0]) << "question 1 was moved to the end";

    ASSERT_TRUE(ReadQuestion(state, state.lngQuesPos[3]));
    EXPECT_EQ(state.recQuestion.strAnswer, QStringLiteral("caf\u00e9"));
    EXPECT_EQ(state.recQuestion.strDistract1, QStringLiteral("\u20ac-zone"));
    EXPECT_EQ(state.recQuestion.strDistract3, QStringLiteral("\u201cquote\u201d"));
    ASSERT_TRUE(ReadQuestion(state, state.lngQuesPos[1]));
    EXPECT_EQ(state.recQuestion.info.lngQuesFlags, QUES_TRUEFALSE | QUES_TRUE);
    EXPECT_EQ(state.recQuestion.strReference, QStringLiteral("Astronomy 1.2"));
    ASSERT_TRUE(ReadQuestion(state, state.lngQuesPos[0]));
    EXPECT_TRUE(state.recQuestion.strQuestion.startsWith(QStringLiteral("Long: ???")));
}
