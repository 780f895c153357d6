#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace velmora {

// The formats that exchange files mark their texts with: GIFT's [html],
// [moodle], [plain] and [markdown], Moodle XML's format="html",
// "moodle_auto_format", "plain_text" and "markdown".
enum class TextFormat { Html, Moodle, Plain, Markdown };

// The format of a marker's or attribute's name (case-insensitive): "html",
// "moodle" or "moodle_auto_format", "plain" or "plain_text", "markdown";
// nothing for any other name.
std::optional<TextFormat> textFormatFromName(QStringView name);

// A text as a test keeps it, and what was changed on the way beyond
// removing markup.
struct PlainText
{
    QString text;
    // A superscript or subscript was written with "^" or "_" (htmlToText).
    bool scriptsMarked = false;
    // Markdown marks (emphasis, code, links, headings) were removed.
    bool markdownRemoved = false;
};

// The plain text of text written in format. Html goes through htmlToText;
// Moodle is HTML whose line breaks are kept; Plain is taken as it is;
// Markdown loses its marks: **strong**, *emphasis*, _emphasis_, `code`,
// [link](address) as "link", ![alt](file) as "[image: file]", "#" before a
// heading, and backslashes before marked characters.
PlainText toPlainText(const QString &text, TextFormat format);

// The import notes on a question, starting on line, whose texts were so
// changed: "line N: superscripts or subscripts ...".
QString scriptsNote(int line);
QString markdownNote(int line);

} // namespace velmora
