#include "cli/paperkey.h"

#include "cli/access.h"
#include "database/freshread.h"

namespace velmora::cli {

int openPaperKey(AppState &state, const QString &path, const QString &serialText, bool passwordStdin, Console &console,
                 qint16 &seed, qint16 &count, QList<KeyEntry> &entries)
{
    if (int code =
            openWithAccess(state, path, OpenMode::NoLock, Access::AdministratorOrProctor, passwordStdin, console);
        code != kExitOk) {
        return code;
    }
    if (Status status = parseScoringSerial(state, serialText, seed, count); !status)
        return console.fail(status);
    if (Status status = readConsistently(state, [&] { return buildKeyEntries(state, seed, count, entries); });
        !status)
        return console.fail(status);
    return kExitOk;
}

} // namespace velmora::cli
