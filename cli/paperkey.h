#pragma once

#include "base/appstate.h"
#include "cli/console.h"
#include "papers/keyentries.h"

#include <QList>
#include <QString>

namespace velmora::cli {

// The common start of the key and grade commands: opens the test at path
// with Administrator or Proctor access, parses serialText and builds the key
// of that paper. Returns kExitOk, or the exit status after the problem has
// been reported.
int openPaperKey(AppState &state, const QString &path, const QString &serialText, bool passwordStdin, Console &console,
                 qint16 &seed, qint16 &count, QList<KeyEntry> &entries);

} // namespace velmora::cli
