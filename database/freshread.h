#pragma once

#include "base/appstate.h"
#include "base/status.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace velmora {

// Reading a test that another copy may be changing. A copy that does not hold
// the test's lock (state.sharedReading: a read-only test, a command that only
// reads) cannot keep the header and index it loaded: the writer moves
// questions, reuses the space they leave and deletes them. Such a copy reads
// only from a consistent state of the file: when no change is under way (no
// "<test>.journal") and the file did not change while it read. When that
// cannot be had after a few short waits, testBeingChangedMessage says why.

// "The test <path> is being changed by another copy of Velmora at this
// moment. Try again in a moment."
QString testBeingChangedMessage(const QString &path);

// What shows that the file at path changed: its size, when it was last
// written and its first 4,884 bytes (magic, header, index), as one value to
// compare. Fails when the file cannot be read.
Status readTestStamp(const AppState &state, const QString &path, QByteArray &stamp);

// Whether a change to the test at path is under way or was cut short (its
// journal exists).
bool changeUnderWay(const AppState &state, const QString &path);

// Waits before the next try of attempt (0-based); false once the tries are
// used up.
bool waitBeforeRetry(int attempt);

// For a test read without its lock: reads header and index again when the
// file changed since they were read (or a change is under way), waiting for
// a change under way to end. Nothing to do for a test this program may write.
Status refreshTest(AppState &state);

// Runs read, which reads questions of the loaded test (readSlot), on one
// consistent state of a test read without its lock: refreshTest first; when
// the file changed while read ran, or a change got under way, waits briefly
// and runs it again. After a few tries fails with testBeingChangedMessage.
// For a test this program may write, simply runs read.
Status readConsistently(AppState &state, const std::function<Status()> &read);

// For readSlot: a damaged question found in a test read without its lock is
// read once more after header and index have been read again from a
// consistent state; read() does the reading. Returns the result of the
// fresh read (damage is reported only when it still shows).
Status confirmDamage(AppState &state, const std::function<Status()> &read);

} // namespace velmora
