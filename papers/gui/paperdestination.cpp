#include "papers/gui/paperdestination.h"

#include "papers/layout.h"
#include "papers/render/paintersurface.h"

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

Status DefaultPrinterDestination::print(AppState &state, qint16 seed, qint16 count)
{
    return printOnDefaultPrinter(paperDocumentTitle(state), QStringLiteral("the test paper was not printed"),
                                 [&](Surface &surface, QSizeF) {
                                     return printPapers(state, surface, {Serial{seed, count}});
                                 });
}

Status PaperDestination::printSet(AppState &state, const QList<Serial> &papers, const Progress &progress)
{
    const auto total = int(papers.size());
    for (int i = 0; i < total; ++i) {
        if (Status printed = print(state, papers[i].seed, papers[i].count); !printed)
            return printed;
        if (progress && !progress(i + 1, total))
            return Status::error(kPrintingCancelled);
    }
    return Status::ok();
}

Status PaperDestination::printSetWithSheets(AppState &, const QList<Serial> &, int, const ClassSetSheets &,
                                            const Progress &)
{
    return Status::error(QStringLiteral("This destination cannot print answer sheets."));
}

Status DefaultPrinterDestination::printSet(AppState &state, const QList<Serial> &papers, const Progress &progress)
{
    return printOnDefaultPrinter(
        paperDocumentTitle(state), QStringLiteral("the class set was not printed"),
        [&](Surface &surface, QSizeF) { return printPapers(state, surface, papers, progress); });
}

Status DefaultPrinterDestination::printSetWithSheets(AppState &state, const QList<Serial> &papers, int studentDigits,
                                                     const ClassSetSheets &sheets, const Progress &progress)
{
    return printOnDefaultPrinter(paperDocumentTitle(state), QStringLiteral("the class set was not printed"),
                                 [&](Surface &surface, QSizeF areaMm) {
                                     return sheets.draw(state, surface, areaMm, papers, studentDigits, progress);
                                 });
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
