#pragma once

namespace velmora {

class MainWindowOps;

// The first step of importing and exporting questions: a loaded test with
// Administrator access is used as it is; otherwise the user chooses a test
// when none is loaded and gives the Administrator password, as Open Test asks
// it. forChange refuses a test that is loaded read-only. A test this step
// loaded is given up again when the command stops. Returns false when the
// command must stop.
bool ensureAdministrator(MainWindowOps &main, bool forChange);

// The main window's Import Questions and Export Questions commands.
void runImportQuestions(MainWindowOps &main);
void runExportQuestions(MainWindowOps &main);

} // namespace velmora
