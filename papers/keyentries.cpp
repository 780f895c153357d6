#include "papers/keyentries.h"

#include "database/questionkind.h"
#include "papers/answerkey.h"
#include "papers/paper.h"
#include "papers/serial.h"

namespace velmora {

QString answerLetter(QuestionKind kind, int value)
{
    switch (kind) {
    case QuestionKind::MultipleChoice:
        return value >= 1 && value <= 4 ? QString(QChar(u'A' + value - 1)) : QString();
    case QuestionKind::TrueFalse:
        return value >= 1 && value <= 2 ? QString(QChar(u'A' + value - 1)) : QString();
    case QuestionKind::WriteIn:
        break;
    }
    if (value == 1)
        return QStringLiteral("right");
    if (value == 2)
        return QStringLiteral("wrong");
    return {};
}

QString keyLetter(qint32 flags, int correctChoice)
{
    switch (const QuestionKind kind = questionKindOf(flags)) {
    case QuestionKind::MultipleChoice:
        return answerLetter(kind, correctChoice);
    case QuestionKind::TrueFalse:
        return answerLetter(kind, (flags & QUES_TRUE) != 0 ? 1 : 2);
    case QuestionKind::WriteIn:
        break;
    }
    return {};
}

bool isRightAnswer(const KeyEntry &key, const QString &given)
{
    if (key.kind == QuestionKind::WriteIn)
        return given == answerLetter(QuestionKind::WriteIn, 1);
    return given == key.letter;
}

int answerChoice(const KeyEntry &key, const QString &given)
{
    if (given.isEmpty())
        return 0;
    if (isRightAnswer(key, given))
        return 1;
    if (key.kind != QuestionKind::MultipleChoice)
        return 2;
    for (int letter = 1; letter <= 4; ++letter) {
        if (answerLetter(key.kind, letter) == given && key.choiceOrder[size_t(letter)] > 1)
            return key.choiceOrder[size_t(letter)];
    }
    // Lettering not known: the wrong letters in their order.
    int choice = 1;
    for (int letter = 1; letter <= 4; ++letter) {
        const QString name = answerLetter(key.kind, letter);
        if (name == key.letter)
            continue;
        ++choice;
        if (name == given)
            return choice;
    }
    return 0;
}

Status buildKeyEntries(AppState &state, qint16 seed, qint16 count, QList<KeyEntry> &entries)
{
    if (count < 1 || count > state.recHeader.nQuesCount)
        return Status::error(kScoreCountTooHigh);
    Paper paper;
    if (Status status = makePaper(state, Serial{seed, count}, paper); !status)
        return status;
    entries = paper.keyEntries();
    return Status::ok();
}

Status parseScoringSerial(const AppState &state, const QString &text, qint16 &seed, qint16 &count)
{
    if (!ParseSerial(text, seed, count))
        return Status::error(kInvalidSerialMessage);
    if (count > state.recHeader.nQuesCount)
        return Status::error(kScoreCountTooHigh);
    return Status::ok();
}

} // namespace velmora
