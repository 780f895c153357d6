#include "cli/textblock.h"

#include <QRegularExpression>

namespace velmora::cli {

QString indented(const QString &text, const QString &indent)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString out = text;
    return out.replace(lineBreak, QStringLiteral("\n") + indent);
}

} // namespace velmora::cli
