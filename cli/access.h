#pragma once

#include "app/appstate.h"
#include "app/status.h"
#include "cli/console.h"
#include "cli/passwordsource.h"

namespace velmora::cli {

enum class Access {
    Administrator,          // list, export, import: the check of Open Test
    AdministratorOrProctor, // key, paper, grade: the check of Print Test and Scoring
};

// Makes the test at path the loaded test of state: checks the magic, then
// loads the header and the index. What loading found damaged and repaired is
// written on standard error.
Status OpenTest(AppState &state, const QString &path, Console &console);

// Asks for the password that needed takes and sets STAT_ADMIN or
// STAT_PROCTOR in state. Returns kExitOk, or kExitAccess after the refusal
// message has been written.
int GrantAccess(AppState &state, Access needed, PasswordSource &source, Console &console);

// OpenTest followed by GrantAccess with passwords from the terminal or, with
// passwordStdin, from standard input. Returns kExitOk when the command may
// go on; otherwise the problem has been reported and the exit status is
// returned.
int OpenWithAccess(AppState &state, const QString &path, Access needed, bool passwordStdin, Console &console);

} // namespace velmora::cli
