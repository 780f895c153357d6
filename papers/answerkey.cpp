#include "papers/answerkey.h"

#include "database/testfile.h"
#include "papers/layout.h"
#include "papers/serial.h"

#include <limits>

namespace velmora {

namespace {

constexpr double kAnswerWidth = 705;
constexpr double kReferenceWidth = 680;
constexpr double kWriteInReferenceWidth = 705;

// Appends the wrapped lines of text as rows.
void appendWrapped(QString text, double width, const Surface &measure, QStringList &rows)
{
    while (!text.isEmpty())
        rows << WrapLine(text, width, measure);
}

} // namespace

Status buildAnswerKey(AppState &state, qint16 seed, qint16 count, const Surface &measure, AnswerKey &key)
{
    if (count < 1 || count > state.recHeader.nQuesCount)
        return Status::error(kScoreCountTooHigh);
    Paper paper;
    if (Status drawn = makePaper(state, Serial{seed, count}, paper); !drawn)
        return drawn;
    return buildAnswerKey(paper, measure, key);
}

Status buildAnswerKey(const Paper &paper, const Surface &measure, AnswerKey &key)
{
    const int count = paper.count();
    if (count < 1)
        return Status::error(kScoreCountTooHigh);
    AnswerKey built;
    built.nQuesPicked.fill(0, count + 1);
    built.lngPickedFlags.fill(0, count + 1);
    built.nCorrectChoice.fill(0, count + 1);
    built.nQuesRow.fill(0, count + 1);
    QList<QuestionRecord> questions(count + 1);
    for (const PaperQuestion &at : paper.questions) {
        const int k = at.drawn.position;
        built.nQuesPicked[k] = at.drawn.number;
        built.lngPickedFlags[k] = at.question.info.lngQuesFlags;
        if ((at.question.info.lngQuesFlags & QUES_MULTI) != 0)
            built.nCorrectChoice[k] = qint16(at.drawn.correctChoice());
        questions[k] = at.question;
    }

    // Rows: 1 the test's name, 2 the serial number, 3 empty, then one block
    // per paper position (the row list keeps index 0 unused).
    QStringList &rows = built.strKeyLines;
    rows << QString() << trimTrailing(paper.testName) << serialText(paper.serial.seed, paper.serial.count) << QString();
    const bool lastIsWriteIn = (questions[count].info.lngQuesFlags & QUES_WRITEIN) != 0;
    const double referenceWidth = lastIsWriteIn ? kWriteInReferenceWidth : kReferenceWidth;
    for (int k = 1; k <= count; ++k) {
        const QuestionRecord &question = questions[k];
        const qsizetype first = rows.size();
        if (first > std::numeric_limits<qint16>::max())
            return Status::error(QStringLiteral("The answer key of this paper is too long to show."));
        built.nQuesRow[k] = qint16(first);
        if ((question.info.lngQuesFlags & QUES_WRITEIN) != 0)
            appendWrapped(QStringLiteral("ANS: ") + question.strAnswer, kAnswerWidth, measure, rows);
        if (!question.strReference.isEmpty())
            appendWrapped(QStringLiteral("REF: ") + question.strReference, referenceWidth, measure, rows);
        // The block's first row exists even when it has no text, and one empty
        // row follows the block; a write-in block without a reference leaves
        // one more.
        if (rows.size() == first)
            rows << QString();
        rows << QString();
        if ((question.info.lngQuesFlags & QUES_WRITEIN) != 0 && question.strReference.isEmpty())
            rows << QString();
    }
    if (rows.size() - 1 > std::numeric_limits<qint16>::max())
        return Status::error(QStringLiteral("The answer key of this paper is too long to show."));
    key = std::move(built);
    return Status::ok();
}

} // namespace velmora
