#include "sheets/typedanswers.h"

#include "papers/grading.h"
#include "papers/serial.h"

namespace velmora {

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
    Grade grade;
    if (Status graded = gradeAnswers(*key, answers, grade); !graded)
        return graded;

    GradedSheet result;
    result.serial = serialText(seed, count);
    result.student = student;
    result.score = grade.right;
    result.outOf = grade.total;
    for (const GradedPosition &position : grade.positions) {
        SheetAnswer answer;
        answer.position = position.key.position;
        answer.number = position.key.number;
        answer.kind = position.key.kind;
        answer.marked = position.given;
        answer.correct = position.key.kind == gift::Kind::WriteIn ? position.key.answer : position.key.letter;
        answer.status = position.given.isEmpty() ? MarkStatus::Blank : MarkStatus::Ok;
        answer.right = position.right;
        result.answers.append(answer);
    }
    sheet = result;
    return Status::ok();
}

QList<ItemStats> analyzeTypedItems(const QList<GradedSheet> &sheets)
{
    QList<GradedSheet> letterAnswers = sheets;
    for (GradedSheet &sheet : letterAnswers)
        sheet.answers.removeIf([](const SheetAnswer &answer) { return answer.kind == gift::Kind::WriteIn; });
    return analyzeItems(letterAnswers);
}

} // namespace velmora
