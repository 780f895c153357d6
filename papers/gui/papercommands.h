#pragma once

namespace velmora {

class FrmScore;
class MainWindowOps;

// The main window's Print Test command.
void runPrintTest(MainWindowOps &main);
// The main window's Scoring command (opening the "Scoring" menu title).
void runScoring(MainWindowOps &main);

// The key window, once a Scoring command has shown it (nullptr before).
FrmScore *scoreWindow();

} // namespace velmora
