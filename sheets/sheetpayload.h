#pragma once

#include "base/appstate.h"

#include <QString>
#include <optional>

namespace velmora {

// What the code printed on an answer sheet page carries: enough to rebuild the
// page's layout and its paper's answer key from the test file alone.
//
// Text form (version 1), fields separated by one blank:
//   "VLM1 <test> <seed>-<count> <page>/<pages> <digits>"
//   test    8 upper-case hex digits, testIdentity of the test
//   serial  seed 1..32767 and count 1..999, as a reprinted paper may have them
//   page    1..pages, pages = ceil(count / 100) (100 positions a page)
//   digits  columns of the student-number grid, 0..10
// Numbers are decimal without sign or leading zeros.
// Example: "VLM1 3F09A2C1 238-40 1/1 8"
//
// Version 2, the sheet of a student of a class list, adds the student number,
// so the sheet has no grid to fill in (digits 0):
//   "VLM2 <test> <seed>-<count> <page>/<pages> <digits> <student>"
//   student 1..10 decimal digits, leading zeros kept
// Example: "VLM2 3F09A2C1 238-40 1/1 0 0042017"
// A sheet without a student keeps version 1, so its code is what it was;
// both versions are read.
struct SheetPayload
{
    QString test;    // testIdentity
    qint16 seed = 0; // serial number seed-count
    qint16 count = 0;
    int page = 1; // 1-based
    int pages = 1;
    int studentDigits = 8;
    QString student; // version 2: the student number the sheet was printed for
    bool operator==(const SheetPayload &) const = default;
};

inline constexpr int kPayloadVersion = 1;
inline constexpr int kStudentPayloadVersion = 2;
inline constexpr int kPositionsPerSheetPage = 100;
inline constexpr int kMaxSheetPositions = 999;
inline constexpr int kMaxStudentDigits = 10;
inline constexpr int kDefaultStudentDigits = 8;

// Sheet pages of a paper of that many positions, 100 a page.
int sheetPageCount(int positions);

// A short identity of a test from its name (trailing blanks and NULs
// trimmed) and its creation date, so that a sheet of another test is
// recognised as foreign. Same test, same identity, on every platform: the
// first 4 bytes, as upper-case hex, of the SHA-1 of the name's Windows-1252
// bytes followed by the date's IEEE 754 bits in little-endian order.
QString testIdentity(const TestHeader &header);

QString encodePayload(const SheetPayload &payload);
// Reads the text form; nullopt for anything that is not a well-formed
// version-1 or version-2 payload (the caller names the page unreadable or
// foreign).
std::optional<SheetPayload> decodePayload(const QString &text);

} // namespace velmora
