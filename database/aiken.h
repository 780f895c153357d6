#pragma once

#include "database/gift.h"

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
gift::ParseResult parse(const QString &source);

// Whether text reads as Aiken: it has an "ANSWER: X" line and a choice line.
bool looksLikeAiken(const QString &text);

// Why question cannot be written as Aiken (it is not multiple choice, or a
// text holds what the line form cannot carry); empty when it can.
QString unfitReason(const gift::Question &question);

// Writes questions as Aiken text, the right answer as choice A and the wrong
// ones after it, each question followed by an empty line. Questions with an
// unfitReason must be left out by the caller. References are not written.
QString write(const QList<gift::Question> &questions);

} // namespace velmora::aiken
