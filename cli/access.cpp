#include "cli/access.h"

#include "database/freshread.h"

namespace velmora::cli {

Status openTest(AppState &state, const QString &path, OpenMode mode, Console &console)
{
    QString notice;
    if (Status status = openTestFile(state, path, mode, &notice); !status)
        return status;
    if (!notice.isEmpty())
        console.error(notice);
    return Status::ok();
}

int grantAccess(AppState &state, Access needed, PasswordSource &source, Console &console)
{
    // Whether passwords can be read is asked only once one is needed: a test
    // without an Administrator password opens for editing without one.
    QString unavailable;
    const auto prompt = [&](const QString &text) -> std::optional<QString> {
        if (!source.available(unavailable))
            return std::nullopt;
        QString entered;
        if (!source.read(text, entered))
            return std::nullopt;
        return entered;
    };
    const Status granted = checkAccess(state, needed, prompt, source.attempts());
    if (granted)
        return kExitOk;
    if (!unavailable.isEmpty())
        return console.fail(unavailable + QLatin1Char('\n') + granted.message(), kExitAccess);
    return console.fail(granted, kExitAccess);
}

int openWithAccess(AppState &state, const QString &path, OpenMode mode, Access needed, bool passwordStdin,
                   Console &console)
{
    if (Status status = openTest(state, path, mode, console); !status)
        return console.fail(status);
    PasswordSource source(console, passwordStdin);
    return grantAccess(state, needed, source, console);
}

int readQuestionBank(AppState &state, const QString &path, bool passwordStdin, Console &console,
                     QList<StoredQuestion> &questions, int *exitCode)
{
    if (int code = openWithAccess(state, path, OpenMode::NoLock, Access::Administrator, passwordStdin, console);
        code != kExitOk) {
        return code;
    }
    QStringList skipped;
    if (Status status =
            readConsistently(state, [&] { return readAllQuestions(state, questions, skipped); });
        !status)
        return console.fail(status);
    for (const QString &line : skipped)
        console.error(line);
    *exitCode = skipped.isEmpty() ? kExitOk : kExitInput;
    return kExitOk;
}

} // namespace velmora::cli
