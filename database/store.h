#pragma once

#include "app/appstate.h"
#include "app/status.h"

#include <array>

namespace velmora {

// Question store: the only code that reads or writes question records and
// searches or sorts the index table. Every operation opens the test file at
// state.strTestPath, works at explicit positions and closes it again.

// Replaces state.recQuestion with the record at position. A damaged record
// (lengths out of range, record beyond the end of the file) fails with a
// message naming the file and leaves recQuestion as it was.
Status ReadQuestion(AppState &state, qint32 position);

// Writes state.recQuestion at position: clears QUES_EDITED, writes the info
// block and the carried texts scrambled with the position as key, and flushes.
// Afterwards the carried texts of recQuestion are in scrambled form. Texts
// that Windows-1252 cannot hold are refused before anything is written.
Status WriteQuestion(AppState &state, qint32 position);

void ClearQuestion(AppState &state);

// Appends count spaces to text; nothing when count < 1.
void PadSpaces(QString &text, qint16 count);

// Slot searches; a search that finds nothing leaves nCurQues unchanged.
void NextQuestion(AppState &state);
void PrevQuestion(AppState &state);
void FirstQuestion(AppState &state);
void LastQuestion(AppState &state);
void FirstFreeSlot(AppState &state);

void CopyIndex(AppState &state);
void SortPositions(AppState &state, qint32 &low, qint32 &high);
// CopyIndex followed by SortPositions over 0..999.
void RebuildSortedPositions(AppState &state);

// Where the next appended record goes: 4885 for an empty test, otherwise the
// greatest position + its nRecordLen + 101.
Status NextFreePosition(AppState &state, qint32 &position);

// Whether recQuestion (with its recomputed nRecordLen) may be rewritten at the
// position of slot nCurQues.
bool FitsInPlace(const AppState &state);

// Fills the seven length fields from the six text lengths (answer, distractors
// 1-3, reference, question), refusing any 16-bit overflow.
Status ComputeRecordLengths(const std::array<qsizetype, 6> &lengths, QuestionInfo &info);

// Checks that every text of the question can be stored (Windows-1252, 16-bit
// lengths) without writing anything.
Status CheckStorable(const QuestionRecord &question);

} // namespace velmora
