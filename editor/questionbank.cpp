#include "editor/questionbank.h"

#include "base/counttext.h"
#include "base/textlines.h"
#include "database/questionops.h"
#include "database/store.h"
#include "editor/questioncheck.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace velmora {

namespace {

qint32 flagsOf(const exchange::Question &question)
{
    switch (question.kind) {
    case QuestionKind::MultipleChoice:
        return QUES_MULTI;
    case QuestionKind::TrueFalse:
        return QUES_TRUEFALSE | (question.truth ? QUES_TRUE : QUES_FALSE);
    case QuestionKind::WriteIn:
        return QUES_WRITEIN;
    }
    return 0;
}

// The record the question editor would store for question (lengths not yet set).
QuestionRecord toRecord(const exchange::Question &question)
{
    QuestionRecord record;
    record.info.lngQuesFlags = flagsOf(question);
    record.strReference = question.title;
    record.strQuestion = question.text;
    if (question.kind != QuestionKind::TrueFalse)
        record.strAnswer = question.answer;
    if (question.kind == QuestionKind::MultipleChoice) {
        record.strDistract1 = question.wrong.value(0);
        record.strDistract2 = question.wrong.value(1);
        record.strDistract3 = question.wrong.value(2);
    }
    return record;
}

QString typeCheck(QuestionKind kind, qint16 testType)
{
    if (testType == TYPE_WRITEIN && kind != QuestionKind::WriteIn) {
        return kind == QuestionKind::TrueFalse
                   ? QStringLiteral("a True-False question does not fit a write-in test")
                   : QStringLiteral("a multiple-choice question does not fit a write-in test");
    }
    if (testType == TYPE_MULTI && kind == QuestionKind::WriteIn)
        return QStringLiteral("a write-in question does not fit a multiple-choice test");
    return {};
}

} // namespace

QString kindName(QuestionKind kind)
{
    switch (kind) {
    case QuestionKind::MultipleChoice:
        return QStringLiteral("multi");
    case QuestionKind::TrueFalse:
        return QStringLiteral("truefalse");
    case QuestionKind::WriteIn:
        return QStringLiteral("writein");
    }
    return {};
}

Status readAllQuestions(AppState &state, QList<StoredQuestion> &questions, QStringList &skipped)
{
    QList<StoredQuestion> read;
    QStringList left;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (state.lngQuesPos[slot] <= 0)
            continue;
        if (Status status = readSlot(state, slot); !status) {
            if (!status.isDamage())
                return status;
            left.append(QStringLiteral("Question %1 skipped: %2").arg(slot + 1).arg(status.message()));
            continue;
        }
        read.append(StoredQuestion{qint16(slot + 1), state.recQuestion});
    }
    questions = read;
    skipped = left;
    return Status::ok();
}

exchange::Question toGift(const StoredQuestion &stored)
{
    const QuestionRecord &record = stored.record;
    exchange::Question question;
    question.number = stored.number;
    question.kind = questionKindOf(record.info.lngQuesFlags);
    question.title = record.strReference;
    question.text = record.strQuestion;
    if (question.kind != QuestionKind::TrueFalse)
        question.answer = record.strAnswer;
    if (question.kind == QuestionKind::MultipleChoice)
        question.wrong = {record.strDistract1, record.strDistract2, record.strDistract3};
    question.truth = (record.info.lngQuesFlags & QUES_TRUE) != 0;
    return question;
}

