#pragma once

#include "base/appstate.h"
#include "base/status.h"
#include "database/fileregions.h"

#include <QDate>

namespace velmora {

// "The file: <path> is not a Velmora .QDB file."
QString notTestFileMessage(const QString &path);

// Whether bytes (a file's first bytes) start with the test-file magic: the
// one check of it, wherever a file is opened or checked.
bool isTestFileMagic(const QByteArray &bytes);

// Whether the file at path starts with the test-file magic. Fails only when
// the file cannot be read at all; a short file is simply not a test file.
Status checkMagic(AppState &state, const QString &path, bool &isTestFile);

// That the file at path is a test file: fails with notTestFileMessage when it
// does not start with the magic, or with why it could not be read.
Status checkTestFile(AppState &state, const QString &path);

// Whether opening reads and checks the magic, or the caller has just done so
// (checkTestFile) for the same open.
enum class MagicCheck { Read, Checked };

// Loads the header (and, when it has questions, the index) of the file at
// path into state (checking the magic, unless magic says the caller has), after undoing a change that a
// crash interrupted (database/writejournal.h) when no other program is
// writing the test, sets strTestPath and STAT_LOADED and rebuilds the sorted
// positions. A file too short for its header or index, or that cannot be
// read, fails with a message naming the file and leaves the state as it was.
// A damaged count or index is loaded as far as it can be trusted: a negative
// count is an empty test, a negative entry an empty slot, an entry before the
// first record, beyond the end of the file or shared with an earlier slot is
// kept in damagedEntries (its slot is never read), and a count that
// disagrees with the index is taken from the occupied entries. notice then
// receives what was found, for the user (empty for a sound file); storing
// the header and index afterwards writes them consistent.
// A test read without its lock (state.sharedReading) is read only from a
// consistent state: while another program has a change under way, or when
// the file changed while it was read, loading waits briefly and reads again,
// and after a few tries fails with testBeingChangedMessage
// (database/freshread.h).
Status loadTest(AppState &state, const QString &path, QString *notice = nullptr,
                MagicCheck magic = MagicCheck::Read);

// Writes recHeader at 5 and, when nQuesCount >= 1, the index at 885. A header
// text that Windows-1252 cannot hold is refused before anything is written; a
// failed write puts the old bytes back.
Status storeHeaderAndIndex(AppState &state);

// Writes recQuestion at position (WriteQuestion) together with the header and
// index, as one change: the file on disk never references space that the
// state has already given to another record.
Status storeQuestionWithIndex(AppState &state, qint32 position);

// Writes records (encoded question records at their positions) together
// with the header and index, as one change.
Status storeRecordsWithIndex(AppState &state, const QList<FileRegion> &records);

// Core of closing a test: when STAT_LOADED is set, writes header and index
// back and resets what unloadTest resets (giving up the test's lock). When
// the write fails the state is left loaded and unchanged. A read-only test is
// unloaded without writing.
Status closeTestFile(AppState &state);

// Resets what closing a test resets (nCurQues, lngStatus, nQuesCount, both
// position tables, damagedEntries, the lock) without writing anything; for
// giving up a test whose file can no longer be written.
void unloadTest(AppState &state);

// Writes a new test file (magic, header, zero index; 4,884 bytes) at path
// and makes it the loaded test (STAT_CREATED | STAT_LOADED). The header's
// nQuesCount is stored as 0. The file is written through
// FileAccess::create/commit, so a failure leaves no half-written file and an
// existing file at path as it was. The caller closes any loaded test first.
Status createTestFile(AppState &state, const QString &path, const TestHeader &header);

// OLE Automation dates (days since 1899-12-30). kLastOleDate is
// 31 December 9999, the last day a date field can name.
inline constexpr double kLastOleDate = 2958465.0;
double oleDateFromDate(const QDate &date);
QDate dateFromOleDate(double oleDate);

// Pads or cuts text to exactly width characters.
QString fixedWidth(const QString &text, int width);
// text without trailing blanks.
QString trimTrailing(const QString &text);

} // namespace velmora
