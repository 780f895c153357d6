#pragma once

#include "base/status.h"
#include "database/fileaccess.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;
class QSaveFile;

namespace velmora {

// The message of a failed write of the file at path, from the system's
// reason (fileErrorMessage unless the caller words it its own way).
using WriteFailureText = QString (*)(const QString &path, const QString &reason);

// Writes the whole content of the file at path, as every part of the program
// writes a file it makes (papers, results, exports): write fills a temporary
// file beside path, which is then synced to disk and renamed over path, and
// the folder is synced so that the rename lasts too. On failure path is left
// as it was and no temporary file stays behind: a write that fails returns
// its own Status, a failure of the file system failure(path, reason).
Status writeWholeFile(const QString &path, const std::function<Status(QIODevice &)> &write,
                      WriteFailureText failure = fileErrorMessage);
Status writeWholeFile(const QString &path, const QByteArray &bytes, WriteFailureText failure = fileErrorMessage);

// Syncs, renames the temporary file of file over its target and syncs the
// folder (what writeWholeFile ends with). False when the file could not be
// completed; its errorString() says why.
bool commitWholeFile(QSaveFile &file);

} // namespace velmora
