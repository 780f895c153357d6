#include "access/gui/grantaccess.h"

#include "base/appstate.h"
#include "database/freshread.h"
#include "widgets/dialogs.h"
#include "widgets/mainwindowops.h"

namespace velmora {

bool refreshLoadedTest(QWidget *owner)
{
    if (const Status fresh = refreshTest(appState()); !fresh) {
        Dialogs::message(owner, fresh.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return false;
    }
    return true;
}

bool grantAccess(MainWindowOps &main, Access needed, AccessOptions options, const QString &shownFile)
{
    AppState &state = appState();
    QWidget *owner = main.window();
    const bool chosenHere = options.testFlag(AccessOption::JustOpened) || !state.hasStatus(STAT_LOADED);
    if (!state.hasStatus(STAT_LOADED) && !main.ChooseTestFile())
        return false;
    const auto giveUp = [&] {
        if (chosenHere)
            main.discardTest();
        return false;
    };
    if (options.testFlag(AccessOption::ForChange) && state.isReadOnly()) {
        Dialogs::message(owner, state.readOnlyReason, Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return giveUp();
    }
    if (!chosenHere && (needed == Access::AdministratorOrProctor || state.hasStatus(STAT_ADMIN)))
        return !options.testFlag(AccessOption::RefreshLoaded) || refreshLoadedTest(owner);
    const Status granted = checkAccess(state, needed, [&](const QString &prompt) {
        return Dialogs::password(owner, shownFile.isEmpty() ? prompt : QStringLiteral("%1 for %2").arg(prompt, shownFile));
    });
    if (!granted) {
        Dialogs::message(owner, granted.message());
        return giveUp();
    }
    main.showOpenedTest(options.testFlag(AccessOption::EnableEditing) && state.hasStatus(STAT_ADMIN));
    return true;
}

} // namespace velmora
