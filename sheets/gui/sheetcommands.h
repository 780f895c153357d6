#pragma once

#include "papers/gui/sheetdrawing.h"

namespace velmora {

class MainWindowOps;

// The main window's "Print Answer Sheets…" command.
void runPrintSheets(MainWindowOps &main);
// The main window's "Grade Scanned Sheets…" command.
void runGradeScans(MainWindowOps &main);
// The answer sheets that Print Class Set puts after each paper.
SheetDrawing sheetDrawing();

} // namespace velmora
