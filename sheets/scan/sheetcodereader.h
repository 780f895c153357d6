#pragma once

#include <QImage>
#include <QString>

#include <array>

namespace velmora {

// The text of the sheet's code, decoded from its place on the page
// (frameToImage maps frame millimetres to page pixels); empty when it could
// not be read.
QString readSheetCode(const QImage &page, const std::array<double, 9> &frameToImage);

} // namespace velmora
