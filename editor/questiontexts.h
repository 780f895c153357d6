#pragma once

#include "base/status.h"

#include <QString>
#include <array>

namespace velmora {

// The six texts of a question, in the order of the record's length fields.
enum QuestionTextIndex { kTextAnswer, kTextDistract1, kTextDistract2, kTextDistract3, kTextReference, kTextQuestion };
using QuestionTexts = std::array<QString, 6>;

// The 16-bit record length (19 + all six lengths) caps the texts of one
// question together.
inline constexpr qsizetype kMaxQuestionChars = 32748;

struct TextProblem
{
    Status status;
    int text = -1; // QuestionTextIndex of the text to correct; -1 when status is ok
};

// Whether the texts can be stored for a question with these flags: all six
// together (hidden answers included, they count in the lengths) at most
// kMaxQuestionChars, and every text the record carries in Windows-1252.
TextProblem checkQuestionTexts(const QuestionTexts &texts, qint32 flags);

} // namespace velmora
