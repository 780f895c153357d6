#include "base/counttext.h"
#include "cli/access.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/pdffile.h"
#include "database/testfile.h"
#include "database/wholefile.h"
#include "editor/exchange.h"
#include "editor/questionbank.h"

#include <QDir>
#include <QFile>

namespace velmora::cli {

namespace {

QCommandLineOption formatOption()
{
    return QCommandLineOption(QStringLiteral("format"),
                              QStringLiteral("The format: gift, moodle (Moodle XML) or aiken. Guessed from the file "
                                             "name when left out."),
                              QStringLiteral("gift|moodle|aiken"));
}

// The format named by --format; nothing (with the message shown) when the
// name is unknown, guessed (from name and contents) when none is given.
std::optional<ExchangeFormat> chosenFormat(const QCommandLineParser &parser, const QCommandLineOption &option,
                                           const QString &fileName, const QByteArray &contents, Console &console)
{
    if (!parser.isSet(option))
        return guessFormat(fileName, contents);
    const std::optional<ExchangeFormat> format = formatFromName(parser.value(option));
    if (!format)
        console.error(QStringLiteral("Unknown format %1; use gift, moodle or aiken.").arg(parser.value(option)));
    return format;
}

} // namespace

int runExport(const QStringList &args, Console &console)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes every question of a test to a file in UTF-8, as GIFT, Moodle XML or Aiken. The format is "
        "--format, or else guessed from the name of OUT: .xml is Moodle XML, any other name GIFT (Aiken only with "
        "--format aiken). GIFT writes multiple choice as {=right ~wrong ~wrong ~wrong}, True-False as {T} or {F}, "
        "write-in as {=answer} ({answer} when the answer holds \"->\", which Moodle would otherwise read as "
        "matching); Moodle XML writes them as multichoice, truefalse and shortanswer questions; in both the "
        "reference becomes the question's title or name, and in Moodle XML a question without one is named by "
        "the start of its text, cut at a word. Aiken holds multiple choice only, with each text on one line "
        "(line breaks as blanks), the right answer as choice A and no references: a test with other questions "
        "is refused, naming them, unless --skip-unfit is given, which writes the others and names those left "
        "out; when no question fits, nothing is written and the exit status is 1. A question whose record is "
        "damaged is left out with a line on standard error, and the exit status is then 1. Needs the "
        "Administrator password."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The test file (.QDB)."));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The file to write."), QStringLiteral("OUT"));
    const QCommandLineOption format = formatOption();
    const QCommandLineOption skipUnfit(QStringLiteral("skip-unfit"),
                                       QStringLiteral("Write the questions the format can hold and name the others, "
                                                      "instead of writing nothing."));
    const QCommandLineOption passwordStdin = passwordStdinOption();
    if (auto done =
            parseCommandLine(parser, {output, format, skipUnfit, passwordStdin}, args, console,
                             QStringLiteral("export FILE -o OUT [--format gift|moodle|aiken] [--skip-unfit]"), 1, 1))
        return *done;
    if (!parser.isSet(output))
        return console.fail(QStringLiteral("Name the file to write with -o OUT."));
    const QString outPath = parser.value(output);
    const std::optional<ExchangeFormat> chosen = chosenFormat(parser, format, outPath, {}, console);
    if (!chosen)
        return kExitInput;

    AppState state;
    QList<StoredQuestion> stored;
    int exitCode = kExitOk;
    if (int code = readQuestionBank(state, parser.positionalArguments().at(0), parser.isSet(passwordStdin), console,
                                    stored, &exitCode);
        code != kExitOk) {
        return code;
    }
    QList<exchange::Question> questions;
    for (const StoredQuestion &question : stored)
        questions.append(toGift(question));

    const WrittenQuestions written = writeQuestions(questions, *chosen, trimTrailing(state.recHeader.strTestName));
    if (const QString nothing = nothingFitsMessage(written, *chosen); !nothing.isEmpty())
        return console.fail(written.leftOut.join(QLatin1Char('\n')) + QLatin1Char('\n') + nothing);
    if (!written.leftOut.isEmpty() && !parser.isSet(skipUnfit)) {
        return console.fail(written.leftOut.join(QLatin1Char('\n')) +
                            QStringLiteral("\nNothing was written; --skip-unfit writes the other questions."));
    }
    if (Status status = writeWholeFile(outPath, written.contents, cannotWriteMessage); !status)
        return console.fail(status);
    for (const QString &line : written.leftOut)
        console.error(line);
    console.out() << "Exported " << countText(written.count, QStringLiteral("question")) << ".\n";
    return exitCode;
}

