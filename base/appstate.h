#pragma once

#include "base/rng.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <array>
#include <memory>

namespace velmora {

class FileAccess;
class TestLock;

// Status bits of lngStatus.
inline constexpr qint32 STAT_NEWQUES = 1;
inline constexpr qint32 STAT_CREATED = 2;
inline constexpr qint32 STAT_ADMIN = 4;
inline constexpr qint32 STAT_PROCTOR = 8;
inline constexpr qint32 STAT_LOADED = 16;

// Question flag bits of lngQuesFlags.
inline constexpr qint32 QUES_MULTI = 2;
inline constexpr qint32 QUES_WRITEIN = 4;
inline constexpr qint32 QUES_TRUE = 8;
inline constexpr qint32 QUES_FALSE = 16;
inline constexpr qint32 QUES_EDITED = 32;
inline constexpr qint32 QUES_TRUEFALSE = 64;

// Test types of nTestType.
inline constexpr qint16 TYPE_MULTI = 2;
inline constexpr qint16 TYPE_WRITEIN = 4;

// Header option bits of lngTestOptions.
inline constexpr qint32 OPT_FIXEDNUM = 1;
inline constexpr qint32 OPT_PROCPRINT = 2;

inline constexpr int kSlotCount = 1000;
inline constexpr int kMaxQuestions = 1000;

// Widths of the fixed text fields of the header.
inline constexpr int kPassFieldWidth = 20;
inline constexpr int kTestNameWidth = 40;
inline constexpr int kTestDescripWidth = 250;
inline constexpr int kAuthorNameWidth = 40;

// The header of a test, field for field as stored at position 5.
// The password fields hold the stored (scrambled) bytes; the other texts hold
// exactly their width in characters.
struct TestHeader
{
    qint16 nAdminPassCode = 0;
    QByteArray strAdminPass = QByteArray(kPassFieldWidth, '\0');
    qint16 nProctorPassCode = 0;
    QByteArray strProctorPass = QByteArray(kPassFieldWidth, '\0');
    QString strTestName = QString(kTestNameWidth, QChar(0));
    QString strTestDescrip = QString(kTestDescripWidth, QChar(0));
    QString strAuthorName = QString(kAuthorNameWidth, QChar(0));
    double dtCreated = 0.0; // OLE Automation date: days since 1899-12-30
    qint32 lngTestOptions = 0;
    qint16 nSetNumQues = 0;
    qint16 nTestType = 0;
    qint16 nQuesCount = 0;
    qint16 nLastPrintNum = 0;

    bool operator==(const TestHeader &) const = default;
};

// The 18-byte info block at the start of every question record.
struct QuestionInfo
{
    qint32 lngQuesFlags = 0;
    qint16 nAnswerEnd = 0;
    qint16 nDistract1End = 0;
    qint16 nDistract2End = 0;
    qint16 nDistract3End = 0;
    qint16 nReferenceEnd = 0;
    qint16 nQuestionLen = 0;
    qint16 nRecordLen = 0;

    bool operator==(const QuestionInfo &) const = default;
};

// The current question: six texts and the info block.
struct QuestionRecord
{
    QString strAnswer;
    QString strDistract1;
    QString strDistract2;
    QString strDistract3;
    QString strReference;
    QString strQuestion;
    QuestionInfo info;

    bool operator==(const QuestionRecord &) const = default;
};

using PositionTable = std::array<qint32, kSlotCount>;

// An index entry that loading found unusable: it lies before the first
// record, beyond the end of the file, or is the position of an earlier slot.
// Its slot counts as a question but is never read.
struct DamagedEntry
{
    qint32 position = 0; // the entry as loaded
    QString reason;      // what is wrong with it, for messages
};

// Everything the program knows about the loaded test. One copy exists for the
// whole program (appState()); core procedures take it by reference so tests
// can use their own.
struct AppState
{
    QString strTestPath;
    TestHeader recHeader;
    qint16 nCurQues = 0;
    PositionTable lngQuesPos{};
    PositionTable lngSortedPos{};
    QuestionRecord recQuestion;
    qint32 lngStatus = 0;
    // The unusable index entries of the loaded test, by slot. An entry
    // counts only while its slot still holds that position.
    QMap<int, DamagedEntry> damagedEntries;

    // The program's single random generator (scrambling filler, seeds, draws).
    Rng rng;
    // Where test files are opened; the real file system unless replaced.
    FileAccess *files = nullptr;
    // The one-writer lock of the loaded test (database/testlock.h); empty
    // when no test is loaded or the test is read-only.
    std::shared_ptr<TestLock> lock;
    // Why the loaded test may not be written (a message naming the file);
    // empty when it may.
    QString readOnlyReason;
    // Set when the test was opened without its lock (read-only, or by a
    // command that only reads): another copy may change it at any time, so
    // reading goes through database/freshread.h.
    bool sharedReading = false;
    // The state of the file when header and index were last read
    // (readTestStamp); empty before.
    QByteArray loadedStamp;

    bool hasStatus(qint32 bit) const { return (lngStatus & bit) != 0; }
    bool isReadOnly() const { return !readOnlyReason.isEmpty(); }
    FileAccess &fileAccess() const;
};

// The program-wide application state.
AppState &appState();

} // namespace velmora
