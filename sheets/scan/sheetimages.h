#pragma once

#include "sheets/returnedsheets.h"
#include "sheets/sheetgrading.h"
#include "sheets/sheetlayout.h"

#include <QImage>
#include <QList>
#include <QRectF>

#include <array>

namespace velmora {

// The part of a scanned page that lies in rect (millimetres in the sheet's
// frame), upright whichever way the page was fed, at pxPerMm pixels a
// millimetre. frameToImage maps frame millimetres to pixels of page (as in
// PageReading). Null when the page is null or the mapping is singular.
QImage cropFrameRect(const QImage &page, const std::array<double, 9> &frameToImage, const QRectF &rect,
                     double pxPerMm);

// The sheet page upright, in colour, with each of its positions ringed:
// green right, red wrong (the right answer's bubble ringed too), orange where
// the position is listed for review. answers may hold positions of other
// pages; those of this page are matched by position number.
QImage annotateSheetPage(const QImage &page, const std::array<double, 9> &frameToImage, const SheetPage &layout,
                         const QList<SheetAnswer> &answers);
// The same with the marks of a returned sheet (returnedMarks); with showKey
// the right answer's bubble of a wrong multiple-choice or True/False row is
// ringed in green, thicker, to stand out from the row's red as the answer to
// learn (there is no room on the row for its letter; the position list has
// it).
QImage annotateSheetPage(const QImage &page, const std::array<double, 9> &frameToImage, const SheetPage &layout,
                         const QList<ReturnedMark> &marks, bool showKey);

} // namespace velmora
