#pragma once

#include "base/appstate.h"
#include "base/progress.h"
#include "base/status.h"
#include "papers/classlist.h"
#include "papers/serial.h"

#include <QList>
#include <QSizeF>
#include <functional>

namespace velmora {

class Surface;

// The answer sheets of a print job. They are drawn by sheets/, which builds on
// papers/, so the windows of sheets/ and the main window hand them to the
// print jobs of papers/ (sheetDrawing() in sheets/gui/sheetcommands.h).
struct SheetDrawing
{
    // The digits of the student number grid: the default and the most.
    int defaultStudentDigits = 0;
    int maxStudentDigits = 0;
    // Draws the answer sheet of each paper (studentDigits columns in its
    // student number), each right after its paper when withPapers, on surface,
    // whose printable area is areaMm, telling progress of each paper; then
    // ends the document, or drops it on failure. students: those of a class
    // list the papers are printed for, one a paper, or none.
    std::function<Status(AppState &state, Surface &surface, QSizeF areaMm, const QList<Serial> &papers,
                         int studentDigits, bool withPapers, const Progress &progress,
                         const QList<ClassStudent> &students)>
        draw;
};

} // namespace velmora
