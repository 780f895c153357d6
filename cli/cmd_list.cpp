#include "cli/access.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "editor/questionbank.h"
#include "cli/textblock.h"
#include "database/testfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace velmora::cli {

namespace {

QString truthName(bool truth)
{
    return truth ? QStringLiteral("True") : QStringLiteral("False");
}

QJsonObject toJson(const gift::Question &question)
{
    QJsonObject object{{QStringLiteral("number"), question.number},
                       {QStringLiteral("kind"), kindName(question.kind)},
                       {QStringLiteral("question"), question.text}};
    if (question.kind == gift::Kind::TrueFalse)
        object.insert(QStringLiteral("answer"), truthName(question.truth));
    else
        object.insert(QStringLiteral("answer"), question.answer);
    if (question.kind == gift::Kind::MultipleChoice)
        object.insert(QStringLiteral("wrong"), QJsonArray::fromStringList(question.wrong));
    if (!question.title.isEmpty())
        object.insert(QStringLiteral("reference"), question.title);
    return object;
}

void writeText(QTextStream &out, const gift::Question &question)
{
    const QString indent = QStringLiteral("    ");
    out << "Question " << question.number << " (" << kindName(question.kind) << ")\n";
    out << "  Q: " << indented(question.text, indent) << '\n';
    if (question.kind == gift::Kind::TrueFalse)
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
        QJsonArray questions;
        for (const StoredQuestion &question : stored)
            questions.append(toJson(toGift(question)));
        const QJsonObject object{{QStringLiteral("test"), trimTrailing(state.recHeader.strTestName)},
                                 {QStringLiteral("questions"), questions}};
        console.out() << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
        return exitCode;
    }
    for (const StoredQuestion &question : stored)
        writeText(console.out(), toGift(question));
    return exitCode;
}

} // namespace velmora::cli
