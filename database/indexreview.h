#pragma once

#include "base/appstate.h"

#include <QList>
#include <QString>

namespace velmora {

// What can be wrong with one entry of an index table read from a file.
enum class EntryFault {
    Negative,          // below 0: the slot is taken as empty
    BeforeFirstRecord, // inside the preamble, before byte 4885
    BeyondEnd,         // no room for a record's info block before the end of the file
    Shared,            // the position of an earlier slot
};

struct EntryProblem
{
    int slot = 0;
    qint32 position = 0;
    EntryFault fault = EntryFault::Negative;
    int sharedWith = -1; // for Shared: the earlier slot
};

// An index table as a test is loaded with it.
struct IndexReview
{
    PositionTable index{};        // negative entries made 0, every other entry as read
    int occupied = 0;             // entries above 0, usable or not
    QList<EntryProblem> problems; // in slot order
};

// The one set of rules for index entries, shared by loading a test and the
// file check: reviews index as read from a file of fileSize bytes.
IndexReview reviewIndex(const PositionTable &index, qint64 fileSize);

// What is wrong with the entry, for example "the record of question 8 at
// position 1000 lies before byte 4885".
QString describeEntryProblem(const EntryProblem &problem, qint64 fileSize);

} // namespace velmora
