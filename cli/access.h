#pragma once

#include "access/passwords.h"
#include "base/appstate.h"
#include "base/status.h"
#include "cli/console.h"
#include "cli/passwordsource.h"
#include "database/opentest.h"
#include "editor/questionbank.h"

namespace velmora::cli {

// Makes the test at path the loaded test of state (openTestFile with mode).
// What loading found damaged and repaired is written on standard error.
Status openTest(AppState &state, const QString &path, OpenMode mode, Console &console);

// The access check that needed takes (checkAccess), with passwords from
// source. Returns kExitOk, or kExitAccess after the refusal message has been
// written.
int grantAccess(AppState &state, Access needed, PasswordSource &source, Console &console);

// openTest followed by grantAccess with passwords from the terminal or, with
// passwordStdin, from standard input. Returns kExitOk when the command may
// go on; otherwise the problem has been reported and the exit status is
// returned.
int openWithAccess(AppState &state, const QString &path, OpenMode mode, Access needed, bool passwordStdin,
                   Console &console);

// openWithAccess for the Administrator, then every question of the test
// (readAllQuestions). A damaged question is left out with a line on standard
// error, and *exitCode then becomes kExitInput. Returns kExitOk when the
// command may go on; otherwise the problem has been reported and the exit
// status is returned.
int readQuestionBank(AppState &state, const QString &path, bool passwordStdin, Console &console,
                     QList<StoredQuestion> &questions, int *exitCode);

} // namespace velmora::cli
