#pragma once

#include "database/exchangequestion.h"


#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora {

// The exchange formats that questions are imported from and exported to.
//   Gift       GIFT text (database/gift.h)
//   MoodleXml  the <quiz> XML of question-bank exports (database/moodlexml.h)
//   Aiken      plain-text multiple choice (database/aiken.h)
enum class ExchangeFormat { Gift, MoodleXml, Aiken };

inline constexpr ExchangeFormat kExchangeFormats[] = {ExchangeFormat::Gift, ExchangeFormat::MoodleXml,
                                                      ExchangeFormat::Aiken};

// The name on the command line: "gift", "moodle", "aiken".
QString formatName(ExchangeFormat format);
// The format of a command-line name (case-insensitive); nothing when unknown.
std::optional<ExchangeFormat> formatFromName(const QString &name);
// The name shown to people: "GIFT", "Moodle XML", "Aiken".
QString formatCaption(ExchangeFormat format);
// A file-dialog filter for the format, e.g. "Moodle XML (*.xml)".
QString formatFilter(ExchangeFormat format);
// The usual file suffix without the dot: "gift", "xml", "txt".
QString formatSuffix(ExchangeFormat format);

// The format of a file from its name and, where the name does not tell,
// from its contents: .gift is GIFT, .xml is Moodle XML; any other name (.txt
// above all) is Aiken when the text looks like Aiken (choice lines "A. " and
// an "ANSWER: " line), Moodle XML when it starts as XML, otherwise GIFT. For
// a file about to be written, pass no contents: GIFT unless the name ends in
// .xml.
ExchangeFormat guessFormat(const QString &fileName, const QByteArray &contents = {});

// Reads the questions of a file in format. Encodings: GIFT and Aiken are
// UTF-8 when the bytes are valid UTF-8, Windows-1252 otherwise; Moodle XML
// as its declaration says (UTF-8 by default). Refused questions are in
// problems ("line N: ..."); a file that cannot be read as a whole has error.
exchange::ParseResult parseQuestions(const QByteArray &contents, ExchangeFormat format);

struct WrittenQuestions
{
    QByteArray contents; // UTF-8
    qsizetype count = 0; // the questions written
    // Questions the format cannot hold, one line each naming the question
    // ("Question 4 left out: ..."); they are not in contents.
    QStringList leftOut;
};

// Writes questions in format. Aiken holds multiple choice only: True-False
// and write-in questions (and texts that its line form cannot carry) are
// left out and named. testName heads the file where the format has room.
WrittenQuestions writeQuestions(const QList<exchange::Question> &questions, ExchangeFormat format, const QString &testName);

// Why no file is to be written: every question was left out, so the file
// would hold none ("No question of the test can be written as Aiken...");
// empty when some question was written or none was left out.
QString nothingFitsMessage(const WrittenQuestions &written, ExchangeFormat format);

} // namespace velmora
