#pragma once

namespace velmora {

class FrmScore;
class MainWindowOps;

// The main window's Print Test command.
void RunPrintTest(MainWindowOps &main);
// The main window's Scoring command (opening the "Scoring" menu title).
void RunScoring(MainWindowOps &main);

// The key window, once a Scoring command has shown it (nullptr before).
FrmScore *ScoreWindow();

} // namespace velmora
