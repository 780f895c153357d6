// A paper is drawn once: its printed pages, answer key, key rows and answer
// sheet all come from the one value, without reading the test again.

#include "papers/answerkey.h"
#include "papers/layout.h"
#include "papers/paper.h"
#include "papers/recordingsurface.h"
#include "sheets/sheetlayout.h"
#include "papers_fixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Compares two key lists field by field. The size check is an ASSERT, so a length mismatch returns
// from this helper before any index runs past the shorter list, and the calling test carries on.
void ExpectSameKey(const QList<KeyEntry> &a, const QList<KeyEntry> &b)
{
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].number, b[i].number);
        EXPECT_EQ(a[i].kind, b[i].kind);
        EXPECT_EQ(a[i].letter, b[i].letter);
        EXPECT_EQ(a[i].answer, b[i].answer);
        EXPECT_EQ(a[i].reference, b[i].reference);
    }
}

// Each test gets its own temporary directory and a 26-question test: 20 mixed questions followed
// by 6 write-in questions.
class PaperValue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QList<QuestionRecord> questions = testutil::MixedQuestions(20);
        questions << testutil::WriteInQuestions(6);
        testutil::TestOptions options;
        options.testName = QStringLiteral("Paper value   ");
        ASSERT_TRUE(testutil::CreateTest(state, dir.filePath(QStringLiteral("paper.qdb")), questions, options));
    }

    // Every occupied slot points past the end of the file: reading any
    // question fails from now on.
    void breakTheFile()
    {
        // Slots at 0 or below are left as they are, so only the positions that held a question are
        // moved.
        for (qint32 &position : state.lngQuesPos) {
            if (position > 0)
                position = 1 << 24;
        }
    }

    // Members are destroyed in reverse order, so state goes before the directory that holds its
    // file.
    QTemporaryDir dir;
    AppState state;
};

TEST_F(PaperValue, EveryConsumerShowsTheSamePaperWithoutReadingAgain)
{
    // 238-26 draws every question of the 26-question test, 1-1 a single question, and 9999-12 uses
    // a four-digit seed.
    for (const Serial serial : {Serial{238, 26}, Serial{1, 1}, Serial{9999, 12}}) {
        SCOPED_TRACE(serialText(serial.seed, serial.count).toStdString());
        RecordingSurface printed;
        // These four results are built the old way, straight from state, before the paper exists,
        // and serve as the reference.
        ASSERT_TRUE(printPaper(state, printed, serial.seed, serial.count));
        QList<KeyEntry> key;
        ASSERT_TRUE(buildKeyEntries(state, serial.seed, serial.count, key));
        const RecordingSurface measure;
        AnswerKey rows;
        ASSERT_TRUE(buildAnswerKey(state, serial.seed, serial.count, measure, rows));
        // Both sheet layouts get the same final argument, so only the source of the questions
        // differs between them.
        const QList<SheetPage> sheet = layoutAnswerSheet(state.recHeader, serial.seed, serial.count, key, 8);

        Paper paper;
        // makePaper is the only call here that reads the file; the checks that follow the break
        // must be served from paper alone.
        ASSERT_TRUE(makePaper(state, serial, paper));
        ASSERT_EQ(paper.count(), serial.count);
        // The table is restored after each serial; without that, the next iteration's makePaper
        // would read the broken file and fail.
        const PositionTable intact = state.lngQuesPos;
        breakTheFile();

        RecordingSurface drawn;
        drawPaper(drawn, paper);
        EXPECT_EQ(drawn.ops(), printed.ops());
        ExpectSameKey(paper.keyEntries(), key);
        AnswerKey paperRows;
        ASSERT_TRUE(buildAnswerKey(paper, measure, paperRows));
        EXPECT_EQ(paperRows.strKeyLines, rows.strKeyLines);
        EXPECT_EQ(paperRows.nQuesRow, rows.nQuesRow);
        EXPECT_EQ(paperRows.nCorrectChoice, rows.nCorrectChoice);
        const QList<SheetPage> paperSheet = layoutAnswerSheet(state.recHeader, paper, 8);
        ASSERT_EQ(paperSheet.size(), sheet.size());
        for (qsizetype p = 0; p < sheet.size(); ++p) {
            EXPECT_EQ(paperSheet[p].payload, sheet[p].payload);
            ASSERT_EQ(paperSheet[p].rows.size(), sheet[p].rows.size());
            for (qsizetype r = 0; r < sheet[p].rows.size(); ++r) {
                EXPECT_EQ(paperSheet[p].rows[r].number, sheet[p].rows[r].number);
                EXPECT_EQ(paperSheet[p].rows[r].kind, sheet[p].rows[r].kind);
            }
        }
        // The broken file is what the paper no longer needs.
        RecordingSurface again;
        // Shows that the break really stops reading, so the equal results above cannot have come
        // from the file.
        EXPECT_FALSE(printPaper(state, again, serial.seed, serial.count));
        state.lngQuesPos = intact;
    }
}

// A makePaper call that fails must leave the earlier paper untouched.
TEST_F(PaperValue, AFailedDrawLeavesThePaperAsItWas)
{
    Paper paper;
    ASSERT_TRUE(makePaper(state, Serial{5, 3}, paper));
    const QList<KeyEntry> before = paper.keyEntries();
    // 27 is one more than the 26 questions the test holds.
    EXPECT_FALSE(makePaper(state, Serial{5, 27}, paper)); // more than the test holds
    breakTheFile();
    // This call fails because the questions cannot be read, not because of the count.
    EXPECT_FALSE(makePaper(state, Serial{6, 2}, paper));
    // The seed and key are still those of the Serial{5, 3} paper.
    EXPECT_EQ(paper.serial.seed, 5);
    ExpectSameKey(paper.keyEntries(), before);
}

} // namespace
