#pragma once

#include "app/appstate.h"
#include "app/status.h"
#include "database/gift.h"

#include <QList>
#include <QString>

namespace velmora {

// "multi", "truefalse" or "writein".
QString kindName(gift::Kind kind);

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
gift::Question toGift(const StoredQuestion &stored);

// Checks questions against the loaded test before anything is written: the
// kind fits the test type, the texts pass the editor's checks and can be
// stored, and the test has room for all of them. Returns one line per
// refused question ("line N: ..."), or a single line for the whole import.
QStringList checkImport(const AppState &state, const QList<gift::Question> &questions);

// Adds questions to the loaded test as the question editor does: each takes
// the lowest free slot and its record is appended after the last one; then
// the header and the index are written. numbers receives the question
// numbers given. Run checkImport first.
Status importQuestions(AppState &state, const QList<gift::Question> &questions, QList<qint16> &numbers);

} // namespace velmora
