#include "cli/access.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "database/testfile.h"

namespace velmora::cli {

int runInfo(const QStringList &args, Console &console)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Shows the header of a test, one \"field: value\" line each: name, author, creation date, test type, "
        "number of questions, whether proctors may set the number of questions and the set number, the proctor "
        "scoring option and the number of questions of the last random paper. No password is needed."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The test file (.QDB)."));
    if (auto done = parseCommandLine(parser, {}, args, console, QStringLiteral("info FILE"), 1, 1))
        return *done;

    AppState state;
    if (Status status = openTest(state, parser.positionalArguments().at(0), OpenMode::NoLock, console); !status)
        return console.fail(status);

    const TestHeader &header = state.recHeader;
    const QDate created = dateFromOleDate(header.dtCreated);
    QString type = QStringLiteral("unknown (%1)").arg(header.nTestType);
    if (header.nTestType == TYPE_MULTI)
        type = QStringLiteral("multi");
    else if (header.nTestType == TYPE_WRITEIN)
        type = QStringLiteral("writein");
    const bool fixed = (header.lngTestOptions & OPT_FIXEDNUM) != 0;

    QTextStream &out = console.out();
    out << "name: " << trimTrailing(header.strTestName) << '\n';
    out << "author: " << trimTrailing(header.strAuthorName) << '\n';
    out << "created: " << (created.isValid() ? created.toString(Qt::ISODate) : QStringLiteral("invalid")) << '\n';
    out << "type: " << type << '\n';
    out << "questions: " << header.nQuesCount << '\n';
    out << "proctor-sets-count: " << (fixed ? "no" : "yes") << '\n';
    out << "set-count: " << (fixed ? QString::number(header.nSetNumQues) : QStringLiteral("-")) << '\n';
    out << "proctor-scoring: " << ((header.lngTestOptions & OPT_PROCPRINT) ? "printer" : "screen") << '\n';
    out << "last-printed: " << header.nLastPrintNum << '\n';
    return kExitOk;
}

} // namespace velmora::cli
