#pragma once

#include "base/appstate.h"
#include "base/progress.h"
#include "base/status.h"

#include <QList>
#include <functional>

namespace velmora {

// Adding, storing and removing the questions of the loaded test: the one
// place that decides slots and positions and the order of the writes. Every
// operation that writes takes the header and index with it as one change
// (storeQuestionWithIndex, storeHeaderAndIndex), so the file never lists a
// record that is not there or space that a later edit reuses. On failure the
// state is as it was before.

// Reserves the slot and position of a new question, as a question is started
// in the editor: the lowest free slot (slot 0 in an empty test), the position
// after the last record, the count raised, STAT_NEWQUES set and nCurQues on
// the slot. Nothing is written. Fails, with the state untouched, when the
// test holds 1,000 questions or the position cannot be found.
Status reserveNewSlot(AppState &state);

// Gives back the slot of a new question that was never stored.
void releaseNewSlot(AppState &state);

// Stores question (its texts and flags; the length fields are computed here)
// as the question of slot nCurQues: at the position reserved for a new
// question, rewritten in place when it fits, otherwise after the last record.
// Afterwards recQuestion holds the question as stored.
Status storeCurrentQuestion(AppState &state, const QuestionRecord &question);

// Removes the stored question of slot nCurQues: its slot is emptied, the
// count lowered and the header and index written at once.
Status removeCurrentQuestion(AppState &state);

// Adds questions as new questions are added in the editor, each in the
// lowest free slot after the last record. The records are prepared first;
// then they and the header and index that list them are written as one
// change, so the test gains all of them or none. added, when given, receives
// the slot of each. A progress that returns false ends it with a cancelled
// Status (Status::isCancelled) and the test and state as they were.
Status addQuestions(AppState &state, const QList<QuestionRecord> &questions, QList<qint16> *added = nullptr,
                    const Progress &progress = {});

} // namespace velmora
