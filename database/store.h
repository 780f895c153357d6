#pragma once

#include "base/appstate.h"
#include "base/status.h"
#include "database/fileregions.h"

#include <array>

namespace velmora {

// Question store: the only code that reads or writes question records and
// searches or sorts the index table. Every operation opens the test file at
// state.strTestPath, works at explicit positions and closes it again.

// Replaces state.recQuestion with the record at position. A damaged record
// (position before 4885, negative lengths or lengths that do not add up to
// nRecordLen, a record cut short by the end of the file) fails with a message
// naming the file and leaves recQuestion as it was.
Status ReadQuestion(AppState &state, qint32 position);

// Whether slot holds an index entry that loading found unusable
// (AppState::damagedEntries): it counts as a question but is never read.
bool isSlotDamaged(const AppState &state, int slot);

// ReadQuestion at the entry of slot. A damaged slot (isSlotDamaged) is
// refused without reading, with a message naming the file, what is wrong and
// the question number; a damaged record names the question number too. An
// empty slot is refused. A test read without its lock reports damage only
// when a fresh read of header, index and record still shows it
// (confirmDamage, database/freshread.h).
Status readSlot(AppState &state, int slot);

// Writes state.recQuestion at position: clears QUES_EDITED, writes the info
// block and the carried texts scrambled with the position as key, and flushes.
// Afterwards the carried texts of recQuestion are in scrambled form. The
// length fields must already describe the six texts (computeRecordLengths);
// a mismatch, a position before 4885 and texts that Windows-1252 cannot hold
// are refused before anything is written. On failure recQuestion, the
// generator and the file are left as they were. The regions alongWith (the
// header and index that reference the record) are written in the same change,
// after the record.
Status WriteQuestion(AppState &state, qint32 position, const QList<FileRegion> &alongWith = {});

// The bytes WriteQuestion would write for state.recQuestion at position, with
// the same checks, and nothing written: the generator moves on as the
// scrambling draws from it, and recQuestion takes its stored (scrambled)
// form. On failure recQuestion and the generator are left as they were.
Status encodeQuestion(AppState &state, qint32 position, QByteArray &record);

void ClearQuestion(AppState &state);

// Appends count spaces to text; nothing when count < 1.
void PadSpaces(QString &text, qint16 count);

// Slot searches; a search that finds nothing leaves nCurQues unchanged.
void NextQuestion(AppState &state);
void PrevQuestion(AppState &state);
void FirstQuestion(AppState &state);
void LastQuestion(AppState &state);
void FirstFreeSlot(AppState &state);

// Copies lngQuesPos into lngSortedPos, with 0 for a damaged slot's entry
// (and forgets damaged entries whose slot no longer holds them).
void CopyIndex(AppState &state);
void SortPositions(AppState &state, qint32 &low, qint32 &high);
// CopyIndex followed by SortPositions over 0..999.
void rebuildSortedPositions(AppState &state);

// Where the next appended record goes: 4885 for an empty test, otherwise the
// greatest position of lngSortedPos (never a damaged entry) + its nRecordLen
// + 101. Fails when that record cannot be read or is damaged.
Status NextFreePosition(AppState &state, qint32 &position);

// Whether recQuestion (with its recomputed nRecordLen) may be rewritten at the
// position of slot nCurQues.
bool FitsInPlace(const AppState &state);

// Fills the seven length fields from the six text lengths (answer, distractors
// 1-3, reference, question), refusing any 16-bit overflow.
Status computeRecordLengths(const std::array<qsizetype, 6> &lengths, QuestionInfo &info);

// computeRecordLengths from the six texts of question, into its info block.
Status setRecordLengths(QuestionRecord &question);

// Checks that the question can be stored without writing anything: the six
// lengths fit 16 bits (at most 32,748 characters in all) and every text the
// record carries (by its flags) can be held in Windows-1252.
Status checkStorable(const QuestionRecord &question);

} // namespace velmora
