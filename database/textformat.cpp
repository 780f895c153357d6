#include "database/textformat.h"

#include "database/htmltext.h"

#include <QRegularExpression>
#include <QUrl>

namespace velmora {

namespace {

// Characters that a Markdown backslash makes literal stand in for
// themselves as private-use characters while the marks are removed.
constexpr char16_t kEscapedBase = 0xE000;
const QString kEscapable = QStringLiteral("\\`*_{}[]()#+-.!|");

QString markdownToText(const QString &markdown)
{
    QString text;
    for (qsizetype i = 0; i < markdown.size(); ++i) {
        if (markdown[i] == QLatin1Char('\\') && i + 1 < markdown.size() && kEscapable.contains(markdown[i + 1])) {
            text += QChar(char16_t(kEscapedBase + kEscapable.indexOf(markdown[i + 1])));
            ++i;
            continue;
        }
        text += markdown[i];
    }
    static const QRegularExpression image(QStringLiteral("!\\[([^\\]]*)\\]\\(\\s*([^)\\s]*)[^)]*\\)"));
    for (QRegularExpressionMatch match = image.match(text); match.hasMatch(); match = image.match(text)) {
        QString name = QUrl::fromPercentEncoding(match.captured(2).section(QLatin1Char('/'), -1).toUtf8());
        if (name.isEmpty())
            name = match.captured(1);
        text.replace(match.capturedStart(), match.capturedLength(),
                     name.isEmpty() ? QStringLiteral("[image]") : QStringLiteral("[image: %1]").arg(name));
    }
    static const QList<std::pair<QRegularExpression, QString>> marks = {
        {QRegularExpression(QStringLiteral("\\[([^\\]]*)\\]\\([^)]*\\)")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral("`([^`]+)`")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral("(\\*\\*|__)(?=\\S)(.+?)(?<=\\S)\\1")), QStringLiteral("\\2")},
        {QRegularExpression(QStringLiteral("\\*(?=\\S)(.+?)(?<=\\S)\\*")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral("(?<![\\w])_(?=\\S)(.+?)(?<=\\S)_(?![\\w])")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral("^[ \\t]*#{1,6}[ \\t]+"), QRegularExpression::MultilineOption),
         QString()},
    };
    for (const auto &[pattern, replacement] : marks)
        text.replace(pattern, replacement);
    for (QChar &c : text) {
        if (c.unicode() >= kEscapedBase && c.unicode() < kEscapedBase + kEscapable.size())
            c = kEscapable[c.unicode() - kEscapedBase];
    }
    return text;
}

} // namespace

std::optional<TextFormat> textFormatFromName(QStringView name)
{
    static const QList<std::pair<QString, TextFormat>> names = {
        {QStringLiteral("html"), TextFormat::Html},         {QStringLiteral("moodle"), TextFormat::Moodle},
        {QStringLiteral("moodle_auto_format"), TextFormat::Moodle}, {QStringLiteral("plain"), TextFormat::Plain},
        {QStringLiteral("plain_text"), TextFormat::Plain},  {QStringLiteral("markdown"), TextFormat::Markdown},
    };
    for (const auto &[known, format] : names) {
        if (name.compare(known, Qt::CaseInsensitive) == 0)
            return format;
    }
    return std::nullopt;
}

PlainText toPlainText(const QString &text, TextFormat format)
{
    PlainText plain;
    switch (format) {
    case TextFormat::Html:
        plain.text = htmlToText(text, &plain.scriptsMarked);
        break;
    case TextFormat::Moodle: {
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        QString html = text;
        html.replace(lineBreak, QStringLiteral("<br>"));
        plain.text = htmlToText(html, &plain.scriptsMarked);
        break;
    }
    case TextFormat::Plain:
        plain.text = text;
        break;
    case TextFormat::Markdown:
        plain.text = markdownToText(text).trimmed();
        plain.markdownRemoved = plain.text != text.trimmed();
        break;
    }
    return plain;
}

QString scriptsNote(int line)
{
    return QStringLiteral("line %1: superscripts or subscripts are written with ^ and _ (as 10^(-3), x_(n+1))")
        .arg(line);
}

QString markdownNote(int line)
{
    return QStringLiteral("line %1: Markdown was made plain text; its emphasis marks were removed").arg(line);
}

} // namespace velmora
