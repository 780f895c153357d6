#include "editor/gui/exchangecommands.h"

#include "access/passwords.h"
#include "app/appstate.h"
#include "editor/gui/frmexportques.h"
#include "editor/gui/frmimportques.h"
#include "widgets/dialogs.h"
#include "widgets/mainwindowops.h"

namespace velmora {

bool ensureAdministrator(MainWindowOps &main, bool forChange)
{
    AppState &state = appState();
    QWidget *owner = main.window();
    const bool loadedBefore = state.hasStatus(STAT_LOADED);
    if (!loadedBefore && !main.ChooseTestFile())
        return false;
    const auto giveUp = [&main, loadedBefore] {
        if (!loadedBefore)
            main.discardTest();
        return false;
    };
    if (forChange && state.isReadOnly()) {
        Dialogs::message(owner, state.readOnlyReason, Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return giveUp();
    }
    if (state.hasStatus(STAT_ADMIN)) {
        if (!loadedBefore)
            main.showOpenedTest(true);
        return true;
    }
    const Status granted = checkAccess(state, Access::Administrator,
                                       [owner](const QString &prompt) { return Dialogs::password(owner, prompt); });
    if (!granted) {
        Dialogs::message(owner, granted.message());
        return giveUp();
    }
    main.showOpenedTest(true);
    return true;
}

void runImportQuestions(MainWindowOps &main)
{
    if (!ensureAdministrator(main, true))
        return;
    FrmImportQues window(main.window());
    window.exec();
}

void runExportQuestions(MainWindowOps &main)
{
    if (!ensureAdministrator(main, false))
        return;
    FrmExportQues window(main.window());
    window.exec();
}

} // namespace velmora
