#pragma once

#include "app/appstate.h"
#include "app/progress.h"
#include "app/status.h"
#include "papers/serial.h"

#include <QList>
#include <QSizeF>
#include <functional>

class QIODevice;

namespace velmora {

class Surface;

// The answer sheets of a class set printed with its papers. They are drawn by
// sheets/, which builds on papers/, so the main window hands them to Print
// Class Set (classSetSheets() in sheets/gui/sheetcommands.h).
struct ClassSetSheets
{
    // The digits of the student number grid: the default and the most.
    int defaultStudentDigits = 0;
    int maxStudentDigits = 0;
    // Draws each paper with its answer sheet right after it (studentDigits
    // columns in its student number) on surface, whose printable area is
    // areaMm; telling progress of each paper.
    std::function<Status(AppState &state, Surface &surface, QSizeF areaMm, const QList<Serial> &papers,
                         int studentDigits, const Progress &progress)>
        draw;
    // The same as one PDF document written to device (open for writing).
    std::function<Status(AppState &state, const QList<Serial> &papers, int studentDigits, QIODevice &device,
                         const Progress &progress)>
        renderPdf;
};

} // namespace velmora
