#include "papers/grading.h"

#include "app/counttext.h"

namespace velmora {

namespace {

const QChar kUnanswered = QLatin1Char('-');

// The letters a question of this kind accepts.
QString allowedLetters(gift::Kind kind)
{
    switch (kind) {
    case gift::Kind::MultipleChoice:
        return QStringLiteral("ABCD");
    case gift::Kind::TrueFalse:
        return QStringLiteral("AB");
    case gift::Kind::WriteIn:
        break;
    }
    return {};
}

QString kindDescription(gift::Kind kind)
{
    switch (kind) {
    case gift::Kind::MultipleChoice:
        return QStringLiteral("a multiple-choice question (A-D or -)");
    case gift::Kind::TrueFalse:
        return QStringLiteral("a True-False question (A, B or -)");
    case gift::Kind::WriteIn:
        break;
    }
    return QStringLiteral("a write-in question (-)");
}

} // namespace

Status gradeAnswers(const QList<KeyEntry> &key, const QString &answers, Grade &grade)
{
    if (answers.size() != key.size()) {
        return Status::error(QStringLiteral("The answers have %1, but the paper has %2: give one character per "
                                            "question (- for a write-in or unanswered question).")
                                 .arg(countText(answers.size(), QStringLiteral("character")),
                                      countText(key.size(), QStringLiteral("question"))));
    }
    Grade result;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const KeyEntry &entry = key[i];
        const QChar given = answers[i].toUpper();
        const QString allowed = allowedLetters(entry.kind);
        if (given != kUnanswered && !allowed.contains(given)) {
            return Status::error(QStringLiteral("Position %1 holds \"%2\", but question %3 there is %4.")
                                     .arg(entry.position)
                                     .arg(answers[i])
                                     .arg(entry.number)
                                     .arg(kindDescription(entry.kind)));
        }
        GradedPosition position;
        position.key = entry;
        position.given = given == kUnanswered ? QString() : QString(given);
        position.graded = !allowed.isEmpty();
        position.right = position.graded && position.given == entry.letter;
        if (position.graded)
            ++result.total;
        if (position.right)
            ++result.right;
        result.positions.append(position);
    }
    grade = result;
    return Status::ok();
}

} // namespace velmora
