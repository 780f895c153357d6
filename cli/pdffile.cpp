#include "cli/pdffile.h"

#include "sheets/scan/sheetpdf.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

namespace velmora::cli {

Status writePdfFile(const QString &path, const std::function<Status(QIODevice &)> &render)
{
    const QString shown = QDir::toNativeSeparators(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::error(QStringLiteral("Cannot write %1: %2").arg(shown, file.errorString()));
    if (Status rendered = render(file); !rendered)
        return rendered;
    if (!file.commit())
        return Status::error(QStringLiteral("Cannot write %1: %2").arg(shown, file.errorString()));
    return Status::ok();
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
