#pragma once

namespace velmora {

class MainWindowOps;

// The main window's "Print Answer Sheets…" command.
void runPrintSheets(MainWindowOps &main);
// The main window's "Grade Scanned Sheets…" command.
void runGradeScans(MainWindowOps &main);

} // namespace velmora
