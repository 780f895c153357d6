#include "editor/questioncheck.h"

#include "editor/questiontexts.h"

namespace velmora {

namespace {

QuestionProblem refuse(const QString &message, QuestionPart part)
{
    return {Status::error(message), part};
}

QuestionPart partOfText(int text)
{
    switch (text) {
    case kTextAnswer:
        return QuestionPart::Answer;
    case kTextDistract1:
        return QuestionPart::Distractor1;
    case kTextDistract2:
        return QuestionPart::Distractor2;
    case kTextDistract3:
        return QuestionPart::Distractor3;
    case kTextReference:
        return QuestionPart::Reference;
    default:
        return QuestionPart::QuestionText;
    }
}

} // namespace

QuestionProblem checkQuestion(const QuestionRecord &question, bool answerTypeChosen)
{
    const qint32 flags = question.info.lngQuesFlags;
    if (question.strQuestion.isEmpty())
        return refuse(QStringLiteral("Please supply a question in the Question Text box."), QuestionPart::QuestionText);
    if (!(flags & QUES_TRUEFALSE) && question.strAnswer.isEmpty())
        return refuse(QStringLiteral("Please supply a correct answer."), QuestionPart::Answer);
    if (!(flags & QUES_WRITEIN) && !answerTypeChosen)
        return refuse(QStringLiteral("An Answer Type must be selected."), QuestionPart::AnswerType);
    if (flags & QUES_MULTI) {
        const QString *distractors[] = {&question.strDistract1, &question.strDistract2, &question.strDistract3};
        const QuestionPart parts[] = {QuestionPart::Distractor1, QuestionPart::Distractor2, QuestionPart::Distractor3};
        for (int i = 0; i < 3; ++i) {
            if (distractors[i]->isEmpty()) {
                return refuse(QStringLiteral("Multiple choice answers require three distractors in addition to the "
                                             "correct answer."),
                              parts[i]);
            }
        }
    }
    if ((flags & QUES_TRUEFALSE) && !(flags & (QUES_TRUE | QUES_FALSE)))
        return refuse(QStringLiteral("You must select either True or False for a T-F answer type."),
                      QuestionPart::TrueOrFalse);

    const QuestionTexts texts = {question.strAnswer,    question.strDistract1, question.strDistract2,
                                 question.strDistract3, question.strReference, question.strQuestion};
    const TextProblem problem = checkQuestionTexts(texts, flags);
    if (!problem.status)
        return {problem.status, partOfText(problem.text), true};
    return {};
}

} // namespace velmora
