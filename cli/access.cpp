#include "cli/access.h"

#include "access/passwords.h"
#include "database/testfile.h"

namespace velmora::cli {

Status OpenTest(AppState &state, const QString &path, Console &console)
{
    bool isTestFile = false;
    if (Status status = CheckMagic(state, path, isTestFile); !status)
        return status;
    if (!isTestFile)
        return Status::error(NotTestFileMessage(path));
    QString notice;
    if (Status status = LoadTest(state, path, &notice); !status)
        return status;
    if (!notice.isEmpty())
        console.error(notice);
    return Status::ok();
}

int GrantAccess(AppState &state, Access needed, PasswordSource &source, Console &console)
{
    const TestHeader &header = state.recHeader;
    const QString admin = DecodePassword(header.nAdminPassCode, header.strAdminPass, kAdminKey);
    const QString proctor = DecodePassword(header.nProctorPassCode, header.strProctorPass, kProctorKey);
    const bool adminOnly = needed == Access::Administrator;
    const QString &refusal = adminOnly ? kAdminRefused : kAccessRefused;

    // Opening for editing compares before the first prompt, so a test whose
    // Administrator password is empty opens without one.
    if (adminOnly && PasswordMatches(QString(), admin)) {
        state.lngStatus |= STAT_ADMIN;
        return kExitOk;
    }
    QString unavailable;
    if (!source.available(unavailable))
        return console.fail(unavailable + QLatin1Char('\n') + refusal, kExitAccess);

    const QString &prompt = adminOnly ? kAdminPrompt : kAccessPrompt;
    for (int attempt = 0; attempt < source.attempts(); ++attempt) {
        QString entered;
        if (!source.read(prompt, entered))
            break;
        // The Administrator password is tested first, so equal passwords
        // grant Administrator access.
        if (PasswordMatches(entered, admin)) {
            state.lngStatus |= STAT_ADMIN;
            return kExitOk;
        }
        if (!adminOnly && PasswordMatches(entered, proctor)) {
            state.lngStatus |= STAT_PROCTOR;
            return kExitOk;
        }
    }
    return console.fail(refusal, kExitAccess);
}

int OpenWithAccess(AppState &state, const QString &path, Access needed, bool passwordStdin, Console &console)
{
    if (Status status = OpenTest(state, path, console); !status)
        return console.fail(status);
    PasswordSource source(console, passwordStdin);
    return GrantAccess(state, needed, source, console);
}

} // namespace velmora::cli
