#pragma once

#include <QtGlobal>

namespace velmora {

// What a question asks for: one of four choices, True or False, or a
// written-in answer.
enum class QuestionKind { MultipleChoice, TrueFalse, WriteIn };

// The kind of a stored question, decided from its flags the way the store
// decides which texts a record carries: write-in first, then True-False.
QuestionKind questionKindOf(qint32 flags);

} // namespace velmora
