#include "papers/gui/paperdestination.h"

#include "papers/gui/papercommands.h"
#include "papers/layout.h"
#include "papers/render/paintersurface.h"
#include "papers/render/parallelpapers.h"
#include "papers/render/pdfpaper.h"
#include "papers/render/pdfsurface.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace velmora {

namespace {

PaperDestination *g_destination = nullptr;

// A painter surface on a QPrinter that cancels the print job when the paper
// is dropped, so a half-drawn paper never reaches the printer.
class PrinterSurface : public PainterSurface
{
public:
    explicit PrinterSurface(QPrinter *printer)
        : PainterSurface(printer)
        , m_printer(printer)
    {
    }

    void abortDoc() override
    {
        m_printer->abort();
        PainterSurface::abortDoc();
    }

private:
    QPrinter *m_printer;
};

QString notPrinted(const QString &printer, const QString &problem, const QString &outcome)
{
    return QStringLiteral("The printer \"%1\" %2, so %3.").arg(printer, problem, outcome);
}

} // namespace

Status printOnDefaultPrinter(const QString &docName, const QString &outcome,
                             const std::function<Status(Surface &surface, QSizeF areaMm)> &draw)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return Status::error(QStringLiteral("No printer is set up on this computer, so %1.").arg(outcome));
    const QString name = info.description().isEmpty() ? info.printerName() : info.description();
    if (info.state() == QPrinter::Error || info.state() == QPrinter::Aborted)
        return Status::error(notPrinted(name, QStringLiteral("reports an error"), outcome));

    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(docName);
    printer.setCreator(kPaperCreator);
    if (!printer.isValid())
        return Status::error(notPrinted(name, QStringLiteral("cannot be used"), outcome));

    PrinterSurface surface(&printer);
    if (!surface.beginStatus())
        return Status::error(notPrinted(name, QStringLiteral("could not start the document"), outcome));
    const Status printed = draw(surface, printer.pageLayout().paintRect(QPageLayout::Millimeter).size());
    if (!printed)
        return Status::error(
            notPrinted(name, QStringLiteral("reported an error (%1)").arg(printed.message()), outcome));
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return Status::error(notPrinted(name, QStringLiteral("reported an error"), outcome));
    return Status::ok();
}

QString jobName(JobKind kind)
{
    switch (kind) {
    case JobKind::TestPaper:
        return QStringLiteral("the test paper");
    case JobKind::ClassSet:
        return QStringLiteral("the class set");
    case JobKind::AnswerSheets:
        break;
    }
    return QStringLiteral("the answer sheets");
}

QString jobNotPrinted(JobKind kind)
{
    return jobName(kind) +
           (kind == JobKind::AnswerSheets ? QStringLiteral(" were not printed") : QStringLiteral(" was not printed"));
}

QString jobTitle(JobKind kind)
{
    switch (kind) {
    case JobKind::TestPaper:
        return QStringLiteral("Test Paper");
    case JobKind::ClassSet:
        return QStringLiteral("Class Set");
    case JobKind::AnswerSheets:
        break;
    }
    return QStringLiteral("Answer Sheets");
}

namespace {

// The papers of job, drawn: those it carries, else each drawn now.
Status drawnPapers(AppState &state, const PaperJob &job, QList<Paper> &papers)
{
    if (!job.drawn.isEmpty()) {
        papers = job.drawn;
        nameByClassList(papers, job.students);
        return Status::ok();
    }
    papers.clear();
    papers.reserve(job.papers.size());
    for (const Serial &serial : job.papers) {
        Paper paper;
        if (Status checked = checkPaperCount(state, serial.count); !checked)
            return checked;
        if (Status drawn = makePaper(state, serial, paper); !drawn)
            return drawn;
        papers.append(std::move(paper));
    }
    nameByClassList(papers, job.students);
    return Status::ok();
}

} // namespace

Status drawJob(AppState &state, Surface &surface, QSizeF areaMm, const PaperJob &job, const Progress &progress)
{
    if (job.content == JobContent::Papers) {
        if (job.drawn.isEmpty() && job.students.isEmpty())
            return printPapers(state, surface, job.papers, progress);
        QList<Paper> papers;
        if (Status drawn = drawnPapers(state, job, papers); !drawn) {
            surface.abortDoc();
            return drawn;
        }
        return printPapers(surface, papers, progress);
    }
    if (!job.sheets.draw) {
        surface.abortDoc();
        return Status::error(QStringLiteral("This destination cannot print answer sheets."));
    }
    return job.sheets.draw(state, surface, areaMm, job.papers, job.studentDigits,
                           job.content == JobContent::PapersWithSheets, progress, job.students);
}

Status saveJobAsPdf(AppState &state, const PaperJob &job, const QString &path, const Progress &progress)
{
    const QPageLayout layout = defaultPaperPageLayout();
    return savePdfFile(path, [&](QIODevice &device) {
        return drawPdf(state, device, layout, [&](PdfSurface &surface) {
            if (job.content != JobContent::Papers)
                return drawJob(state, surface, layout.paintRect(QPageLayout::Millimeter).size(), job, progress);
            // Papers alone are laid out on every core, the document written in order.
            QList<Paper> papers;
            if (Status drawn = drawnPapers(state, job, papers); !drawn) {
                surface.abortDoc();
                return drawn;
            }
            return printPapersInParallel(surface, papers, progress);
        });
    });
}

Status PaperDestination::printJob(AppState &state, const PaperJob &job, const Progress &progress)
{
    if (job.content != JobContent::Papers)
        return Status::error(QStringLiteral("This destination cannot print answer sheets."));
    const auto total = int(job.papers.size());
    for (int i = 0; i < total; ++i) {
        Paper paper;
        if (!job.drawn.isEmpty()) {
            paper = job.drawn.at(i);
        } else {
            if (Status checked = checkPaperCount(state, job.papers[i].count); !checked)
                return checked;
            if (Status drawn = makePaper(state, job.papers[i], paper); !drawn)
                return drawn;
        }
        if (!job.students.isEmpty())
            paper.student = job.students.value(i);
        if (Status printed = print(state, paper); !printed)
            return printed;
        if (stopAsked(progress, i + 1, total))
            return Status::cancelled(kPrintingCancelled);
    }
    return Status::ok();
}

Status DefaultPrinterDestination::print(AppState &state, const Paper &paper)
{
    return printOnDefaultPrinter(paperDocumentTitle(state), jobNotPrinted(JobKind::TestPaper),
                                 [&](Surface &surface, QSizeF) { return printPapers(surface, {paper}); });
}

Status DefaultPrinterDestination::printJob(AppState &state, const PaperJob &job, const Progress &progress)
{
    return printOnDefaultPrinter(
        paperDocumentTitle(state), jobNotPrinted(job.kind),
        [&](Surface &surface, QSizeF areaMm) { return drawJob(state, surface, areaMm, job, progress); });
}

PaperDestination &paperDestination()
{
    static DefaultPrinterDestination printer;
    return g_destination != nullptr ? *g_destination : printer;
}

void setPaperDestination(PaperDestination *destination)
{
    g_destination = destination;
}

} // namespace velmora