namespace {

QString testTypeProblem(qint16 testType)
{
    if (testType != TYPE_MULTI && testType != TYPE_WRITEIN)
        return QStringLiteral("The test has the unknown test type %1.").arg(testType);
    return {};
}

// Why question does not fit the test; empty when it does.
QString unfitReason(qint16 testType, const exchange::Question &question)
{
    QString problem = typeCheck(question.kind, testType);
    if (problem.isEmpty())
        problem = checkQuestion(toRecord(question)).status.message();
    return problem;
}

QString roomProblem(const AppState &state, qsizetype adding)
{
    if (state.recHeader.nQuesCount + adding <= kMaxQuestions)
        return {};
    return QStringLiteral("The test holds %1; %2 more would pass the maximum allowed number of 1,000 questions.")
        .arg(countText(state.recHeader.nQuesCount, QStringLiteral("question")))
        .arg(adding);
}

// The line a problem names ("line 12: ..."); problems without one last.
int lineOf(const QString &problem)
{
    static const QRegularExpression line(QStringLiteral("^line (\\d+): "));
    const QRegularExpressionMatch match = line.match(problem);
    return match.hasMatch() ? match.captured(1).toInt() : std::numeric_limits<int>::max();
}

} // namespace

QStringList checkImport(const AppState &state, const QList<exchange::Question> &questions)
{
    const qint16 testType = state.recHeader.nTestType;
    if (const QString problem = testTypeProblem(testType); !problem.isEmpty())
        return {problem};
    QStringList problems;
    for (const exchange::Question &question : questions) {
        if (const QString problem = unfitReason(testType, question); !problem.isEmpty())
            problems.append(lineProblem(question.line, problem));
    }
    if (const QString room = roomProblem(state, questions.size()); problems.isEmpty() && !room.isEmpty())
        problems.append(room);
    return problems;
}

ImportPlan planImport(const AppState &state, const exchange::ParseResult &parsed)
{
    ImportPlan plan;
    if (!parsed.error.isEmpty()) {
        plan.blocking.append(parsed.error);
        return plan;
    }
    const qint16 testType = state.recHeader.nTestType;
    if (const QString problem = testTypeProblem(testType); !problem.isEmpty()) {
        plan.blocking.append(problem);
        return plan;
    }
    plan.leftOut = parsed.problems;
    QList<int> fitLines;
    for (const exchange::Question &question : parsed.questions) {
        if (const QString problem = unfitReason(testType, question); !problem.isEmpty()) {
            plan.leftOut.append(lineProblem(question.line, problem));
            continue;
        }
        plan.fit.append(question);
        fitLines.append(question.line);
    }
    std::stable_sort(plan.leftOut.begin(), plan.leftOut.end(),
                     [](const QString &a, const QString &b) { return lineOf(a) < lineOf(b); });
    for (const QString &note : parsed.notes) {
        if (fitLines.contains(lineOf(note)))
            plan.notes.append(note);
    }
    if (const QString room = roomProblem(state, plan.fit.size()); !room.isEmpty())
        plan.blocking.append(room);
    return plan;
}

QString numberRanges(const QList<qint16> &numbers)
{
    QStringList shown;
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype last = i;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1)
            ++last;
        if (last == i)
            shown.append(QString::number(numbers[i]));
        else if (last == i + 1)
            shown << QString::number(numbers[i]) << QString::number(numbers[last]);
        else
            shown.append(QStringLiteral("%1\u2013%2").arg(numbers[i]).arg(numbers[last]));
        i = last + 1;
    }
    return shown.join(QStringLiteral(", "));
}

QString importedText(const QList<qint16> &numbers)
{
    return QStringLiteral("Imported %1 as %2 %3.")
        .arg(countText(numbers.size(), QStringLiteral("question")),
             numbers.size() == 1 ? QStringLiteral("number") : QStringLiteral("numbers"), numberRanges(numbers));
}

QString importCancelledMessage()
{
    return QStringLiteral("The import was cancelled; the test was not changed.");
}

Status importQuestions(AppState &state, const QList<exchange::Question> &questions, QList<qint16> &numbers,
                       const Progress &progress)
{
    QList<QuestionRecord> records;
    for (const exchange::Question &question : questions)
        records.append(toRecord(question));
    QList<qint16> added;
    if (Status status = addQuestions(state, records, &added, progress); !status)
        return status.isCancelled() ? Status::cancelled(importCancelledMessage()) : status;
    numbers.clear();
    for (const qint16 slot : added)
        numbers.append(qint16(slot + 1));
    return Status::ok();
}

} // namespace velmora
