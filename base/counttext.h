#pragma once

#include <QString>

namespace velmora {

// A count with its noun in the singular or the plural: "1 question",
// "0 questions", "300 questions". many defaults to one + "s".
QString countText(qsizetype count, const QString &one, const QString &many = QString());

} // namespace velmora
