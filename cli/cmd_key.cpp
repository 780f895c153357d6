#include "app/csvtext.h"
#include "cli/access.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/paperkey.h"
#include "editor/questionbank.h"
#include "cli/textblock.h"
#include "database/testfile.h"
#include "papers/serial.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace velmora::cli {

namespace {

QJsonObject toJson(const KeyEntry &entry)
{
    QJsonObject object{{QStringLiteral("position"), entry.position},
                       {QStringLiteral("number"), entry.number},
                       {QStringLiteral("kind"), kindName(entry.kind)}};
    if (entry.kind == gift::Kind::WriteIn)
        object.insert(QStringLiteral("answer"), entry.answer);
    else
        object.insert(QStringLiteral("letter"), entry.letter);
    if (!entry.reference.isEmpty())
        object.insert(QStringLiteral("reference"), entry.reference);
    return object;
}

void writeCsv(QTextStream &out, const QList<KeyEntry> &entries)
{
    out << "position,number,kind,letter,answer,reference\r\n";
    for (const KeyEntry &entry : entries) {
        out << entry.position << ',' << entry.number << ',' << kindName(entry.kind) << ',' << entry.letter << ','
            << csvField(entry.answer) << ',' << csvField(entry.reference) << "\r\n";
    }
}

void writeText(QTextStream &out, const QString &testName, const QString &serial, const QList<KeyEntry> &entries)
{
    out << testName << '\n' << serial << "\n\n";
    const QString indent(16, QLatin1Char(' '));
    for (const KeyEntry &entry : entries) {
        out << QStringLiteral("%1  Q%2  ").arg(entry.position, 4).arg(entry.number, -5);
        if (entry.kind == gift::Kind::WriteIn)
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
        QJsonArray questions;
        for (const KeyEntry &entry : entries)
            questions.append(toJson(entry));
        const QJsonObject object{{QStringLiteral("test"), testName},
                                 {QStringLiteral("serial"), serial},
                                 {QStringLiteral("questions"), questions}};
        console.out() << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
    } else if (parser.isSet(csv)) {
        writeCsv(console.out(), entries);
    } else {
        writeText(console.out(), testName, serial, entries);
    }
    return kExitOk;
}

} // namespace velmora::cli
