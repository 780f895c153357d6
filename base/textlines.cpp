#include "base/textlines.h"

#include <QRegularExpression>

namespace velmora {

QStringList splitTextLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

QString lineProblem(int line, const QString &problem)
{
    return QStringLiteral("line %1: %2").arg(line).arg(problem);
}

} // namespace velmora
