#pragma once

#include "access/passwords.h"

#include <QFlags>
#include <QString>

class QWidget;

namespace velmora {

class MainWindowOps;

// What a window command asks of the test besides the password it needs.
enum class AccessOption {
    // The command changes the test: a test open read-only is refused.
    ForChange = 0x1,
    // The Edit menu items are enabled when access is granted as Administrator.
    EnableEditing = 0x2,
    // A loaded test is first read again when another copy changed it.
    RefreshLoaded = 0x4,
    // The caller has just opened the test (Open Test): it is asked for as if
    // chosen here, and given up on a refusal.
    JustOpened = 0x8,
};
using AccessOptions = QFlags<AccessOption>;

// Reads the loaded test again when another copy changed it since it was
// loaded (refreshTest); a failure is shown over owner and returns false.
bool refreshLoadedTest(QWidget *owner);

// The access preamble of every window command. With no test loaded the user
// chooses one; a test chosen here (or just opened) that is refused (read-only
// for a change, wrong password) is given up again. A test loaded in the window
// was granted when it was opened, so any loaded test has
// AdministratorOrProctor access; needed Administrator asks for that password
// unless it was given. The password prompt (naming shownFile after it, when
// given), the refusal messages and showing the opened test
// (MainWindowOps::showOpenedTest) are the same for every command. Returns true
// when the command may run.
bool grantAccess(MainWindowOps &main, Access needed, AccessOptions options, const QString &shownFile = {});

} // namespace velmora

Q_DECLARE_OPERATORS_FOR_FLAGS(velmora::AccessOptions)
