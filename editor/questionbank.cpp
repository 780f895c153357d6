#include "editor/questionbank.h"

#include "database/questionops.h"
#include "database/store.h"
#include "editor/questioncheck.h"

namespace velmora {

namespace {

qint32 flagsOf(const gift::Question &question)
{
    switch (question.kind) {
    case gift::Kind::MultipleChoice:
        return QUES_MULTI;
    case gift::Kind::TrueFalse:
        return QUES_TRUEFALSE | (question.truth ? QUES_TRUE : QUES_FALSE);
    case gift::Kind::WriteIn:
        return QUES_WRITEIN;
    }
    return 0;
}

// The record the question editor would store for question (lengths not yet set).
QuestionRecord toRecord(const gift::Question &question)
{
    QuestionRecord record;
    record.info.lngQuesFlags = flagsOf(question);
    record.strReference = question.title;
    record.strQuestion = question.text;
    if (question.kind != gift::Kind::TrueFalse)
        record.strAnswer = question.answer;
    if (question.kind == gift::Kind::MultipleChoice) {
        record.strDistract1 = question.wrong.value(0);
        record.strDistract2 = question.wrong.value(1);
        record.strDistract3 = question.wrong.value(2);
    }
    return record;
}

QString typeCheck(gift::Kind kind, qint16 testType)
{
    if (testType == TYPE_WRITEIN && kind != gift::Kind::WriteIn) {
        return kind == gift::Kind::TrueFalse
                   ? QStringLiteral("a True-False question does not fit a write-in test")
                   : QStringLiteral("a multiple-choice question does not fit a write-in test");
    }
    if (testType == TYPE_MULTI && kind == gift::Kind::WriteIn)
        return QStringLiteral("a write-in question does not fit a multiple-choice test");
    return {};
}

} // namespace

QString kindName(gift::Kind kind)
{
    switch (kind) {
    case gift::Kind::MultipleChoice:
        return QStringLiteral("multi");
    case gift::Kind::TrueFalse:
        return QStringLiteral("truefalse");
    case gift::Kind::WriteIn:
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

gift::Question toGift(const StoredQuestion &stored)
{
    const QuestionRecord &record = stored.record;
    gift::Question question;
    question.number = stored.number;
    question.kind = gift::kindOf(record.info.lngQuesFlags);
    question.title = record.strReference;
    question.text = record.strQuestion;
    if (question.kind != gift::Kind::TrueFalse)
        question.answer = record.strAnswer;
    if (question.kind == gift::Kind::MultipleChoice)
        question.wrong = {record.strDistract1, record.strDistract2, record.strDistract3};
    question.truth = (record.info.lngQuesFlags & QUES_TRUE) != 0;
    return question;
}

QStringList checkImport(const AppState &state, const QList<gift::Question> &questions)
{
    const qint16 testType = state.recHeader.nTestType;
    if (testType != TYPE_MULTI && testType != TYPE_WRITEIN)
        return {QStringLiteral("The test has the unknown test type %1.").arg(testType)};
    QStringList problems;
    for (const gift::Question &question : questions) {
        QString problem = typeCheck(question.kind, testType);
        if (problem.isEmpty())
            problem = checkQuestion(toRecord(question)).status.message();
        if (!problem.isEmpty())
            problems.append(QStringLiteral("line %1: %2").arg(question.line).arg(problem));
    }
    const int total = state.recHeader.nQuesCount + int(questions.size());
    if (problems.isEmpty() && total > kMaxQuestions) {
        problems.append(QStringLiteral("The test holds %1 questions; %2 more would pass the maximum allowed number "
                                       "of 1,000 questions.")
                            .arg(state.recHeader.nQuesCount)
                            .arg(questions.size()));
    }
    return problems;
}

Status importQuestions(AppState &state, const QList<gift::Question> &questions, QList<qint16> &numbers)
{
    QList<QuestionRecord> records;
    for (const gift::Question &question : questions)
        records.append(toRecord(question));
    QList<qint16> added;
    if (Status status = addQuestions(state, records, &added); !status)
        return status;
    numbers.clear();
    for (const qint16 slot : added)
        numbers.append(qint16(slot + 1));
    return Status::ok();
}

} // namespace velmora
