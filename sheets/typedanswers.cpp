#include "sheets/typedanswers.h"

#include "base/counttext.h"
#include "database/questionkind.h"
#include "papers/serial.h"

namespace velmora {

namespace {

const QChar kUnanswered = QLatin1Char('-');

QString kindDescription(QuestionKind kind)
{
    switch (kind) {
    case QuestionKind::MultipleChoice:
        return QStringLiteral("a multiple-choice question (A-D or -)");
    case QuestionKind::TrueFalse:
        return QStringLiteral("a True-False question (A, B or -)");
    case QuestionKind::WriteIn:
        break;
    }
    return QStringLiteral("a write-in question (-)");
}

} // namespace

Status gradeAnswers(const QList<KeyEntry> &key, const QString &answers, GradedSheet &sheet)
{
    if (answers.size() != key.size()) {
        return Status::error(QStringLiteral("The answers have %1, but the paper has %2: give one character per "
                                            "question (- for a write-in or unanswered question).")
                                 .arg(countText(answers.size(), QStringLiteral("character")),
                                      countText(key.size(), QStringLiteral("question"))));
    }
    GradedSheet result;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const KeyEntry &entry = key[i];
        const QChar typed = answers[i].toUpper();
        // A letter question takes the letters of its answer values; a
        // write-in is not typed.
        QString given;
        if (typed != kUnanswered && entry.kind != QuestionKind::WriteIn) {
            for (int value = 1; given.isEmpty() && !answerLetter(entry.kind, value).isEmpty(); ++value) {
                if (answerLetter(entry.kind, value) == QString(typed))
                    given = typed;
            }
        }
        if (typed != kUnanswered && given.isEmpty()) {
            return Status::error(QStringLiteral("Position %1 holds \"%2\", but question %3 there is %4.")
                                     .arg(entry.position)
                                     .arg(answers[i])
                                     .arg(entry.number)
                                     .arg(kindDescription(entry.kind)));
        }
        SheetAnswer answer;
        answer.position = entry.position;
        answer.number = entry.number;
        answer.kind = entry.kind;
        answer.marked = given;
        answer.correct = entry.kind == QuestionKind::WriteIn ? entry.answer : entry.letter;
        answer.status = given.isEmpty() ? MarkStatus::Blank : MarkStatus::Ok;
        if (entry.kind != QuestionKind::WriteIn) {
            answer.right = isRightAnswer(entry, given);
            answer.choice = answerChoice(entry, given);
            ++result.outOf;
        }
        if (answer.right)
            ++result.score;
        result.answers.append(answer);
    }
    sheet = result;
    return Status::ok();
}

Status TypedGrading::grade(const QString &student, const QString &serial, const QString &answers, GradedSheet &sheet)
{
    qint16 seed = 0;
    qint16 count = 0;
    if (Status parsed = parseScoringSerial(m_state, serial, seed, count); !parsed)
        return parsed;
    const quint32 paper = (quint32(quint16(seed)) << 16) | quint16(count);
    auto key = m_keys.constFind(paper);
    if (key == m_keys.constEnd()) {
        QList<KeyEntry> entries;
        if (Status built = buildKeyEntries(m_state, seed, count, entries); !built)
            return built;
        key = m_keys.insert(paper, entries);
    }
    GradedSheet result;
    if (Status graded = gradeAnswers(*key, answers, result); !graded)
        return graded;
    result.serial = serialText(seed, count);
    result.student = student;
    sheet = result;
    return Status::ok();
}

QList<GradedSheet> typedLetterAnswers(const QList<GradedSheet> &sheets)
{
    QList<GradedSheet> letterAnswers = sheets;
    for (GradedSheet &sheet : letterAnswers)
        sheet.answers.removeIf([](const SheetAnswer &answer) { return answer.kind == QuestionKind::WriteIn; });
    return letterAnswers;
}

QList<ItemStats> analyzeTypedItems(const QList<GradedSheet> &sheets)
{
    return analyzeItems(typedLetterAnswers(sheets));
}

} // namespace velmora
