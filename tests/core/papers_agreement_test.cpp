#include "papers/answerkey.h"
#include "papers/layout.h"
#include "papers/recordingsurface.h"
#include "papers/serial.h"
#include "papers_fixtures.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

using namespace velmora;

namespace {

using OpKind = RecordingSurface::OpKind;

// What a printed paper shows of one question.
struct PaperQuestion
{
    int number = 0;        // from the question text
    int correctLetter = 0; // 1..4: the letter printed beside "Right n"; 0 when none
    QStringList choices;   // choice texts in letter order
};

// Reads the questions back from a recorded paper: a text at X = 50 that
// starts with "k. Question n" begins question k; a label at X = 75 with a text
// at X = 100 on the same row is a choice.
QList<PaperQuestion> ReadPaper(const RecordingSurface &paper)
{
    QList<PaperQuestion> questions;
    const auto &ops = paper.ops();
    for (qsizetype i = 0; i < ops.size(); ++i) {
        const auto &op = ops[i];
        if (op.kind != OpKind::Text)
            continue;
        if (op.x == 50) {
            if (const int n = papertest::NumberInQuestion(op.text); n > 0) {
                EXPECT_TRUE(op.text.startsWith(QString::number(questions.size() + 1) + QStringLiteral(". ")));
                questions.append({n, 0, {}});
            }
        } else if (op.x == 75 && i + 1 < ops.size() && !questions.isEmpty()) {
            const auto &choice = ops[i + 1];
            EXPECT_EQ(choice.x, 100);
            EXPECT_EQ(choice.y, op.y);
            PaperQuestion &q = questions.last();
            q.choices << choice.text;
            EXPECT_EQ(op.text, QString(QChar(char16_t('a' + q.choices.size() - 1))) + QLatin1Char('.'));
            if (choice.text == QStringLiteral("Right %1").arg(q.number))
                q.correctLetter = int(q.choices.size());
        }
    }
    return questions;
}

// The key lists the questions in the order the paper printed them, and its
// letter of every multiple-choice question is the letter under which the
// paper printed the correct answer.
void ExpectKeyMatchesPaper(const AnswerKey &key, const RecordingSurface &paper, const QList<QuestionRecord> &questions,
                           qint16 count)
{
    const QList<PaperQuestion> printed = ReadPaper(paper);
    ASSERT_EQ(printed.size(), count);
    ASSERT_EQ(key.count(), count);
    for (int k = 1; k <= count; ++k) {
        const PaperQuestion &p = printed[k - 1];
        const QuestionRecord &stored = questions[key.nQuesPicked[k] - 1];
        EXPECT_EQ(key.nQuesPicked[k], p.number) << "position " << k;
        EXPECT_EQ(key.lngPickedFlags[k], stored.info.lngQuesFlags);
        if ((stored.info.lngQuesFlags & QUES_MULTI) != 0) {
            EXPECT_EQ(key.nCorrectChoice[k], p.correctLetter) << "position " << k;
            EXPECT_EQ(p.choices.size(), 4);
        } else if ((stored.info.lngQuesFlags & QUES_TRUEFALSE) != 0) {
            EXPECT_EQ(p.choices, QStringList({"True", "False"}));
            EXPECT_EQ(key.nCorrectChoice[k], 0);
        } else {
            EXPECT_TRUE(p.choices.isEmpty());
        }
    }
}

struct TestFile
{
    const char *name;
    QList<QuestionRecord> questions;
    qint16 testType;
};

class AgreementTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    AppState load(const TestFile &file)
    {
        AppState state;
        testutil::TestOptions options;
        options.testType = file.testType;
        options.testName = QStringLiteral("Agreement %1").arg(QString::fromLatin1(file.name));
        const Status created =
            testutil::CreateTest(state, dir.filePath(QString::fromLatin1(file.name)), file.questions, options);
        EXPECT_TRUE(created) << created.message().toStdString();
        return state;
    }

