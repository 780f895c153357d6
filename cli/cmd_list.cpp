#include "base/jsontext.h"
#include "cli/access.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "editor/questionbank.h"
#include "cli/textblock.h"
#include "database/testfile.h"

#include <QJsonArray>

namespace velmora::cli {

namespace {

QString truthName(bool truth)
{
    return truth ? QStringLiteral("True") : QStringLiteral("False");
}

QByteArray toJson(const exchange::Question &question)
{
    JsonObjectText object;
    object.add("number", question.number).add("kind", kindName(question.kind)).add("question", question.text);
    if (question.kind == QuestionKind::TrueFalse)
        object.add("answer", truthName(question.truth));
    else
        object.add("answer", question.answer);
    if (question.kind == QuestionKind::MultipleChoice)
        object.add("wrong", QJsonArray::fromStringList(question.wrong));
    if (!question.title.isEmpty())
        object.add("reference", question.title);
    return object.text();
}

void writeText(QTextStream &out, const exchange::Question &question)
{
    const QString indent = QStringLiteral("    ");
    out << "Question " << question.number << " (" << kindName(question.kind) << ")\n";
    out << "  Q: " << indented(question.text, indent) << '\n';
    if (question.kind == QuestionKind::TrueFalse)
        out << "  A: " << truthName(question.truth) << '\n';
    else
        out << "  A: " << indented(question.answer, indent) << '\n';
    for (const QString &wrong : question.wrong)
        out << "  ~: " << indented(wrong, indent) << '\n';
    if (!question.title.isEmpty())
        out << "  REF: " << indented(question.title, indent) << '\n';
    out << '\n';
}

} // namespace

int runList(const QStringList &args, Console &console)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Lists every stored question of a test: number, kind (multi, truefalse or writein), question text, "
        "answer, wrong answers and reference. A question whose record is damaged is left out with a line on "
        "standard error, and the exit status is then 1. Needs the Administrator password."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The test file (.QDB)."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
    const QCommandLineOption passwordStdin = passwordStdinOption();
    if (auto done =
            parseCommandLine(parser, {json, passwordStdin}, args, console, QStringLiteral("list FILE [--json]"), 1, 1))
        return *done;

    AppState state;
    QList<StoredQuestion> stored;
    int exitCode = kExitOk;
    if (int code = readQuestionBank(state, parser.positionalArguments().at(0), parser.isSet(passwordStdin), console,
                                    stored, &exitCode);
        code != kExitOk) {
        return code;
    }

    if (parser.isSet(json)) {
        QList<QByteArray> questions;
        for (const StoredQuestion &question : stored)
            questions.append(toJson(toGift(question)));
        console.out() << JsonObjectText()
                             .add("test", trimTrailing(state.recHeader.strTestName))
                             .addRaw("questions", jsonArrayText(questions))
                             .text()
                      << '\n';
        return exitCode;
    }
    for (const StoredQuestion &question : stored)
        writeText(console.out(), toGift(question));
    return exitCode;
}

} // namespace velmora::cli
