#pragma once

#include "database/exchangequestion.h"


#include <QList>
#include <QString>
#include <QStringList>

namespace velmora::aiken {

// Questions in the Aiken format: plain-text multiple choice, one question
// after another (an empty line between them is usual):
//   What is the chemical symbol of gold?
//   A. Ag
//   B) Au
//   C. Gd
//   D. Go
//   ANSWER: B
// The question text may run over several lines (kept as line breaks); a
// choice is a capital letter with "." or ")" and a blank, in alphabetical
// order from A; the ANSWER line names the right one. A test's multiple-choice
// question has exactly four choices, so any other number is refused.

// Reads Aiken text. Refused questions are named by the line they start on.
exchange::ParseResult parse(const QString &source);

// Whether text reads as Aiken: a line reads as an ANSWER line and one as a
// choice, as parse reads them (any case, blanks around).
bool looksLikeAiken(const QString &text);

// A text as the Aiken export writes it: on one line, its line breaks (and
// runs of blanks) as one blank. Moodle's Aiken reader takes a question text
// of one line only.
QString oneLine(const QString &text);

// Why question cannot be written as Aiken (it is not multiple choice, or its
// text on one line would read as a choice or an ANSWER line); empty when it
// can.
QString unfitReason(const exchange::Question &question);

// Writes questions as Aiken text, each text on one line (oneLine), the right
// answer as choice A and the wrong ones after it, each question followed by
// an empty line. Questions with an unfitReason must be left out by the
// caller. References are not written.
QString write(const QList<exchange::Question> &questions);

} // namespace velmora::aiken
