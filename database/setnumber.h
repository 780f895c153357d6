#pragma once

#include "base/appstate.h"
#include "base/status.h"

#include <QString>

namespace velmora {

// The set number of questions: the number of questions of every new random
// paper that a proctor prints from a test whose author chose that proctors
// may not set it (OPT_FIXEDNUM, nSetNumQues). A paper needs at least one
// question, so a set number below 1 would leave proctors unable to print.

inline const QString kSetNumberTooSmall = QStringLiteral("The number of questions must be at least 1.");

// Check of the set number a new test is to store: refuses a number below 1.
Status checkNewSetNumber(qint16 number);

// Whether a new random paper of the loaded test has the test's set number of
// questions: the test fixes it and the user has no Administrator access.
bool hasFixedNumber(const AppState &state);

// Check of the set number of an existing test, for a user it applies to. A
// number below 1 (stored before such numbers were refused) is reported as
// the test's fault, which only the test's author can help with.
Status checkFixedNumber(qint16 number);

} // namespace velmora
