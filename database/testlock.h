#pragma once

#include "base/appstate.h"
#include "base/status.h"

#include <QLockFile>
#include <QString>

namespace velmora {

// The lock that keeps a test to one writer: a lock file "<test>.lock" beside
// the test file, held from loading (or creating) a test until it is closed.
// A lock left by a process that has ended is recovered; a lock held by a
// running program, here or on another computer sharing the folder, is never
// taken over, however old it is.
class TestLock
{
public:
    enum class Outcome { Locked, HeldElsewhere, Unavailable };

    explicit TestLock(const QString &testPath);
    ~TestLock();
    TestLock(const TestLock &) = delete;
    TestLock &operator=(const TestLock &) = delete;

    // Tries once, without waiting. On failure message explains why, naming the test file.
    Outcome tryLock(QString *message);

    const QString &testPath() const { return m_testPath; }

private:
    QString m_testPath;
    QLockFile m_file;
};

// Where the lock file of the test at testPath lies.
QString testLockPath(const QString &testPath);

// Locks the test at path for state (state.lock), for loading it. A test that
// can be read but not written here is accepted without a lock and marked
// read-only (state.readOnlyReason, a message naming the file), so that it can
// be printed and scored but nothing is ever written to it: a read-only file,
// a folder in which no lock file can be made, and a test that another program
// holds (the message then also names the lock file and when it may be
// deleted). A lock file that names another computer is never taken over,
// however old it is.
void lockTest(AppState &state, const QString &path);

// Like lockTest, for a command that will write: a read-only test or one that
// cannot be locked is refused as well.
Status lockTestForChange(AppState &state, const QString &path);

// Gives up the lock and the read-only mark of state.
void unlockTest(AppState &state);

} // namespace velmora