    QTemporaryDir dir;
};

// For several tests and serial numbers the key matches the printed paper.
TEST_F(AgreementTest, KeyMatchesThePrintedPaper)
{
    const TestFile files[] = {
        {"mixed.qdb", testutil::MixedQuestions(30), TYPE_MULTI},
        {"writein.qdb", testutil::WriteInQuestions(8), TYPE_WRITEIN},
        {"single.qdb", testutil::MixedQuestions(1), TYPE_MULTI},
    };
    const std::pair<qint16, qint16> serials[] = {{238, 40}, {1, 1}, {9999, 10}, {10000, 5}, {4711, 30}, {77, 8}};
    for (const TestFile &file : files) {
        AppState state = load(file);
        for (const auto &[seed, wanted] : serials) {
            const qint16 count = std::min<qint16>(wanted, state.recHeader.nQuesCount);
            SCOPED_TRACE(
                QStringLiteral("%1 %2").arg(QString::fromLatin1(file.name), serialText(seed, count)).toStdString());
            RecordingSurface paper;
            ASSERT_TRUE(printPaper(state, paper, seed, count));
            EXPECT_TRUE(paper.texts().contains(QStringLiteral("Serial #: ") + serialText(seed, count)));

            RecordingSurface measure;
            AnswerKey key;
            ASSERT_TRUE(buildAnswerKey(state, seed, count, measure, key));
            EXPECT_EQ(key.strKeyLines.value(2), serialText(seed, count));

            ExpectKeyMatchesPaper(key, paper, file.questions, count);
        }
    }
}

// Drawing again from the serial number gives the same paper, operation for
// operation, whatever the generator did in between.
TEST_F(AgreementTest, ReprintEqualsFirstPrint)
{
    AppState state = load({"mixed.qdb", testutil::MixedQuestions(25), TYPE_MULTI});
    for (const auto &[seed, count] : {std::pair<qint16, qint16>{238, 20}, {3, 25}, {10000, 1}}) {
        RecordingSurface first;
        ASSERT_TRUE(printPaper(state, first, seed, count));
        (void)freshSeed(state.rng);
        state.rng.next();
        RecordingSurface reprint;
        ASSERT_TRUE(printPaper(state, reprint, seed, count));
        EXPECT_EQ(reprint.ops(), first.ops()) << serialText(seed, count).toStdString();
    }
}

bool HasOp(const RecordingSurface &surface, OpKind kind)
{
    return std::ranges::any_of(surface.ops(), [kind](const RecordingSurface::Op &op) { return op.kind == kind; });
}

// An operation without text or place: a new page, the end of the document.
RecordingSurface::Op DocumentOp(OpKind kind, int page)
{
    RecordingSurface::Op op;
    op.kind = kind;
    op.page = page;
    return op;
}

// A paper leaves its document open. The papers of a class set follow one
// another in one document, each after the first from a new page, as each is
// printed on its own, and the document ends after the last.
TEST_F(AgreementTest, PapersFollowOneAnotherInOneDocument)
{
    AppState state = load({"mixed.qdb", testutil::MixedQuestions(25), TYPE_MULTI});
    const QList<Serial> serials = {{238, 20}, {3, 25}, {10000, 1}};
    QList<RecordingSurface::Op> expected;
    int pages = 0;
    for (const Serial &serial : serials) {
        RecordingSurface paper;
        ASSERT_TRUE(printPaper(state, paper, serial.seed, serial.count));
        EXPECT_FALSE(HasOp(paper, OpKind::EndDoc)) << serialText(serial.seed, serial.count).toStdString();
        EXPECT_FALSE(HasOp(paper, OpKind::AbortDoc));
        if (pages > 0)
            expected.append(DocumentOp(OpKind::NewPage, pages + 1));
        for (RecordingSurface::Op op : paper.ops()) {
            op.page += pages;
            expected.append(op);
        }
        pages += paper.page();
    }
    expected.append(DocumentOp(OpKind::EndDoc, pages));
    EXPECT_GT(pages, 3); // the long papers take more than a page

    RecordingSurface document;
    ASSERT_TRUE(printPapers(state, document, serials));
    EXPECT_EQ(document.ops(), expected);
}

