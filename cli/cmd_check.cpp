#include "cli/commandline.h"
#include "cli/commands.h"
#include "database/filecheck.h"

namespace velmora::cli {

int runCheck(const QStringList &args, Console &console)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Checks the structure of a test file: the magic, the header, the index table and every record it "
        "references. Prints \"ok\" and exits with 0, or prints one line per problem and exits with 1. "
        "No password is needed."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The test file (.QDB)."));
    if (auto done = parseCommandLine(parser, {}, args, console, QStringLiteral("check FILE"), 1, 1))
        return *done;

    QStringList problems;
    if (Status status = checkTestFileAt(parser.positionalArguments().at(0), problems); !status)
        return console.fail(status);
    if (problems.isEmpty()) {
        console.out() << "ok\n";
        return kExitOk;
    }
    for (const QString &problem : problems)
        console.out() << problem << '\n';
    return kExitInput;
}

} // namespace velmora::cli
