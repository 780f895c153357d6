#pragma once

#include "base/status.h"

#include <QIODevice>
#include <QStringList>

namespace velmora {

// Checks the structure of a test file opened for reading on a random-access
// device: the magic, the header fields, the index table (count, positions
// inside the file and at or after 4885, no two slots sharing or overlapping
// a record) and every referenced record (flags, lengths, texts inside the
// file). problems receives one line per problem; none when the file is
// sound. Reads at most the preamble and 18 bytes per record, so any input is
// checked in bounded time. A read of the device that fails is no problem of
// the file: the check then fails with a message naming path and the position,
// and problems is left as it was.
Status checkTestFile(QIODevice &file, const QString &path, QStringList &problems);

// checkTestFile on the file at path, which must be a regular file (a pipe or
// a device could block the check). A change to the test that was cut short
// (a journal beside it that no copy holding the lock is writing) comes first
// in problems: what the check finds may be gone once opening the test has
// undone the change. A change that another copy is making is waited for, and
// a check that the file changed under is made again; when that does not end
// after a few short waits, the check fails with testBeingChangedMessage.
// Fails, leaving problems as it was, when the file cannot be opened or read.
Status checkTestFileAt(const QString &path, QStringList &problems);

} // namespace velmora
