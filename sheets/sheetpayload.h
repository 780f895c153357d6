#pragma once

#include "app/appstate.h"

#include <QString>

#include <optional>

namespace velmora {

// What the code printed on an answer sheet page carries: enough to rebuild the
// page's layout and its paper's answer key from the test file alone.
//
// Text form (version 1), fields separated by one blank:
//   "VLM1 <test> <seed>-<count> <page>/<pages> <digits>"
//   test    8 upper-case hex digits, testIdentity of the test
//   page    1..pages, pages 1..10 (100 positions a page, up to 999 positions)
//   digits  columns of the student-number grid, 0..10
// Example: "VLM1 3F09A2C1 238-40 1/1 8"
struct SheetPayload
{
    QString test;      // testIdentity
    qint16 seed = 0;   // serial number seed-count
    qint16 count = 0;
    int page = 1;      // 1-based
    int pages = 1;
    int studentDigits = 8;
    bool operator==(const SheetPayload &) const = default;
};

inline constexpr int kPayloadVersion = 1;
inline constexpr int kPositionsPerSheetPage = 100;
inline constexpr int kMaxSheetPositions = 999;
inline constexpr int kMaxStudentDigits = 10;
inline constexpr int kDefaultStudentDigits = 8;

// A short identity of a test from its name (trailing blanks and NULs
// trimmed) and its creation date, so that a sheet of another test is
// recognised as foreign. Same test, same identity, on every platform.
QString testIdentity(const TestHeader &header);

QString encodePayload(const SheetPayload &payload);
// Reads the text form; nullopt for anything that is not a well-formed
// version-1 payload (the caller names the page unreadable or foreign).
std::optional<SheetPayload> decodePayload(const QString &text);

} // namespace velmora
