#include "access/gui/frmpassword.h"
#include "app/gui/dialogs.h"
#include "app/gui/fonts.h"
#include "app/gui/frmmain.h"
#include "app/gui/frmsplash.h"
#include "app/gui/singlecopy.h"

#include <QApplication>
#include <memory>

int main(int argc, char *argv[])
{
    using namespace velmora;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    InstallFonts();
    Dialogs::setPasswordImpl(&PromptForPassword);

    SingleCopyGuard guard;
    std::unique_ptr<FrmMain> mainWindow;
    FrmSplash splash;
    // A later copy asks this one to come up: the main window once it is
    // shown, the splash before.
    QObject::connect(&guard, &SingleCopyGuard::activationRequested, &splash,
                     [&] { BringToFront(mainWindow != nullptr ? static_cast<QWidget *>(mainWindow.get()) : &splash); });
    if (!splash.Form_Load(guard))
        return 0;

    QObject::connect(&splash, &FrmSplash::continued, &splash, [&] {
        mainWindow = std::make_unique<FrmMain>();
        mainWindow->show();
    });
    splash.show();
    return app.exec();
}
