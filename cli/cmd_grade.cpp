#include "base/jsontext.h"
#include "cli/access.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/paperkey.h"
#include "database/questionkind.h"
#include "database/testfile.h"
#include "editor/questionbank.h"
#include "papers/serial.h"
#include "sheets/typedanswers.h"

namespace velmora::cli {

namespace {

QJsonValue letterOrNull(const QString &letter)
{
    return letter.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(letter);
}

// A letter question is graded; a write-in is not typed.
bool isGraded(const SheetAnswer &answer)
{
    return answer.kind != QuestionKind::WriteIn;
}

QByteArray toJson(const SheetAnswer &answer)
{
    JsonObjectText object;
    object.add("position", answer.position)
        .add("number", answer.number)
        .add("kind", kindName(answer.kind))
        .add("given", letterOrNull(answer.marked));
    if (isGraded(answer))
        object.add("correct", answer.correct).add("right", answer.right);
    return object.text();
}

void writeText(QTextStream &out, const GradedSheet &grade)
{
    out << "Score: " << grade.score << '/' << grade.outOf << "\n\n";
    out << "Position  Question  Given  Correct\n";
    for (const SheetAnswer &answer : grade.answers) {
        const QString given = answer.marked.isEmpty() ? QStringLiteral("-") : answer.marked;
        QString correct = QStringLiteral("(write-in)");
        if (isGraded(answer))
            correct = answer.correct + (answer.right ? QStringLiteral("  right") : QStringLiteral("  wrong"));
        out << QStringLiteral("%1  %2  %3  %4\n")
                   .arg(answer.position, 8)
                   .arg(answer.number, 8)
                   .arg(given, 5)
                   .arg(correct);
    }
}

} // namespace

int runGrade(const QStringList &args, Console &console)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Grades the answers given on a paper: prints the score of the letter questions (right/total) and, per "
        "paper position, the question number, the given and the correct letter, so that the results of "
        "different papers line up by question number. Needs the Administrator or Proctor password."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The test file (.QDB)."));
    parser.addPositionalArgument(QStringLiteral("SERIAL"),
                                 QStringLiteral("The serial number of the paper, e.g. 238-40."));
    parser.addPositionalArgument(QStringLiteral("ANSWERS"),
                                 QStringLiteral("One character per paper position: A-D for multiple choice, A (True) "
                                                "or B (False), - for a write-in or unanswered question."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
    const QCommandLineOption passwordStdin = passwordStdinOption();
    if (auto done = parseCommandLine(parser, {json, passwordStdin}, args, console,
                                     QStringLiteral("grade FILE SERIAL ANSWERS [--json]"), 3, 3))
        return *done;

    AppState state;
    const QStringList positional = parser.positionalArguments();
    qint16 seed = 0;
    qint16 count = 0;
    QList<KeyEntry> key;
    if (int code = openPaperKey(state, positional.at(0), positional.at(1), parser.isSet(passwordStdin), console, seed,
                                count, key);
        code != kExitOk) {
        return code;
    }
    GradedSheet grade;
    if (Status status = gradeAnswers(key, positional.at(2), grade); !status)
        return console.fail(status);

    if (parser.isSet(json)) {
        QList<QByteArray> positions;
        for (const SheetAnswer &answer : grade.answers)
            positions.append(toJson(answer));
        console.out() << JsonObjectText()
                             .add("test", trimTrailing(state.recHeader.strTestName))
                             .add("serial", serialText(seed, count))
                             .add("right", grade.score)
                             .add("total", grade.outOf)
                             .addRaw("positions", jsonArrayText(positions))
                             .text()
                      << '\n';
        return kExitOk;
    }
    writeText(console.out(), grade);
    return kExitOk;
}

} // namespace velmora::cli
