#pragma once

namespace velmora {

class MainWindowOps;

// The main window's Print Test command.
void RunPrintTest(MainWindowOps &main);
// The main window's Scoring command (opening the "Scoring" menu title).
void RunScoring(MainWindowOps &main);

} // namespace velmora
