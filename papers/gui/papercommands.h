#pragma once

#include "base/appstate.h"
#include "base/progress.h"
#include "base/status.h"
#include "papers/serial.h"

#include <QList>
#include <QString>
#include <functional>

class QIODevice;
class QWidget;

namespace velmora {

class FrmScore;
class MainWindowOps;

// Step 1 of Print Test and Scoring, and of the other commands that need the
// same access: a loaded test keeps the access it has, its header and index
// read again when it is open read-only and another copy changed it meanwhile;
// otherwise the user chooses a test and gives the Administrator or the Proctor
// password (enableEditing: Administrator access enables the Edit menu items, as
// Scoring does). Returns false when the command must stop.
bool ensureAccess(MainWindowOps &main, bool enableEditing);
// True when the loaded test has questions; otherwise says so and returns false.
bool hasQuestions(MainWindowOps &main);

// Writes the PDF document that render writes to its device into the file at
// path, whole or not at all (a failed or cancelled rendering leaves no file
// behind).
Status savePdfFile(const QString &path, const std::function<Status(QIODevice &device)> &render);

// Asks where to save a CSV file (title names the file's contents) and writes
// csv there whole or not at all; a failure is shown in owner.
void saveCsvFile(QWidget *owner, const QString &title, const QByteArray &csv);

// The main window's Print Test command.
void runPrintTest(MainWindowOps &main);
// The main window's Scoring command (opening the "Scoring" menu title).
void runScoring(MainWindowOps &main);

// The key window, once a Scoring command has shown it (nullptr before).
FrmScore *scoreWindow();

} // namespace velmora
