#include "cli/questionbank.h"

#include "database/qdbformat.h"
#include "database/store.h"
#include "database/testfile.h"

namespace velmora::cli {

namespace {

qint32 FlagsOf(const gift::Question &question)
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
QuestionRecord ToRecord(const gift::Question &question)
{
    QuestionRecord record;
    record.info.lngQuesFlags = FlagsOf(question);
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

Status WithLengths(QuestionRecord &record)
{
    return ComputeRecordLengths({record.strAnswer.size(), record.strDistract1.size(), record.strDistract2.size(),
                                 record.strDistract3.size(), record.strReference.size(), record.strQuestion.size()},
                                record.info);
}

// The question editor's checks of a question before it is stored.
QString EditorCheck(const gift::Question &question)
{
    if (question.text.isEmpty())
        return QStringLiteral("Please supply a question in the Question Text box.");
    if (question.kind != gift::Kind::TrueFalse && question.answer.isEmpty())
        return QStringLiteral("Please supply a correct answer.");
    if (question.kind == gift::Kind::MultipleChoice) {
        for (const QString &wrong : question.wrong) {
            if (wrong.isEmpty())
                return QStringLiteral("Multiple choice answers require three distractors in addition to the "
                                      "correct answer.");
        }
    }
    return {};
}

QString TypeCheck(gift::Kind kind, qint16 testType)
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

QString KindName(gift::Kind kind)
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

Status ReadAllQuestions(AppState &state, QList<StoredQuestion> &questions, QStringList &skipped)
{
    QList<StoredQuestion> read;
    QStringList left;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (state.lngQuesPos[slot] <= 0)
            continue;
        if (Status status = ReadSlot(state, slot); !status) {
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

gift::Question ToGift(const StoredQuestion &stored)
{
    const QuestionRecord &record = stored.record;
    gift::Question question;
    question.number = stored.number;
    question.kind = gift::KindOf(record.info.lngQuesFlags);
    question.title = record.strReference;
    question.text = record.strQuestion;
    if (question.kind != gift::Kind::TrueFalse)
        question.answer = record.strAnswer;
    if (question.kind == gift::Kind::MultipleChoice)
        question.wrong = {record.strDistract1, record.strDistract2, record.strDistract3};
    question.truth = (record.info.lngQuesFlags & QUES_TRUE) != 0;
    return question;
}

QStringList CheckImport(const AppState &state, const QList<gift::Question> &questions)
{
    const qint16 testType = state.recHeader.nTestType;
    if (testType != TYPE_MULTI && testType != TYPE_WRITEIN)
        return {QStringLiteral("The test has the unknown test type %1.").arg(testType)};
    QStringList problems;
    for (const gift::Question &question : questions) {
        QString problem = TypeCheck(question.kind, testType);
        if (problem.isEmpty())
            problem = EditorCheck(question);
        if (problem.isEmpty()) {
            QuestionRecord record = ToRecord(question);
            if (Status status = WithLengths(record); !status)
                problem = status.message();
            else if (Status storable = CheckStorable(record); !storable)
                problem = storable.message();
        }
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

Status ImportQuestions(AppState &state, const QList<gift::Question> &questions, QList<qint16> &numbers)
{
    // On a failure the state is put back; records already appended lie
    // beyond every indexed record and are never read.
    const TestHeader savedHeader = state.recHeader;
    const PositionTable savedIndex = state.lngQuesPos;
    const qint16 savedCurrent = state.nCurQues;
    const auto restore = [&](Status status) {
        state.recHeader = savedHeader;
        state.lngQuesPos = savedIndex;
        state.nCurQues = savedCurrent;
        RebuildSortedPositions(state);
        return status;
    };

    QList<qint16> given;
    for (const gift::Question &question : questions) {
        qint32 position = qdb::kFirstRecordPos;
        if (state.recHeader.nQuesCount > 0) {
            FirstFreeSlot(state);
            if (Status status = NextFreePosition(state, position); !status)
                return restore(status);
        } else {
            state.nCurQues = 0;
        }
        state.lngQuesPos[state.nCurQues] = position;
        RebuildSortedPositions(state);
        ++state.recHeader.nQuesCount;

        state.recQuestion = ToRecord(question);
        if (Status status = WithLengths(state.recQuestion); !status)
            return restore(status);
        if (Status status = WriteQuestion(state, position); !status)
            return restore(status);
        given.append(qint16(state.nCurQues + 1));
    }
    if (Status status = StoreHeaderAndIndex(state); !status)
        return restore(status);
    numbers = given;
    return Status::ok();
}

} // namespace velmora::cli
