#include "papers/layout.h"

namespace velmora {

namespace {

QString WithoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

bool IsBlankLine(const QString &line)
{
    for (const QChar c : line) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

// The line so far holds no word and the next word is too wide: the word is
// broken after its last character that still fits (at least one character),
// so wrapping always gets on. consumed counts the characters of text before
// the word.
QString BreakWord(QString &text, const QString &line, const QString &word, double width, const Surface &surface)
{
    qsizetype fits = 1;
    while (fits < word.size() && surface.textWidth(line + word.left(fits + 1)) <= width)
        ++fits;
    QString result = line + word.left(fits);
    text = text.mid(result.size());
    return result;
}

} // namespace

QString WrapLine(QString &text, double width, const Surface &surface)
{
    QString line;
    QString word;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const bool lineBreak = c == QLatin1Char('\r') || c == QLatin1Char('\n');
        if (c != QLatin1Char(' ') && !lineBreak) {
            word += c;
            continue;
        }
        const bool fits = word.isEmpty() || surface.textWidth(line + word) <= width;
        if (!fits) {
            if (IsBlankLine(line))
                return BreakWord(text, line, word, width, surface);
            const qsizetype consumed = line.size();
            text = text.mid(consumed);
            return WithoutTrailingBlanks(line);
        }
        if (!lineBreak) {
            line += word + QLatin1Char(' ');
            word.clear();
            continue;
        }
        // A hard line break: carriage return + line feed, or either alone.
        QString result = line + word;
        qsizetype next = i + 1;
        if (c == QLatin1Char('\r') && next < n && text.at(next) == QLatin1Char('\n'))
            ++next;
        text = text.mid(next);
        if (!text.isEmpty())
            text.prepend(QStringLiteral("    "));
        return result;
    }
    // The last word joins the last line without a width test, unless it is
    // alone on the line and too wide.
    if (IsBlankLine(line) && !word.isEmpty() && surface.textWidth(line + word) > width)
        return BreakWord(text, line, word, width, surface);
    text.clear();
    return WithoutTrailingBlanks(line + word);
}

} // namespace velmora
