#pragma once

#include "access/passwords.h"

#include <QString>

class QWidget;

namespace velmora {

class MainWindowOps;

// What a window command asks of the test before it runs.
struct AccessRequest
{
    // The password asked for. A test loaded in the window was granted when it
    // was opened, so any loaded test has AdministratorOrProctor access.
    Access needed = Access::Administrator;
    // The command changes the test: a test open read-only is refused.
    bool forChange = false;
    // The Edit menu items are enabled when access is granted as Administrator.
    bool enableEditing = false;
    // A loaded test is first read again when another copy changed it.
    bool refreshLoaded = false;
    // The caller has just opened the test (Open Test): it is asked for as if
    // chosen here, and given up on a refusal.
    bool justOpened = false;
    // Named after the password prompt ("... for FILE"); empty for none.
    QString shownFile;
};

// Reads the loaded test again when another copy changed it since it was
// loaded (refreshTest); a failure is shown over owner and returns false.
bool refreshLoadedTest(QWidget *owner);

// The access preamble of every window command. With no test loaded the user
// chooses one; a test chosen here (or just opened) that is refused (read-only
// for a change, wrong password) is given up again. The password prompt, the
// refusal messages and showing the opened test (MainWindowOps::showOpenedTest)
// are the same for every command. Returns true when the command may run.
bool grantAccess(MainWindowOps &main, const AccessRequest &request);

} // namespace velmora