// A paper of every question of a full test carries a serial number with four
// digits after the dash; typed back, that serial number gives the paper's key
// and reprints the same paper.
TEST_F(AgreementTest, PaperOfAThousandQuestionsIsScoredAndReprintedFromItsSerial)
{
    const QList<QuestionRecord> questions = testutil::MixedQuestions(1000);
    AppState state = load({"thousand.qdb", questions, TYPE_MULTI});
    ASSERT_EQ(state.recHeader.nQuesCount, 1000);
    constexpr qint16 kSeed = 6245;
    RecordingSurface paper;
    ASSERT_TRUE(printPaper(state, paper, kSeed, 1000));
    const QString serial = serialText(kSeed, 1000);
    ASSERT_EQ(serial, QStringLiteral("6245-1000"));
    EXPECT_TRUE(paper.texts().contains(QStringLiteral("Serial #: 6245-1000")));

    qint16 seed = 0;
    qint16 count = 0;
    ASSERT_TRUE(ParseSerial(serial, seed, count));
    ASSERT_EQ(seed, kSeed);
    ASSERT_EQ(count, 1000);

    RecordingSurface measure;
    AnswerKey key;
    ASSERT_TRUE(buildAnswerKey(state, seed, count, measure, key));
    EXPECT_EQ(key.strKeyLines.value(2), serial);
    ExpectKeyMatchesPaper(key, paper, questions, count);
    // Every question of the test is on the paper once.
    QList<qint16> numbers = key.nQuesPicked.mid(1);
    std::sort(numbers.begin(), numbers.end());
    QList<qint16> all(1000);
    std::iota(all.begin(), all.end(), qint16(1));
    EXPECT_EQ(numbers, all);

    RecordingSurface reprint;
    ASSERT_TRUE(printPaper(state, reprint, seed, count));
    EXPECT_EQ(reprint.ops(), paper.ops());
}

TEST_F(AgreementTest, PaperRefusesCountsOutsideTheTest)
{
    AppState state = load({"mixed.qdb", testutil::MixedQuestions(3), TYPE_MULTI});
    for (const qint16 count : {qint16(0), qint16(-1), qint16(4)}) {
        RecordingSurface paper;
        EXPECT_FALSE(printPaper(state, paper, 5, count)) << count;
        EXPECT_TRUE(paper.ops().isEmpty());
    }
}

TEST_F(AgreementTest, UnreadableQuestionAbortsThePaper)
{
    AppState state = load({"mixed.qdb", testutil::MixedQuestions(3), TYPE_MULTI});
    // Point every occupied slot past the end of the file.
    for (qint32 &position : state.lngQuesPos) {
        if (position > 0)
            position = 1 << 24;
    }
    // The paper leaves its document to its owner ...
    RecordingSurface paper;
    EXPECT_FALSE(printPaper(state, paper, 5, 2));
    EXPECT_FALSE(HasOp(paper, OpKind::AbortDoc));
    EXPECT_FALSE(HasOp(paper, OpKind::EndDoc));
    // ... and the document of the papers is dropped, never ended.
    RecordingSurface document;
    EXPECT_FALSE(printPapers(state, document, {{5, 2}, {6, 1}}));
    ASSERT_FALSE(document.ops().isEmpty());
    EXPECT_EQ(document.ops().last().kind, OpKind::AbortDoc);
    EXPECT_FALSE(HasOp(document, OpKind::EndDoc));
    EXPECT_FALSE(HasOp(document, OpKind::NewPage)); // the first paper already failed
}

} // namespace
