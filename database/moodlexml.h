#pragma once

#include "database/exchangequestion.h"


#include <QByteArray>
#include <QList>
#include <QString>

namespace velmora::moodle {

// Questions in the <quiz> XML of question-bank exports, as far as a test can
// hold them:
//   <question type="multichoice">  one answer with fraction 100, three with 0
//   <question type="truefalse">    answers "true" and "false", one with 100
//   <question type="shortanswer">  one answer with fraction 100 (write-in)
// <name> carries the reference. Texts marked format="html" or "markdown"
// become plain text (toPlainText); other texts are taken as they are, their
// line breaks as carriage return + line feed. Category entries are not questions and are
// passed over; every other question type is refused, naming the question.

// Reads the XML in bytes (UTF-8 unless its declaration says otherwise). XML
// that is not well formed, or whose root is not <quiz>, gives error and no
// questions.
exchange::ParseResult parse(const QByteArray &bytes);

// Why question cannot be written as XML (a text holds a control character
// that XML cannot carry); empty when it can.
QString unfitReason(const exchange::Question &question);

// The name Moodle gives a question that has none: the start of its text,
// on one line, cut at a word to at most 80 characters with "..." after it.
QString defaultName(const QString &text);

// Writes questions as UTF-8 XML with plain-text texts, the test's name and
// each question's number in comments. A question's <name> is its reference,
// else defaultName of its text; parse reads such a name back as no
// reference.
QByteArray write(const QList<exchange::Question> &questions, const QString &testName);

} // namespace velmora::moodle
