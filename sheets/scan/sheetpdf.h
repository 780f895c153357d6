#pragma once

#include "base/appstate.h"
#include "base/progress.h"
#include "base/status.h"
#include "papers/classlist.h"
#include "papers/render/pdfpaper.h"
#include "papers/serial.h"
#include "papers/surface.h"
#include "sheets/sheetpayload.h"

#include <QList>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

class QIODevice;

namespace velmora {

inline const QString kSheetPageTooSmallMessage =
    QStringLiteral("The page is too small for an answer sheet: its printable area must be at least 180 x 245 mm.");
inline const QString kSheetTooLongMessage = QStringLiteral("An answer sheet holds at most 999 questions.");
inline const QString kStudentDigitsMessage = QStringLiteral("The student number has 0 to 10 digits.");

// Checks that the answer sheets of papers can be drawn on an area of areaMm
// millimetres: every count within 1..nQuesCount and at most 999, studentDigits
// within 0..10, the sheet's frame inside the area.
Status checkAnswerSheets(const AppState &state, QSizeF areaMm, const QList<Serial> &papers, int studentDigits);

// Draws the answer sheet of each paper of the loaded test into the document of
// surface, every sheet page on a page of its own; with withPapers each paper
// comes first, printed as printPaper prints it, and its sheet right after it.
// areaMm is the size of the surface's drawable area in millimetres (a
// printer's or PDF writer's paint rectangle). Then ends the document. When
// something cannot be drawn the document is dropped (abortDoc) and the error
// returned; otherwise the result of endDoc. progress, when given, hears of
// every paper done and may stop the work (see printPapers). students, when
// given, are the students of a class list the papers are printed for, one a
// paper in order: each paper and sheet carries the name and number, and the
// sheet has no grid (its code carries the number).
Status printAnswerSheets(AppState &state, Surface &surface, QSizeF areaMm, const QList<Serial> &papers,
                         int studentDigits, bool withPapers, const Progress &progress = {},
                         const QList<ClassStudent> &students = {});

// printAnswerSheets into one PDF document written to device (open for
// writing), on pages of layout. On failure device holds a partial document,
// which a caller writing a file drops (QSaveFile).
Status renderSheetsToPdf(AppState &state, const QList<Serial> &papers, int studentDigits, bool withPapers,
                         QIODevice &device, const QPageLayout &layout = defaultPaperPageLayout(),
                         const Progress &progress = {}, const QList<ClassStudent> &students = {});

} // namespace velmora
