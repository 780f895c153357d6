#include "editor/gui/exchangecommands.h"

#include "access/gui/grantaccess.h"
#include "editor/gui/frmexportques.h"
#include "editor/gui/frmimportques.h"
#include "widgets/mainwindowops.h"

namespace velmora {

bool ensureAdministrator(MainWindowOps &main, bool forChange)
{
    AccessOptions options = AccessOption::EnableEditing;
    options.setFlag(AccessOption::ForChange, forChange);
    return grantAccess(main, Access::Administrator, options);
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
