#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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

enum class Kind { MultipleChoice, TrueFalse, WriteIn };

// The kind of a stored question, decided from its flags the way the store
// decides which texts a record carries: write-in first, then True-False.
Kind kindOf(qint32 flags);

struct Question
{
    int line = 0;   // first line of the question in its source (parsing)
    int number = 0; // question number, written as a comment when above 0 (writing)
    Kind kind = Kind::MultipleChoice;
    QString title;      // the reference; empty when none
    QString text;       // the question text
    QString answer;     // the right answer (multiple choice, write-in)
    QStringList wrong;  // the wrong answers (multiple choice)
    bool truth = false; // the answer of a True-False question
};

struct ParseResult
{
    QList<Question> questions;
    // One line per refused question, naming its line: "line 12: ...".
    QStringList problems;
    // What a test does not keep of accepted questions (feedback), or keeps
    // in another form (superscripts written with ^, Markdown made plain),
    // one line each naming the line the question starts on: "line 12: ...".
    QStringList notes;
    // Why the file as a whole cannot be read (malformed XML); empty when it
    // could. Nothing of such a file is imported.
    QString error;
};

// Parses GIFT text. Questions that a test cannot hold in any form (essay,
// numerical, matching, description, weighted answers, several accepted
// answers, a number of wrong answers other than three) are refused.
ParseResult parse(const QString &source);

// Writes questions as GIFT text, each followed by an empty line. A write-in
// answer holding "->" is written without its "=" ({H2 + O2 -> H2O}): Moodle
// reads a block with both as a matching question.
QString write(const QList<Question> &questions, const QString &testName);

// Text of a GIFT file: UTF-8 when the bytes are valid UTF-8 (a byte order
// mark is dropped), Windows-1252 otherwise.
QString decodeSource(const QByteArray &bytes);

} // namespace velmora::gift
