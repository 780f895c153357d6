#include "cli/access.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/pdffile.h"
#include "cli/terminal.h"
#include "database/wholefile.h"
#include "database/freshread.h"
#include "sheets/scan/scanlayer.h"
#include "sheets/classgrading.h"
#include "sheets/returnedsheets.h"
#include "sheets/sheetgrading.h"

#include <QDir>
#include <limits>
#include <map>

namespace velmora::cli {

namespace {

Status writeImage(const QString &path, const QImage &image)
{
    return writeWholeFile(
        path,
        [&](QIODevice &file) {
            if (image.save(&file, "PNG"))
                return Status::ok();
            return Status::error(cannotWriteMessage(path, file.errorString()));
        },
        cannotWriteMessage);
}

// One PNG per page of every sheet, named by the sheet's place in the
// results, its serial number and the page: 001_238-40_p1.png.
Status writeAnnotated(const ScanLayer &scan, const LayoutLookup &layouts, const ScanResults &results,
                      const QList<PageReading> &readings, const QString &folder)
{
    if (!QDir().mkpath(folder))
        return Status::error(QStringLiteral("Cannot make the folder %1").arg(QDir::toNativeSeparators(folder)));
    std::map<QString, ScanFile> files;
    for (qsizetype s = 0; s < results.sheets.size(); ++s) {
        const GradedSheet &sheet = results.sheets[s];
        for (const int index : sheet.readings) {
            const PageReading &reading = readings[index];
            auto file = files.find(reading.source);
            if (file == files.end())
                file = files.emplace(reading.source, scan.openScanFile(reading.source)).first;
            const std::optional<SheetPage> layout = layouts(*reading.payload);
            const ScanPage page = scan.scanFilePage(file->second, reading.sourcePage - 1);
            const QImage image =
                layout ? scan.annotateSheetPage(page.image, reading.frameToImage, *layout, sheet.answers) : QImage();
            if (image.isNull()) {
                return Status::error(
                    QStringLiteral("Cannot draw %1 page %2 again").arg(reading.source).arg(reading.sourcePage));
            }
            const QString name = QStringLiteral("%1_%2_p%3.png")
                                     .arg(s + 1, 3, 10, QLatin1Char('0'))
                                     .arg(sheet.serial)
                                     .arg(reading.payload->page);
            if (Status status = writeImage(QDir(folder).filePath(name), image); !status)
                return status;
        }
    }
    return Status::ok();
}

} // namespace

int runScan(const QStringList &args, Console &console)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Reads scanned answer sheets (PDF, PNG, JPEG or TIFF files, any number of pages each, in any order, "
        "upside down or not) and grades each paper against the answer key its serial number rebuilds. Prints per "
        "sheet the student number and the score, then everything listed for review (a position not clearly one "
        "answer or clearly blank, an unreadable student-number column, a missing or repeated page, two sheets "
        "of one student and paper), the pages that could not be read, and the item analysis. With --class-list each "
        "student number is looked up in the list: the results carry the names (a name field or column), a number "
        "not on the list is listed for review, and the students of the list without a sheet are listed as absent. "
        "With --return each sheet goes back to its student as a PDF of the scanned pages marked, the score and the "
        "list of positions, named \"NAME NUMBER.pdf\" by the class list, else \"NUMBER SERIAL.pdf\", or "
        "\"SERIAL.pdf\" without a student number read; the serial number is added when two files would have the "
        "same name; \"All graded sheets.pdf\" holds them all for printing, in class-list order (else by student "
        "number, then serial). --grades and --grades-moodle write the scores in that order. Exit status 0 when "
        "every page was read with nothing to review, 1 when something is listed for review or not read. "
        "Needs the Administrator or Proctor password."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The test file (.QDB)."));
    parser.addPositionalArgument(QStringLiteral("SCAN"), QStringLiteral("Scanned sheets: PDF or image files."),
                                 QStringLiteral("SCAN..."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("Write the students' results as CSV."),
                                 QStringLiteral("OUT.csv"));
    const QCommandLineOption items(QStringLiteral("items"), QStringLiteral("Write the item analysis as CSV."),
                                   QStringLiteral("OUT.csv"));
    const QCommandLineOption annotate(
        QStringLiteral("annotate"),
        QStringLiteral("Write a PNG of every sheet page with each position ringed: green right, red wrong, "
                       "orange for review."),
        QStringLiteral("DIR"));
    const QCommandLineOption classList(
        QStringLiteral("class-list"),
        QStringLiteral("A class list (CSV with a header row: student number, name, further columns) to name the "
                       "students by."),
        QStringLiteral("LIST.csv"));
    const QCommandLineOption returned(
        QStringLiteral("return"),
        QStringLiteral("Write a PDF per student of the scanned pages marked (green right, red wrong with the right "
                       "answer's bubble ringed green, orange for review), the score and the list of positions, and "
                       "one PDF of all of them for printing."),
        QStringLiteral("DIR"));
    const QCommandLineOption grades(
        QStringLiteral("grades"),
        QStringLiteral("Write the grades as CSV: student number, name, score, out of, percent."),
        QStringLiteral("OUT.csv"));
    const QCommandLineOption gradesMoodle(
        QStringLiteral("grades-moodle"),
        QStringLiteral("Write the grades as CSV for Moodle's grade import: \"ID number\" (map to the user field ID "
                       "number) and \"Grade\" (the percent; map to a grade item out of 100)."),
        QStringLiteral("OUT.csv"));
    const QCommandLineOption passwordStdin = passwordStdinOption();
    if (auto done = parseCommandLine(parser,
                                     {json, csv, items, annotate, classList, returned, grades, gradesMoodle,
                                      passwordStdin},
                                     args, console,
                                     QStringLiteral("scan FILE SCAN... [--json] [--csv OUT.csv] [--items OUT.csv] "
                                                    "[--annotate DIR] [--class-list LIST.csv] [--return DIR] "
                                                    "[--grades OUT.csv] [--grades-moodle OUT.csv]"),
                                     2, std::numeric_limits<qsizetype>::max()))
        return *done;

    ClassList students;
    if (parser.isSet(classList)) {
        if (Status status = readClassList(parser.value(classList), students); !status)
            return console.fail(status);
    }

    AppState state;
    const QStringList positional = parser.positionalArguments();
    if (int code = openWithAccess(state, positional.at(0), OpenMode::NoLock, Access::AdministratorOrProctor,
                                  parser.isSet(passwordStdin), console);
        code != kExitOk) {
        return code;
    }

    const ScanLayer *scan = nullptr;
    if (Status loaded = loadScanLayer(scan); !loaded)
        return console.fail(loaded);
    Progress progress;
    if (stderrIsTerminal()) {
        progress = [&console](int done, int total) {
            console.prompt(QStringLiteral("\rReading page %1 of %2").arg(done).arg(total));
            return true;
        };
    }
    // The test is read once; reading, grading and annotating the sheets draw
    // their papers from what was read.
    auto source = std::make_shared<PaperSource>();
    if (Status status = readConsistently(state, [&] { return readPaperSource(state, *source); }); !status)
        return console.fail(status);
    const ScanLayouts layouts = scanLayouts(std::shared_ptr<const PaperSource>(source));
    const QList<PageReading> readings = scan->readScans(positional.mid(1), layouts, progress);
    if (progress)
        console.prompt(QStringLiteral("\n"));

    ScanResults results = gradeReadings(*source, readings);
    if (parser.isSet(classList))
        gradeWithClassList(results, students);
    if (parser.isSet(csv)) {
        if (Status status = writeWholeFile(parser.value(csv), sheetsCsv(results.sheets, results.unread, results.absent),
                                           cannotWriteMessage);
            !status)
            return console.fail(status);
    }
    if (parser.isSet(items)) {
        if (Status status = writeWholeFile(parser.value(items), itemsCsv(results.items), cannotWriteMessage); !status)
            return console.fail(status);
    }
    if (parser.isSet(annotate)) {
        if (Status status = writeAnnotated(*scan, layouts.layouts, results, readings, parser.value(annotate)); !status)
            return console.fail(status);
    }
    if (parser.isSet(returned) || parser.isSet(grades) || parser.isSet(gradesMoodle)) {
        const QList<ReturnedSheet> back =
            returnedSheets(results, parser.isSet(classList) ? &students : nullptr);
        if (parser.isSet(grades)) {
            if (Status status = writeWholeFile(parser.value(grades), gradesCsv(back), cannotWriteMessage); !status)
                return console.fail(status);
        }
        if (parser.isSet(gradesMoodle)) {
            if (Status status = writeWholeFile(parser.value(gradesMoodle), gradesMoodleCsv(back), cannotWriteMessage);
                !status)
                return console.fail(status);
        }
        if (parser.isSet(returned)) {
            if (Status status = scan->writeReturnedSheets(parser.value(returned), back, readings, layouts.layouts,
                                                          results.testName, cannotWriteMessage);
                !status)
                return console.fail(status);
        }
    }
    if (parser.isSet(json))
        console.out() << resultsJson(results) << '\n';
    else
        console.out() << resultsTable(results);
    return results.needsReview() ? kExitInput : kExitOk;
}

} // namespace velmora::cli
