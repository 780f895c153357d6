#include "base/counttext.h"
#include "base/numbertext.h"
#include "cli/access.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/pdffile.h"
#include "database/wholefile.h"
#include "database/freshread.h"
#include "database/setnumber.h"
#include "database/testfile.h"
#include "papers/classlist.h"
#include "papers/layout.h"
#include "papers/paperset.h"
#include "papers/render/pdfpaper.h"
#include "papers/serial.h"
#include "sheets/scan/scanlayer.h"

namespace velmora::cli {

namespace {

const QString kCountInvalid = QStringLiteral("The number of questions to print is invalid.");

} // namespace

int runPaper(const QStringList &args, Console &console)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Renders test papers into one PDF file with the layout of printed papers, each paper starting on a new "
        "page, and prints the serial number of each. With SERIAL the paper of that serial number is made again; "
        "with --count a new random paper of N questions, or with --copies K papers with K distinct fresh serial "
        "numbers. The Print Test rules apply: where the test fixes the number of questions for proctors, a "
        "proctor gets that number (--count may be left out); a number above the number of questions of the test "
        "is lowered to it. A random paper stores its number of questions as the test's last printed count, "
        "unless the test is read-only or open elsewhere. With --with-sheets each paper is followed by its answer "
        "sheet, so a class set prints ready to hand out. With --class-list one new paper is made for each student of "
        "the list, in its order, each paper and answer sheet carrying the student's name and number; the sheet's "
        "code then carries the number, so the sheet has no student-number grid. "
        "Needs the Administrator or Proctor password."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The test file (.QDB)."));
    parser.addPositionalArgument(QStringLiteral("SERIAL"),
                                 QStringLiteral("The serial number of a paper to make again, e.g. 238-40."),
                                 QStringLiteral("[SERIAL]"));
    const QCommandLineOption count(QStringLiteral("count"), QStringLiteral("Number of questions of a new paper."),
                                   QStringLiteral("N"));
    const QCommandLineOption copies(QStringLiteral("copies"),
                                    QStringLiteral("Number of new papers, each with its own serial number."),
                                    QStringLiteral("K"), QStringLiteral("1"));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The PDF file to write."), QStringLiteral("OUT.pdf"));
    const QCommandLineOption withSheets(QStringLiteral("with-sheets"),
                                        QStringLiteral("Put each paper's answer sheet right after the paper."));
    const QCommandLineOption digits(QStringLiteral("student-digits"),
                                    QStringLiteral("Digits of the student number grid of the answer sheets, 0 (none) "
                                                   "to 10."),
                                    QStringLiteral("N"), QString::number(kDefaultStudentDigits));
    const QCommandLineOption classList(
        QStringLiteral("class-list"),
        QStringLiteral("A class list (CSV with a header row: student number, name, further columns): one paper "
                       "per student, in list order, named."),
        QStringLiteral("LIST.csv"));
    const QCommandLineOption passwordStdin = passwordStdinOption();
    if (auto done = parseCommandLine(
            parser, {count, copies, output, withSheets, digits, classList, passwordStdin}, args, console,
            QStringLiteral("paper FILE (SERIAL | --count N) [--copies K | --class-list LIST.csv] "
                           "[--with-sheets [--student-digits N]] -o OUT.pdf"),
            1, 2))
        return *done;

    const QStringList positional = parser.positionalArguments();
    const bool reprint = positional.size() == 2;
    if (!parser.isSet(output))
        return console.fail(QStringLiteral("Name the PDF file to write with -o OUT.pdf."));
    if (reprint && parser.isSet(count))
        return console.fail(QStringLiteral("Give either a serial number or --count, not both."));
    bool copiesOk = false;
    const int copyCount = parser.value(copies).toInt(&copiesOk);
    if (!copiesOk || copyCount < 1 || copyCount > kFreshSeedRange)
        return console.fail(QStringLiteral("--copies takes a number from 1 to 10000."));
    if (reprint && copyCount != 1)
        return console.fail(QStringLiteral("--copies makes papers with fresh serial numbers; leave out SERIAL."));
    if (parser.isSet(digits) && !parser.isSet(withSheets))
        return console.fail(QStringLiteral("--student-digits sets the answer sheets; add --with-sheets."));
    ClassList students;
    if (parser.isSet(classList)) {
        if (reprint)
            return console.fail(QStringLiteral("--class-list makes papers with fresh serial numbers; leave out SERIAL."));
        if (parser.isSet(copies))
            return console.fail(QStringLiteral("--class-list makes one paper per student; leave out --copies."));
        if (parser.isSet(digits))
            return console.fail(QStringLiteral("The sheets of a class list carry the student number in their code "
                                               "and have no grid; leave out --student-digits."));
        if (Status status = readClassList(parser.value(classList), students); !status)
            return console.fail(status);
    }
    int studentDigits = kDefaultStudentDigits;
    if (Status status = parseStudentDigits(parser.value(digits), studentDigits); !status)
        return console.fail(status);

