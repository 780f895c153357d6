#include "papers/layout.h"

namespace velmora {

namespace {

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// The line ends before word, which does not fit beside it: the line without
// its trailing blanks is the result and text keeps everything after it. At
// the start of a line the word is wider than width on its own; it is then
// broken after its last character that fits (at least one), so wrapping
// always gets on.
QString endLineBefore(QString &text, const QString &line, const QString &word, double width, const Surface &surface)
{
    if (!line.isEmpty()) {
        text = text.mid(line.size());
        return withoutTrailingBlanks(line);
    }
    qsizetype fits = 1;
    while (fits < word.size() && surface.textWidth(word.left(fits + 1)) <= width)
        ++fits;
    const QString result = word.left(fits);
    text = text.mid(result.size());
    return result;
}

} // namespace

QString WrapLine(QString &text, double width, const Surface &surface)
{
    QString line;
    QString word;
    const auto fits = [&] { return surface.textWidth(line + word) <= width; };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' ')) {
            if (!fits())
                return endLineBefore(text, line, word, width, surface);
            line += word + QLatin1Char(' ');
            word.clear();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (!fits())
                return endLineBefore(text, line, word, width, surface);
            // A hard line break: carriage return + line feed, or either alone.
            QString result = line + word;
            qsizetype next = i + 1;
            if (c == QLatin1Char('\r') && next < n && text.at(next) == QLatin1Char('\n'))
                ++next;
            text = text.mid(next);
            if (!text.isEmpty())
                text.prepend(QStringLiteral("    "));
            return result;
        } else {
            word += c;
        }
    }
    // The last word joins the last line without a width test, unless it is
    // wider than width on its own.
    if (!word.isEmpty() && surface.textWidth(word) > width)
        return endLineBefore(text, line, word, width, surface);
    text.clear();
    return withoutTrailingBlanks(line + word);
}

} // namespace velmora
