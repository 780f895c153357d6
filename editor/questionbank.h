#pragma once

#include "base/appstate.h"
#include "base/progress.h"
#include "base/status.h"
#include "database/exchangequestion.h"

#include <QList>
#include <QString>
#include <functional>

namespace velmora {

// "multi", "truefalse" or "writein".
QString kindName(QuestionKind kind);

struct StoredQuestion
{
    qint16 number = 0; // 1..1000
    QuestionRecord record;
};

// Reads every stored question of the loaded test in slot order. A question
// whose record (or index entry) is damaged is left out, with a line naming
// its number in skipped; any other failure to read ends it with the error.
Status readAllQuestions(AppState &state, QList<StoredQuestion> &questions, QStringList &skipped);

// The exchange form of a stored question (its number kept for the comment).
exchange::Question toGift(const StoredQuestion &stored);

// Checks questions against the loaded test before anything is written: the
// kind fits the test type, the texts pass the editor's checks and can be
// stored, and the test has room for all of them. Returns one line per
// refused question ("line N: ..."), or a single line for the whole import.
QStringList checkImport(const AppState &state, const QList<exchange::Question> &questions);

// What an import would do with the questions read from a file.
struct ImportPlan
{
    // The questions that fit, in file order: all of the file's questions
    // when leftOut is empty.
    QList<exchange::Question> fit;
    // One line per question that does not fit, in line order ("line N: ..."):
    // refused by the reader, of a kind the test's type does not take, or
    // refused by the editor's checks.
    QStringList leftOut;
    // What stops the import as a whole, whichever questions are taken: a file
    // that cannot be read, a test type that takes no questions, no room for
    // the questions that fit.
    QStringList blocking;
    // Parts of fitting questions that are not kept (feedback, images).
    QStringList notes;
};

// Sorts questions into those that fit the loaded test and those that do not.
// An all-or-nothing import goes ahead only when leftOut and blocking are both
// empty; an import of what fits, when blocking is empty and fit is not.
ImportPlan planImport(const AppState &state, const exchange::ParseResult &parsed);


// Question numbers as shown to people, in the order given, runs of
// consecutive numbers as ranges with an en dash: "3, 6–605, 700".
QString numberRanges(const QList<qint16> &numbers);

// The result line of an import: "Imported 600 questions as numbers 6–605."
QString importedText(const QList<qint16> &numbers);

// The message of an import cancelled through its progress callback.
QString importCancelledMessage();

// Adds questions to the loaded test as the question editor does: each takes
// the lowest free slot and its record is appended after the last one. The
// records, the header and the index are written last, as one change, so the
// test gains all of them or none; a cancelled import writes nothing and
// fails with a cancelled Status of importCancelledMessage(). numbers receives the question numbers
// given; progress counts the questions prepared. Run checkImport (or
// planImport) first.
Status importQuestions(AppState &state, const QList<exchange::Question> &questions, QList<qint16> &numbers,
                       const Progress &progress = {});

} // namespace velmora
