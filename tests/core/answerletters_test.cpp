// The one rule that names an answer (the letter of a choice, a write-in's
// judgement) and decides whether it is right, as keys, typed and scanned
// grading and the key window use it.

#include "database/questionkind.h"
#include "papers/keyentries.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

using Kind = QuestionKind;

TEST(AnswerLetters, EveryKindNamesItsValues)
{
    struct Case
    {
        Kind kind;
        int value;
        const char *letter;
    };
    const Case cases[] = {
        {Kind::MultipleChoice, 0, ""},   {Kind::MultipleChoice, 1, "A"}, {Kind::MultipleChoice, 2, "B"},
        {Kind::MultipleChoice, 3, "C"},  {Kind::MultipleChoice, 4, "D"}, {Kind::MultipleChoice, 5, ""},
        {Kind::MultipleChoice, -1, ""},  {Kind::TrueFalse, 0, ""},       {Kind::TrueFalse, 1, "A"},
        {Kind::TrueFalse, 2, "B"},       {Kind::TrueFalse, 3, ""},       {Kind::WriteIn, 0, ""},
        {Kind::WriteIn, 1, "right"},     {Kind::WriteIn, 2, "wrong"},    {Kind::WriteIn, 3, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(answerLetter(c.kind, c.value), QString::fromLatin1(c.letter))
            << int(c.kind) << " value " << c.value;
    }
}

TEST(AnswerLetters, KeyLetterFollowsTheFlags)
{
    struct Case
    {
        qint32 flags;
        int correctChoice;
        const char *letter;
    };
    const Case cases[] = {
        {QUES_MULTI, 1, "A"},
        {QUES_MULTI, 4, "D"},
        {QUES_MULTI, 0, ""}, // no choice order drawn
        {QUES_TRUEFALSE | QUES_TRUE, 0, "A"},
        {QUES_TRUEFALSE, 0, "B"},
        {QUES_TRUEFALSE, 3, "B"}, // a True-False statement has no choice order
        {QUES_WRITEIN, 2, ""},
        {QUES_WRITEIN | QUES_TRUE, 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keyLetter(c.flags, c.correctChoice), QString::fromLatin1(c.letter)) << c.flags;
}

TEST(AnswerLetters, RightAnswerIsTheKeyLetterOrAWriteInJudgedRight)
{
    const auto entry = [](Kind kind, const char *letter) {
        KeyEntry key;
        key.kind = kind;
        key.letter = QString::fromLatin1(letter);
        if (kind == Kind::WriteIn)
            key.answer = QStringLiteral("Paris");
        return key;
    };
    struct Case
    {
        KeyEntry key;
        const char *given;
        bool right;
    };
    const Case cases[] = {
        {entry(Kind::MultipleChoice, "C"), "C", true},  {entry(Kind::MultipleChoice, "C"), "A", false},
        {entry(Kind::MultipleChoice, "C"), "", false},  {entry(Kind::MultipleChoice, "C"), "c", false},
        {entry(Kind::TrueFalse, "B"), "B", true},       {entry(Kind::TrueFalse, "B"), "A", false},
        {entry(Kind::WriteIn, ""), "right", true},      {entry(Kind::WriteIn, ""), "wrong", false},
        {entry(Kind::WriteIn, ""), "", false},          {entry(Kind::WriteIn, ""), "Paris", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isRightAnswer(c.key, QString::fromLatin1(c.given)), c.right) << c.key.letter.toStdString() << "/"
                                                                                << c.given;
}

} // namespace
