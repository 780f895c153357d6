#include "access/gui/grantaccess.h"

#include "app/appstate.h"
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

bool grantAccess(MainWindowOps &main, const AccessRequest &request)
{
    AppState &state = appState();
    QWidget *owner = main.window();
    const bool chosenHere = request.justOpened || !state.hasStatus(STAT_LOADED);
    if (!state.hasStatus(STAT_LOADED) && !main.ChooseTestFile())
        return false;
    const auto giveUp = [&] {
        if (chosenHere)
            main.discardTest();
        return false;
    };
    if (request.forChange && state.isReadOnly()) {
        Dialogs::message(owner, state.readOnlyReason, Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return giveUp();
    }
    if (!chosenHere && (request.needed == Access::AdministratorOrProctor || state.hasStatus(STAT_ADMIN))) {
        return !request.refreshLoaded || refreshLoadedTest(owner);
    }
    const Status granted = checkAccess(state, request.needed, [&](const QString &prompt) {
        return Dialogs::password(owner, request.shownFile.isEmpty()
                                            ? prompt
                                            : QStringLiteral("%1 for %2").arg(prompt, request.shownFile));
    });
    if (!granted) {
        Dialogs::message(owner, granted.message());
        return giveUp();
    }
    main.showOpenedTest(request.enableEditing && state.hasStatus(STAT_ADMIN));
    return true;
}

} // namespace velmora
