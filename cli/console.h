#pragma once

#include "base/status.h"

#include <QString>
#include <QTextStream>

namespace velmora::cli {

// Exit status of every command.
enum ExitCode : int {
    kExitOk = 0,     // success
    kExitInput = 1,  // a problem with the input: bad file, bad serial, refused question
    kExitAccess = 2, // access refused
};

// Standard output for results, standard error for messages. Messages of the
// core may carry Windows line breaks; they are written with plain ones.
class Console
{
public:
    Console();

    QTextStream &out() { return m_out; }

    // Writes message as one or more lines on standard error.
    void error(const QString &message);
    // Writes message on standard error and returns code, so a command can
    // end with `return console.fail(...)`.
    int fail(const QString &message, ExitCode code = kExitInput);
    int fail(const Status &status, ExitCode code = kExitInput) { return fail(status.message(), code); }

    // Writes a prompt on standard error without a line break.
    void prompt(const QString &text);

private:
    QTextStream m_out;
    QTextStream m_err;
};

} // namespace velmora::cli
