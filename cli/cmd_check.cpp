#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/filecheck.h"
#include "database/writejournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmora::cli {

int RunCheck(const QStringList &args, Console &console)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Checks the structure of a test file: the magic, the header, the index table and every record it "
        "references. Prints \"ok\" and exits with 0, or prints one line per problem and exits with 1. "
        "No password is needed."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The test file (.QDB)."));
    if (auto done = ParseCommandLine(parser, {}, args, console, QStringLiteral("check FILE"), 1, 1))
        return *done;

    const QString path = parser.positionalArguments().at(0);
    const QString shown = QDir::toNativeSeparators(path);
    // Only regular files: opening a pipe or a device could block.
    if (!QFileInfo(path).isFile())
        return console.fail(QStringLiteral("%1 is not a file.").arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return console.fail(QStringLiteral("Cannot open %1: %2").arg(shown, file.errorString()));

    QStringList problems;
    if (Status status = CheckTestFile(file, path, problems); !status)
        return console.fail(status);
    // The file as it lies may be half way through a change; what a check of it
    // finds can then be gone once the change is undone.
    if (QFileInfo::exists(WriteJournalPath(path))) {
        problems.prepend(QStringLiteral("journal: a change to the test was cut short; %1 holds the bytes it replaced, "
                                        "and opening the test puts them back")
                             .arg(QDir::toNativeSeparators(WriteJournalPath(path))));
    }
    if (problems.isEmpty()) {
        console.out() << "ok\n";
        return kExitOk;
    }
    for (const QString &problem : problems)
        console.out() << problem << '\n';
    return kExitInput;
}

} // namespace velmora::cli
