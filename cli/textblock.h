#pragma once

#include <QString>

namespace velmora::cli {

// text with its line breaks (CR LF, LF or CR) turned into a line feed
// followed by indent, so a multi-line text stays inside its block of output.
QString indented(const QString &text, const QString &indent);

} // namespace velmora::cli
