#pragma once

#include "base/appstate.h"
#include "base/progress.h"
#include "base/status.h"
#include "papers/gui/sheetdrawing.h"
#include "papers/paper.h"
#include "papers/serial.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <functional>

class QIODevice;

namespace velmora {

class Surface;

// What a print job puts on paper for each of its papers, in order.
enum class JobContent {
    Papers,           // the test paper
    Sheets,           // its answer sheet
    PapersWithSheets, // the test paper, then its answer sheet
};

// What a job is called in what the user is told.
enum class JobKind {
    TestPaper,    // Print Test's paper
    ClassSet,     // Print Class Set's papers
    AnswerSheets, // Print Answer Sheets' sheets
};

// The papers of one print job or PDF file.
struct PaperJob
{
    QList<Serial> papers; // every count within 1..nQuesCount
    QList<Paper> drawn;   // the papers already drawn, one per serial; empty: drawn when printed
    JobContent content = JobContent::Papers;
    int studentDigits = 0;   // answer sheets: digits of the student number grid
    SheetDrawing sheets;     // answer sheets: how they are drawn
    JobKind kind = JobKind::TestPaper;
    // The students of a class list the papers are printed for, one a paper
    // in order; none: papers without names.
    QList<ClassStudent> students;
};

// What a job is ("the answer sheets"), what it is when not printed ("the
// answer sheets were not printed") and its name in a title ("Answer Sheets").
QString jobName(JobKind kind);
QString jobNotPrinted(JobKind kind);
QString jobTitle(JobKind kind);

// Draws job on the document of surface, whose drawable area is areaMm
// millimetres, telling progress of each paper, then ends the document (drops
// it on failure, or when progress asks to stop). The one place where the
// papers and sheets of a job are drawn, for the printer and for PDF files.
Status drawJob(AppState &state, Surface &surface, QSizeF areaMm, const PaperJob &job, const Progress &progress);

// Writes job as a PDF file at path, on the pages of a paper saved as PDF,
// whole or not at all.
Status saveJobAsPdf(AppState &state, const PaperJob &job, const QString &path, const Progress &progress = {});

// Where the print commands send their papers: the computer's default printer,
// unless a test puts another destination in its place.
class PaperDestination
{
public:
    virtual ~PaperDestination() = default;

    // Prints a paper of the loaded test, drawn already. Fails, with a message
    // that says why the paper was not printed, when there is no printer or the
    // printer reports an error.
    virtual Status print(AppState &state, const Paper &paper) = 0;

    // Prints job as one print job, telling progress of each paper; when
    // progress asks to stop, nothing more is printed and the job fails. This
    // one prints papers one by one with print() and cannot print answer
    // sheets.
    virtual Status printJob(AppState &state, const PaperJob &job, const Progress &progress);
};

// The system's default printer (CUPS on Linux, the spooler on Windows), through
// QPrinter, page scaled to 800 x 1050 units.
class DefaultPrinterDestination : public PaperDestination
{
public:
    Status print(AppState &state, const Paper &paper) override;
    // One job: a cancelled job is dropped before anything reaches the printer.
    Status printJob(AppState &state, const PaperJob &job, const Progress &progress) override;
};

// Opens the system's default printer as a document named docName and lets
// draw fill it (draw ends or drops the document); draw is given the size of
// the printable area in millimetres. Fails when there is no
// printer or the printer reports an error, with a message that names the
// problem and then outcome ("the test paper was not printed").
Status printOnDefaultPrinter(const QString &docName, const QString &outcome,
                             const std::function<Status(Surface &surface, QSizeF areaMm)> &draw);

// The destination in use; the default printer unless one was set.
PaperDestination &paperDestination();
// Replaces the destination (nullptr: the default printer again). The caller
// keeps ownership.
void setPaperDestination(PaperDestination *destination);

} // namespace velmora
