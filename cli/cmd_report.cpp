#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/pdffile.h"
#include "database/wholefile.h"
#include "sheets/gradereport.h"
#include "sheets/render/reportpdf.h"

#include <QDir>
#include <QFile>
#include <limits>

namespace velmora::cli {

int runReport(const QStringList &args, Console &console)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Reports on graded sheets from the JSON results of velmora-cli scan --json: number of sheets, mean, "
        "median, standard deviation, lowest and highest score, reliability (KR-20) and the standard error of "
        "measurement; per question difficulty, discrimination (upper and lower 27 %), point-biserial "
        "correlation, the answers the upper and the lower group gave, and the questions to look at with the "
        "reason. Several results files (scanners, rooms, days) of one test make one report; a sheet of the "
        "same serial and student number in two files is counted once and named. Needs no password."));
    parser.addPositionalArgument(QStringLiteral("RESULTS"),
                                 QStringLiteral("Results of velmora-cli scan --json, one or more files."),
                                 QStringLiteral("RESULTS.json..."));
    const QCommandLineOption pdf(QStringLiteral("pdf"),
                                 QStringLiteral("Write the report as a PDF file: the summary, a score histogram, "
                                                "difficulty against discrimination, the questions to look at and "
                                                "the item table."),
                                 QStringLiteral("OUT.pdf"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
    if (auto done = parseCommandLine(parser, {pdf, json}, args, console,
                                     QStringLiteral("report RESULTS.json... [--pdf OUT.pdf] [--json]"), 1,
                                     std::numeric_limits<qsizetype>::max()))
        return *done;

    QList<ResultsFile> files;
    for (const QString &path : parser.positionalArguments()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return console.fail(
                QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        files.append({QDir::toNativeSeparators(path), file.readAll()});
    }
    GradeReport report;
    if (Status merged = mergeResults(files, report); !merged)
        return console.fail(merged);

    if (parser.isSet(pdf)) {
        const QString path = parser.value(pdf);
        const Status written = writeWholeFile(
            path, [&](QIODevice &device) { return writeGradeReportPdf(report, device); }, cannotWriteMessage);
        if (!written)
            return console.fail(written);
    }
    if (parser.isSet(json))
        console.out() << reportJson(report) << '\n';
    else
        console.out() << reportText(report);
    return kExitOk;
}

} // namespace velmora::cli
