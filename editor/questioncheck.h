#pragma once

#include "base/appstate.h"
#include "base/status.h"

namespace velmora {

// The part of a question that a check refused, for the window to point at.
enum class QuestionPart {
    None,
    QuestionText,
    Answer,
    AnswerType,
    Distractor1,
    Distractor2,
    Distractor3,
    TrueOrFalse,
    Reference,
};

struct QuestionProblem
{
    Status status;
    QuestionPart part = QuestionPart::None;
    // Every entry is there, but the texts cannot be stored as they are.
    bool unstorable = false;
};

// The question editor's checks of a question about to be stored, in their
// order and with their messages: a question text; a correct answer unless
// True-False; an answer type chosen (answerTypeChosen) unless write-in; three
// distractors for multiple choice; True or False chosen (QUES_TRUE or
// QUES_FALSE) for True-False; last, texts that a record can hold
// (checkQuestionTexts).
QuestionProblem checkQuestion(const QuestionRecord &question, bool answerTypeChosen = true);

} // namespace velmora