int runImport(const QStringList &args, Console &console)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Adds the questions of a GIFT, Moodle XML or Aiken file to a test, as the question editor adds them: each "
        "takes the lowest free question number. The format is --format, or else guessed: .gift is GIFT, .xml is "
        "Moodle XML, and any other file (.txt above all) is Aiken when it looks like Aiken (choice lines \"A. \" "
        "and an \"ANSWER: \" line), otherwise GIFT. GIFT and Aiken files are read as UTF-8 or Windows-1252, "
        "Moodle XML as its declaration says. Texts marked as HTML (GIFT's [html] and [moodle], Moodle XML's "
        "format=\"html\") become plain text: a table one line per row, an image \"[image: NAME]\", a "
        "superscript or subscript as \u00b9 \u00b2 \u00b3 or with ^ and _ (10^(-3), x_(n+1)); Markdown "
        "([markdown], format=\"markdown\") loses its emphasis marks. GIFT's format markers count on every "
        "answer as on the question text. Notes on standard error name the questions so rewritten and what was "
        "not kept (feedback, images). A question that the format's reader refuses (an essay, numerical or matching question, "
        "other than three wrong answers...), that does not fit the test's type or that fails the editor's "
        "checks is named with its line; then nothing is added, unless --skip-unfit is given, which adds the "
        "questions that fit and names those left out. Needs the Administrator password."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The test file (.QDB)."));
    parser.addPositionalArgument(QStringLiteral("IN"), QStringLiteral("The file to read."));
    const QCommandLineOption format = formatOption();
    const QCommandLineOption skipUnfit(QStringLiteral("skip-unfit"),
                                       QStringLiteral("Add the questions that fit and name those left out, instead "
                                                      "of adding nothing."));
    const QCommandLineOption passwordStdin = passwordStdinOption();
    if (auto done =
            parseCommandLine(parser, {format, skipUnfit, passwordStdin}, args, console,
                             QStringLiteral("import FILE IN [--format gift|moodle|aiken] [--skip-unfit]"), 2, 2))
        return *done;
    if (parser.isSet(format) && !chosenFormat(parser, format, {}, {}, console))
        return kExitInput;

    const QStringList positional = parser.positionalArguments();
    AppState state;
    // The test is locked before it is loaded, so that what is added builds on
    // what no one else is changing.
    if (int code = openWithAccess(state, positional.at(0), OpenMode::LockForChange, Access::Administrator,
                                  parser.isSet(passwordStdin), console);
        code != kExitOk) {
        return code;
    }
    QFile in(positional.at(1));
    if (!in.open(QIODevice::ReadOnly)) {
        return console.fail(
            QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(in.fileName()), in.errorString()));
    }
    const QByteArray contents = in.readAll();
    in.close();
    const ExchangeFormat chosen = *chosenFormat(parser, format, in.fileName(), contents, console);
    const ImportPlan plan = planImport(state, parseQuestions(contents, chosen));
    const bool skipping = parser.isSet(skipUnfit);
    if (!plan.blocking.isEmpty() || (!plan.leftOut.isEmpty() && !skipping)) {
        QStringList problems = skipping ? plan.blocking : plan.leftOut + plan.blocking;
        problems.append(QStringLiteral("No question was imported."));
        return console.fail(problems.join(QLatin1Char('\n')));
    }
    if (plan.fit.isEmpty()) {
        if (!plan.leftOut.isEmpty()) {
            return console.fail(
                plan.leftOut.join(QLatin1Char('\n')) +
                QStringLiteral("\nNo question of %1 fits the test.").arg(QDir::toNativeSeparators(in.fileName())));
        }
        return console.fail(QStringLiteral("%1 holds no questions.").arg(QDir::toNativeSeparators(in.fileName())));
    }
    for (const QString &note : plan.notes)
        console.error(note);

    QList<qint16> numbers;
    if (Status status = importQuestions(state, plan.fit, numbers); !status)
        return console.fail(status);
    console.out() << importedText(numbers) << '\n';
    if (!plan.leftOut.isEmpty())
        console.error(QStringLiteral("Left out %1:\n").arg(countText(plan.leftOut.size(), QStringLiteral("question"))) +
                      plan.leftOut.join(QLatin1Char('\n')));
    return kExitOk;
}

} // namespace velmora::cli
