#include "sheets/scan/scanlayer.h"
#include "widgets/fonts.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every GUI test runs offscreen unless a platform was chosen explicitly.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The same fonts as the program, so that screenshots show its look.
    velmora::installFonts();
    // The windows load the scan module from the build tree, not from beside
    // the test program.
    velmora::setScanModuleFolder(QStringLiteral(VELMORA_SCAN_MODULE_FOLDER));
    // Tests open and close windows one after another; none of them ends the run.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
