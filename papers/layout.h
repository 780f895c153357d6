#pragma once

#include "app/appstate.h"
#include "app/status.h"
#include "papers/surface.h"

#include <QString>

namespace velmora {

inline constexpr double kPageWidth = 800;
inline constexpr double kPageHeight = 1050;

inline const QString kCountLoweredMessage = QStringLiteral(
    "The number of questions requested to be printed exceeds the number of questions for this test. "
    "All questions will be printed.");

// Page width 800, height 1050, Y = 50, font size 10.
void SetupPage(Surface &surface);

// The paper header; title is trimmed of trailing blanks and serial prefixed
// with "Serial #: " in place.
void PrintHeader(Surface &surface, QString &title, QString &serial);

// One question of kind 2 (multiple choice), 4 (write-in) or 64 (True/False);
// questionText is consumed.
void PrintQuestion(Surface &surface, qint16 number, qint16 kind, QString &questionText,
                   const QString &a, const QString &b, const QString &c, const QString &d);

// Cuts from the front of text the longest run of whole words that fits width
// on surface and returns it; text keeps the rest.
QString WrapLine(QString &text, double width, const Surface &surface);

// Prints the paper seed-count of the loaded test on surface: header, then
// every drawn question, then ends the document. count must already be within
// 1..nQuesCount.
Status PrintPaper(AppState &state, Surface &surface, qint16 seed, qint16 count);

} // namespace velmora
