#pragma once

#include <QString>
#include <QStringView>

namespace velmora {

// The plain text of a piece of HTML, as a test keeps it: tags removed
// (with what <script> and <style> hold, and comments); character references
// decoded, named (&amp; &lt; &nbsp; &eacute; &euro; ...), decimal (&#233;)
// and hexadecimal (&#xE9;); the blanks of the HTML collapsed to one space.
// <br> ends a line; a paragraph, division, list item, heading, table row or
// quotation starts and ends one. Lines are joined with carriage return + line
// feed, without blanks at their ends or empty lines before or after the
// text. A no-break space is kept inside a line as a plain space that is not
// collapsed. A
// "<" that opens no tag and a reference that names no character are kept as
// they are written.
QString htmlToText(QStringView html);

} // namespace velmora
