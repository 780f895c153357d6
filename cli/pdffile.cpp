#include "cli/pdffile.h"

#include "sheets/scan/sheetpdf.h"

#include <QDir>
#include <QRegularExpression>

namespace velmora::cli {

QString cannotWriteMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

Status parseStudentDigits(const QString &text, int &digits)
{
    static const QRegularExpression number(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,2}")));
    if (!number.match(text).hasMatch() || text.toInt() > kMaxStudentDigits)
        return Status::error(kStudentDigitsMessage);
    digits = text.toInt();
    return Status::ok();
}

} // namespace velmora::cli
