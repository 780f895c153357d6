#pragma once

#include <QString>

namespace velmora {

// Turns a text into one line: a carriage return is dropped, a line feed
// becomes one space, every other character is kept. A CR LF pair therefore
// becomes a single space. Works on texts of any length.
QString StripLineBreaks(const QString &text);

} // namespace velmora
