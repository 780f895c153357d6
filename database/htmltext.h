#pragma once

#include <QString>
#include <QStringView>

namespace velmora {

// The plain text of a piece of HTML, as a test keeps it: tags removed
// (with what <script> and <style> hold, and comments); character references
// decoded, named (&amp; &lt; &nbsp; &eacute; &euro; ...), decimal (&#233;)
// and hexadecimal (&#xE9;); the blanks of the HTML collapsed to one space.
// <br> ends a line; a paragraph, division, list item, heading or quotation
// starts and ends one. A table gives one line per row, its cells apart
// (" | "). An image leaves "[image: NAME]" where it stood, NAME being the file
// name of its source, else its alternative text. Superscripts and subscripts
// keep their meaning: "10³" where Windows-1252 has the character (¹ ² ³),
// otherwise "^" or "_" before them, in parentheses when more than one
// character: "10^(-3)", "x_(n+1)"; scriptsMarked (when given) tells whether
// such a mark was written. Lines are joined with carriage return + line
// feed, without blanks at their ends or empty lines before or after the
// text. A no-break space is kept inside a line as a plain space that is not
// collapsed. A "<" that opens no tag and a reference that names no character
// (nor one Windows-1252 leaves unassigned, &#129;) are kept as they are
// written.
QString htmlToText(QStringView html, bool *scriptsMarked = nullptr);

} // namespace velmora
