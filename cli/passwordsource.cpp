#include "cli/passwordsource.h"

#include "cli/terminal.h"

namespace velmora::cli {

PasswordSource::PasswordSource(Console &console, bool fromStdin)
    : m_console(console)
    , m_fromStdin(fromStdin)
{
}

bool PasswordSource::available(QString &error) const
{
    if (m_fromStdin || stdinIsTerminal())
        return true;
    error = QStringLiteral("Standard input is not a terminal, so the password cannot be asked. "
                           "Give it on standard input with --password-stdin.");
    return false;
}

bool PasswordSource::read(const QString &prompt, QString &password)
{
    QByteArray line;
    if (m_fromStdin) {
        if (!readLine(line))
            return false;
    } else {
        // "Enter ... password." ends with its own point; other prompts get a colon.
        const bool punctuated = prompt.endsWith(QLatin1Char('.')) || prompt.endsWith(QLatin1Char(':'));
        m_console.prompt(prompt + (punctuated ? QStringLiteral(" ") : QStringLiteral(": ")));
        const bool gotLine = readLineWithoutEcho(line);
        m_console.prompt(QStringLiteral("\n"));
        if (!gotLine)
            return false;
    }
    password = QString::fromLocal8Bit(line);
    return true;
}

} // namespace velmora::cli
