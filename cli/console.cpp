#include "cli/console.h"

#include <cstdio>

namespace velmora::cli {

namespace {

QString plainLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

Console::Console()
    : m_out(stdout)
    , m_err(stderr)
{
}

void Console::error(const QString &message)
{
    m_out.flush();
    m_err << plainLineBreaks(message) << '\n';
    m_err.flush();
}

int Console::fail(const QString &message, ExitCode code)
{
    error(message);
    return code;
}

void Console::prompt(const QString &text)
{
    m_out.flush();
    m_err << text;
    m_err.flush();
}

} // namespace velmora::cli
