#include "cli/access.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/pdffile.h"
#include "database/wholefile.h"
#include "database/freshread.h"
#include "papers/keyentries.h"
#include "papers/serial.h"
#include "sheets/scan/scanlayer.h"

#include <limits>

namespace velmora::cli {

int runSheets(const QStringList &args, Console &console)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Renders the answer sheets of papers into one PDF file, each sheet starting on a new page. A sheet has "
        "up to 100 questions a page and carries, in its code, the test and the serial number of its paper, so "
        "the scan command grades it from the test file alone. Needs the Administrator or Proctor password."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The test file (.QDB)."));
    parser.addPositionalArgument(QStringLiteral("SERIAL"),
                                 QStringLiteral("The serial number of a paper, e.g. 238-40; one or more."),
                                 QStringLiteral("SERIAL..."));
    const QCommandLineOption digits(QStringLiteral("student-digits"),
                                    QStringLiteral("Digits of the student number grid, 0 (none) to 10."),
                                    QStringLiteral("N"), QString::number(kDefaultStudentDigits));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The PDF file to write."), QStringLiteral("OUT.pdf"));
    const QCommandLineOption passwordStdin = passwordStdinOption();
    if (auto done = parseCommandLine(parser, {digits, output, passwordStdin}, args, console,
                                     QStringLiteral("sheets FILE SERIAL... [--student-digits N] -o OUT.pdf"), 2,
                                     std::numeric_limits<qsizetype>::max()))
        return *done;
    if (!parser.isSet(output))
        return console.fail(QStringLiteral("Name the PDF file to write with -o OUT.pdf."));
    int studentDigits = kDefaultStudentDigits;
    if (Status status = parseStudentDigits(parser.value(digits), studentDigits); !status)
        return console.fail(status);

    AppState state;
    const QStringList positional = parser.positionalArguments();
    if (int code = openWithAccess(state, positional.at(0), OpenMode::NoLock, Access::AdministratorOrProctor,
                                  parser.isSet(passwordStdin), console);
        code != kExitOk) {
        return code;
    }
    QList<Serial> papers;
    for (const QString &text : positional.mid(1)) {
        Serial paper;
        if (Status status = parseScoringSerial(state, text, paper.seed, paper.count); !status)
            return console.fail(status);
        papers.append(paper);
    }
    const auto write = [&] {
        return writeWholeFile(parser.value(output), [&](QIODevice &device) {
            return withScanLayer([&](const ScanLayer &scan) {
                return scan.renderSheetsToPdf(state, papers, studentDigits, false, device);
            });
        }, cannotWriteMessage);
    };
    if (Status status = readConsistently(state, write); !status) {
        return console.fail(status);
    }
    for (const Serial &paper : papers)
        console.out() << serialText(paper.seed, paper.count) << '\n';
    return kExitOk;
}

} // namespace velmora::cli
