#pragma once

#include "database/exchangequestion.h"

#include <QList>
#include <QString>

namespace velmora::gift {

// Questions in the GIFT exchange format, as far as a test can hold them:
//   ::reference:: question text {=right ~wrong ~wrong ~wrong}   multiple choice
//   ::reference:: question text {T}  or  {F}                    True-False
//   ::reference:: question text {=answer}  or  {answer}         write-in
// The title carries the reference. A "\n" escape is a line break, which
// texts of a test hold as carriage return + line feed. A format marker
// ([html], [moodle], [plain], [markdown]) at the start of the question text
// sets the format of the question's texts; one at the start of an answer
// (after its weight) sets that answer's own (database/textformat.h).

// Parses GIFT text. Questions that a test cannot hold in any form (essay,
// numerical, matching, description, weighted answers, several accepted
// answers, a number of wrong answers other than three) are refused.
exchange::ParseResult parse(const QString &source);

// Writes questions as GIFT text, each followed by an empty line. A write-in
// answer holding "->" is written without its "=" ({H2 + O2 -> H2O}): Moodle
// reads a block with both as a matching question.
QString write(const QList<exchange::Question> &questions, const QString &testName);

} // namespace velmora::gift
