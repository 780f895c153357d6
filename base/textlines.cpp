#include "base/textlines.h"

#include <QRegularExpression>

namespace velmora {

QStringList splitTextLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

} // namespace velmora
