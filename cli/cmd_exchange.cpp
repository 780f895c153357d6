#include "cli/access.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "editor/questionbank.h"
#include "database/gift.h"
#include "database/testfile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <limits>

namespace velmora::cli {

namespace {

// The line a problem names ("line 12: ..."); problems of the whole file last.
int lineOf(const QString &problem)
{
    static const QRegularExpression line(QStringLiteral("^line (\\d+): "));
    const QRegularExpressionMatch match = line.match(problem);
    return match.hasMatch() ? match.captured(1).toInt() : std::numeric_limits<int>::max();
}

} // namespace

int runExport(const QStringList &args, Console &console)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes every question of a test as GIFT text in UTF-8: multiple choice as {=right ~wrong ~wrong ~wrong}, "
        "True-False as {T} or {F}, write-in as {=answer}; the reference becomes the question title. A question "
        "whose record is damaged is left out with a line on standard error, and the exit status is then 1. Needs "
        "the Administrator password."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The test file (.QDB)."));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The GIFT file to write."), QStringLiteral("OUT.gift"));
    const QCommandLineOption passwordStdin = passwordStdinOption();
    if (auto done = parseCommandLine(parser, {output, passwordStdin}, args, console,
                                     QStringLiteral("export FILE -o OUT.gift"), 1, 1))
        return *done;
    if (!parser.isSet(output))
        return console.fail(QStringLiteral("Name the GIFT file to write with -o OUT.gift."));

    AppState state;
    QList<StoredQuestion> stored;
    int exitCode = kExitOk;
    if (int code = readQuestionBank(state, parser.positionalArguments().at(0), parser.isSet(passwordStdin), console,
                                    stored, &exitCode);
        code != kExitOk) {
        return code;
    }
    QList<gift::Question> questions;
    for (const StoredQuestion &question : stored)
        questions.append(toGift(question));

    const QString outPath = parser.value(output);
    QSaveFile file(outPath);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(gift::write(questions, trimTrailing(state.recHeader.strTestName)).toUtf8()) < 0 || !file.commit()) {
        return console.fail(
            QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(outPath), file.errorString()));
    }
    console.out() << "Exported " << questions.size() << " questions.\n";
    return exitCode;
}

int runImport(const QStringList &args, Console &console)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Adds the questions of a GIFT file (UTF-8 or Windows-1252) to a test, as the question editor adds them: "
        "each takes the lowest free question number. A question that does not fit the test's type, has other "
        "than three wrong answers or fails the editor's checks is refused with its line; then nothing is "
        "added. Needs the Administrator password."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The test file (.QDB)."));
    parser.addPositionalArgument(QStringLiteral("IN.gift"), QStringLiteral("The GIFT file to read."));
    const QCommandLineOption passwordStdin = passwordStdinOption();
    if (auto done =
            parseCommandLine(parser, {passwordStdin}, args, console, QStringLiteral("import FILE IN.gift"), 2, 2))
        return *done;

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
    const gift::ParseResult parsed = gift::parse(gift::decodeSource(in.readAll()));
    in.close();
    QStringList problems = parsed.problems + checkImport(state, parsed.questions);
    std::stable_sort(problems.begin(), problems.end(),
                     [](const QString &a, const QString &b) { return lineOf(a) < lineOf(b); });
    if (!problems.isEmpty()) {
        problems.append(QStringLiteral("No question was imported."));
        return console.fail(problems.join(QLatin1Char('\n')));
    }
    if (parsed.questions.isEmpty())
        return console.fail(QStringLiteral("%1 holds no questions.").arg(QDir::toNativeSeparators(in.fileName())));
    for (const QString &note : parsed.notes)
        console.error(note);

    QList<qint16> numbers;
    if (Status status = importQuestions(state, parsed.questions, numbers); !status)
        return console.fail(status);
    QStringList shown;
    for (const qint16 number : numbers)
        shown.append(QString::number(number));
    console.out() << "Imported " << numbers.size() << " questions as numbers " << shown.join(QStringLiteral(", "))
                  << ".\n";
    return kExitOk;
}

} // namespace velmora::cli
