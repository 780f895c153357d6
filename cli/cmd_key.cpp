#include "base/csvtext.h"
#include "base/jsontext.h"
#include "cli/access.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/paperkey.h"
#include "cli/textblock.h"
#include "database/questionkind.h"
#include "database/testfile.h"
#include "editor/questionbank.h"
#include "papers/serial.h"


namespace velmora::cli {

namespace {

QByteArray toJson(const KeyEntry &entry)
{
    JsonObjectText object;
    object.add("position", entry.position).add("number", entry.number).add("kind", kindName(entry.kind));
    if (entry.kind == QuestionKind::WriteIn)
        object.add("answer", entry.answer);
    else
        object.add("letter", entry.letter);
    if (!entry.reference.isEmpty())
        object.add("reference", entry.reference);
    return object.text();
}

void writeCsv(QTextStream &out, const QList<KeyEntry> &entries)
{
    out << csvRecord({QStringLiteral("position"), QStringLiteral("number"), QStringLiteral("kind"),
                      QStringLiteral("letter"), QStringLiteral("answer"), QStringLiteral("reference")});
    for (const KeyEntry &entry : entries) {
        out << csvRecord({QString::number(entry.position), QString::number(entry.number), kindName(entry.kind),
                          entry.letter, entry.answer, entry.reference});
    }
}

void writeText(QTextStream &out, const QString &testName, const QString &serial, const QList<KeyEntry> &entries)
{
    out << testName << '\n' << serial << "\n\n";
    const QString indent(16, QLatin1Char(' '));
    for (const KeyEntry &entry : entries) {
        out << QStringLiteral("%1  Q%2  ").arg(entry.position, 4).arg(entry.number, -5);
        if (entry.kind == QuestionKind::WriteIn)
            out << "ANS: " << indented(entry.answer, indent);
        else
            out << entry.letter;
        if (!entry.reference.isEmpty())
            out << '\n' << indent << "REF: " << indented(entry.reference, indent);
        out << '\n';
    }
}

} // namespace

int runKey(const QStringList &args, Console &console)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints the answer key of a paper from its serial number, as the Scoring command computes it: per paper "
        "position the question number and the correct letter (A-D; A = True, B = False), or the answer of a "
        "write-in question, with the reference where there is one. Needs the Administrator or Proctor password."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The test file (.QDB)."));
    parser.addPositionalArgument(QStringLiteral("SERIAL"),
                                 QStringLiteral("The serial number of the paper, e.g. 238-40."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("Print CSV, one row per paper position."));
    const QCommandLineOption passwordStdin = passwordStdinOption();
    if (auto done = parseCommandLine(parser, {json, csv, passwordStdin}, args, console,
                                     QStringLiteral("key FILE SERIAL [--json|--csv]"), 2, 2))
        return *done;
    if (parser.isSet(json) && parser.isSet(csv))
        return console.fail(QStringLiteral("Choose one of --json and --csv."));

    AppState state;
    const QStringList positional = parser.positionalArguments();
    qint16 seed = 0;
    qint16 count = 0;
    QList<KeyEntry> entries;
    if (int code = openPaperKey(state, positional.at(0), positional.at(1), parser.isSet(passwordStdin), console, seed,
                                count, entries);
        code != kExitOk) {
        return code;
    }

    const QString testName = trimTrailing(state.recHeader.strTestName);
    const QString serial = serialText(seed, count);
    if (parser.isSet(json)) {
        QList<QByteArray> questions;
        for (const KeyEntry &entry : entries)
            questions.append(toJson(entry));
        console.out() << JsonObjectText()
                             .add("test", testName)
                             .add("serial", serial)
                             .addRaw("questions", jsonArrayText(questions))
                             .text()
                      << '\n';
    } else if (parser.isSet(csv)) {
        writeCsv(console.out(), entries);
    } else {
        writeText(console.out(), testName, serial, entries);
    }
    return kExitOk;
}

} // namespace velmora::cli
