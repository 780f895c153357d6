#pragma once

#include "base/status.h"
#include "database/fileregions.h"

#include <QList>
#include <QString>

namespace velmora {

class FileAccess;

// A change to a test file survives a crash or a power cut whole or not at
// all through a rollback journal beside the test, "<test>.journal". Before
// any byte of the test is written, the bytes about to be replaced and the
// file's size are written to the journal and synced; then the test is
// written and synced, and removing the journal completes the change. A
// journal found later belongs to a change that was interrupted: putting its
// bytes back leaves the test exactly as it was before that change.

QString writeJournalPath(const QString &testPath);

// Writes the journal of a change to the test at testPath: its size before the
// change and the bytes the change replaces. The journal appears whole or not
// at all (FileAccess::create/commit).
Status writeJournal(FileAccess &files, const QString &testPath, qint64 oldSize, const QList<FileRegion> &oldBytes);

// Removes the journal of the test at testPath; a missing journal is fine.
Status removeJournal(FileAccess &files, const QString &testPath);

// Where a damaged journal of the test at testPath is set aside.
QString damagedJournalPath(const QString &testPath);

// Undoes the change a journal beside the test records: writes its bytes back,
// cuts the test to its old size where the device allows, syncs and removes
// the journal. Nothing to do when there is no journal. A journal shorter than
// what it records was never completed, so the test was not touched: it is
// removed. A complete journal whose checksum fails is never played back: the
// test stays as the interruption left it, the journal is set aside
// (damagedJournalPath) and notice receives what happened, for the user.
// The caller must be the test's only writer.
Status rollBackInterruptedChange(FileAccess &files, const QString &testPath, QString *notice = nullptr);

} // namespace velmora
