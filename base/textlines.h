#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The lines of a text, as printing and the exchange formats read them: a
// carriage return + line feed pair, a lone carriage return and a lone line
// feed each end a line. A text without line
// breaks is one line; "" is one empty line.
QStringList splitTextLines(const QString &text);

// A problem found on a line of a file read (exchange formats, class lists):
// "line 12: the student number is empty".
QString lineProblem(int line, const QString &problem);

} // namespace velmora
