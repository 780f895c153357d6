#pragma once

#include <QFont>
#include <QString>

namespace velmora {

// Maps the fonts the windows name (Verdana, Tahoma, MS Sans Serif, Times New
// Roman, ...) to metric-compatible fonts where the machine lacks them, and
// sets the program's default font. Call once after the application object exists.
void installFonts();

// The named font at a point size.
QFont namedFont(const QString &family, qreal pointSize, bool bold = false);

} // namespace velmora
