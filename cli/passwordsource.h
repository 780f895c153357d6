#pragma once

#include "cli/console.h"

#include <QString>

namespace velmora::cli {

// Where passwords come from: the terminal, asked without echo, or standard
// input, one per line (--password-stdin). Never the command line.
class PasswordSource
{
public:
    PasswordSource(Console &console, bool fromStdin);

    // How many entries a password check takes before it gives up: three
    // prompts on a terminal, a single line on standard input.
    int attempts() const { return m_fromStdin ? 1 : 3; }
    bool fromStdin() const { return m_fromStdin; }

    // Whether passwords can be read at all; false (with the reason in error)
    // when they are to be asked on the terminal but standard input is none.
    bool available(QString &error) const;

    // Reads the next password, showing prompt on a terminal. Returns false at
    // the end of input.
    bool read(const QString &prompt, QString &password);

private:
    Console &m_console;
    bool m_fromStdin;
};

} // namespace velmora::cli
