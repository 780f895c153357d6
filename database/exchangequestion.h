#pragma once

#include "database/questionkind.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora::exchange {

// A question as the exchange formats (GIFT, Moodle XML, Aiken) carry it,
// as far as a test can hold it.
struct Question
{
    int line = 0;   // first line of the question in its source (parsing)
    int number = 0; // question number, written as a comment when above 0 (writing)
    QuestionKind kind = QuestionKind::MultipleChoice;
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

// Text of an exchange file: UTF-8 when the bytes are valid UTF-8 (a byte
// order mark is dropped), Windows-1252 otherwise.
QString decodeSource(const QByteArray &bytes);

} // namespace velmora::exchange
