#include "sheets/gui/sheetcommands.h"

#include "app/appstate.h"
#include "papers/gui/papercommands.h"
#include "papers/layout.h"
#include "sheets/gui/frmgradescans.h"
#include "sheets/gui/frmprintsheets.h"
#include "sheets/scan/sheetpdf.h"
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

ClassSetSheets classSetSheets()
{
    ClassSetSheets sheets;
    sheets.defaultStudentDigits = kDefaultStudentDigits;
    sheets.maxStudentDigits = kMaxStudentDigits;
    sheets.draw = [](AppState &state, Surface &surface, QSizeF areaMm, const QList<Serial> &papers, int studentDigits,
                     const Progress &progress) {
        return printAnswerSheets(state, surface, areaMm, papers, studentDigits, true, progress);
    };
    sheets.renderPdf = [](AppState &state, const QList<Serial> &papers, int studentDigits, QIODevice &device,
                          const Progress &progress) {
        return renderSheetsToPdf(state, papers, studentDigits, true, device, defaultPaperPageLayout(), progress);
    };
    return sheets;
}

} // namespace velmora
