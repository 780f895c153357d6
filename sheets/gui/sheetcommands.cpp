#include "sheets/gui/sheetcommands.h"

#include "base/appstate.h"
#include "papers/gui/papercommands.h"
#include "sheets/gui/frmgradescans.h"
#include "sheets/gui/frmprintsheets.h"
#include "sheets/scan/scanlayer.h"
#include "sheets/sheetpayload.h"
#include "widgets/dialogs.h"
#include "widgets/mainwindowops.h"

namespace velmora {

namespace {

// Both commands ask for the password as Scoring does and need a test with
// questions.
bool readyForSheets(MainWindowOps &main)
{
    return ensureAccess(main, true) && hasQuestions(main);
}

} // namespace

void runPrintSheets(MainWindowOps &main)
{
    if (!readyForSheets(main))
        return;
    FrmPrintSheets window(main.window());
    window.exec();
}

void runGradeScans(MainWindowOps &main)
{
    if (!readyForSheets(main))
        return;
    // Modal: while pages are read the test must stay loaded as it is.
    FrmGradeScans window(main.window());
    window.exec();
}

SheetDrawing sheetDrawing()
{
    SheetDrawing sheets;
    sheets.defaultStudentDigits = kDefaultStudentDigits;
    sheets.maxStudentDigits = kMaxStudentDigits;
    sheets.draw = [](AppState &state, Surface &surface, QSizeF areaMm, const QList<Serial> &papers, int studentDigits,
                     bool withPapers, const Progress &progress, const QList<ClassStudent> &students) {
        return withScanLayer([&](const ScanLayer &scan) {
            return scan.printAnswerSheets(state, surface, areaMm, papers, studentDigits, withPapers, progress,
                                          students);
        });
    };
    return sheets;
}

} // namespace velmora