    AppState state;
    // A random paper stores its count in the test; a test that is read-only
    // or open elsewhere is printed without storing it, as Print Test does.
    const OpenMode mode = reprint ? OpenMode::NoLock : OpenMode::Lock;
    if (int code = openWithAccess(state, positional.at(0), mode, Access::AdministratorOrProctor,
                                  parser.isSet(passwordStdin), console);
        code != kExitOk) {
        return code;
    }
    if (state.recHeader.nQuesCount < 1)
        return console.fail(QStringLiteral("The test has no questions to print."));

    PaperSetRequest request;
    if (reprint) {
        qint16 seed = 0;
        qint16 paperCount = 0;
        if (!ParseSerial(positional.at(1), seed, paperCount))
            return console.fail(kInvalidSerialMessage);
        request.reprint = Serial{seed, paperCount};
    } else {
        // No number box to offer a count in: it is given, unless the test
        // fixes it for the user.
        const OfferedCount offered = offeredCount(state);
        if (offered.fixed) {
            if (Status status = checkFixedNumber(*offered.count); !status)
                return console.fail(status);
            qint16 asked = 0;
            if (parser.isSet(count) && (!toInt16(parser.value(count), asked) || asked != *offered.count)) {
                return console.fail(QStringLiteral("Proctors print %1 of this test; the number cannot be changed.")
                                        .arg(countText(*offered.count, QStringLiteral("question"))),
                                    kExitAccess);
            }
        } else if (!parser.isSet(count)) {
            return console.fail(QStringLiteral("Give the serial number of a paper or the number of questions with "
                                               "--count N."));
        } else if (!toInt16(parser.value(count), request.count)) {
            return console.fail(kCountInvalid);
        }
        request.copies = students.students.isEmpty() ? copyCount : int(students.students.size());
    }
    PaperSet set;
    if (Status status = resolvePaperSet(state, request, set); !status)
        return console.fail(status);
    if (set.lowered)
        console.error(kCountLoweredMessage);
    const QList<Serial> &papers = set.papers;
    const bool sheets = parser.isSet(withSheets);
    // Written again whole when another copy changed the test meanwhile.
    const auto write = [&] {
        return writeWholeFile(parser.value(output), [&](QIODevice &device) {
            if (!sheets && students.students.isEmpty())
                return renderPapersToPdf(state, papers, device);
            if (!sheets) {
                QList<Paper> named;
                if (Status made = makePapers(state, papers, named); !made)
                    return made;
                nameByClassList(named, students.students);
                return renderPapersToPdf(state, named, device);
            }
            return withScanLayer([&](const ScanLayer &scan) {
                return scan.renderSheetsToPdf(state, papers, studentDigits, true, device, defaultPaperPageLayout(),
                                              {}, students.students);
            });
        }, cannotWriteMessage);
    };
    if (Status status = readConsistently(state, write); !status) {
        return console.fail(status);
    }
    for (qsizetype i = 0; i < papers.size(); ++i) {
        console.out() << serialText(papers[i].seed, papers[i].count);
        // A class list's papers: the serial number, then whose paper it is.
        if (i < students.students.size())
            console.out() << ' ' << students.students[i].number << ' ' << students.students[i].name;
        console.out() << '\n';
    }

    // A random paper changes the last printed count, which reaches the file
    // when the test is closed.
    if (!reprint) {
        if (const QString notice = storeLastCount(state, set); !notice.isEmpty())
            console.error(notice);
        if (Status status = closeTestFile(state); !status) {
            return console.fail(QStringLiteral("The papers were written, but the last printed count could not be "
                                               "stored: ") +
                                status.message());
        }
    }
    return kExitOk;
}

} // namespace velmora::cli
