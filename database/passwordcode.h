#pragma once

#include <QtGlobal>

namespace velmora {

// A stored password's length code is (L + 38) * 38 for a password of L
// characters.
inline constexpr int kPasswordCodeBase = 38;

// The password length that a length code gives; a code that is no multiple
// of 38 is rounded (halves to even) as DecodePassword reads it.
int passwordLengthFromCode(qint16 code);

} // namespace velmora
