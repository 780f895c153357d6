#include "cli/commandline.h"

#include "base/counttext.h"

namespace velmora::cli {

namespace {

const QCommandLineOption *findOption(const QList<QCommandLineOption> &options, const QString &arg)
{
    QString name;
    if (arg.startsWith(QStringLiteral("--")))
        name = arg.mid(2);
    else if (arg.startsWith(QLatin1Char('-')))
        name = arg.mid(1);
    else
        return nullptr;
    name = name.section(QLatin1Char('='), 0, 0);
    for (const QCommandLineOption &option : options) {
        if (option.names().contains(name))
            return &option;
    }
    return nullptr;
}

// The options first, then "--" and every positional argument.
QStringList arrange(const QList<QCommandLineOption> &options, const QStringList &args)
{
    QStringList named;
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--")) {
            positional += args.mid(i + 1);
            break;
        }
        const QCommandLineOption *option = findOption(options, arg);
        if (!option) {
            positional.append(arg);
            continue;
        }
        named.append(arg);
        if (!option->valueName().isEmpty() && !arg.contains(QLatin1Char('=')) && i + 1 < args.size())
            named.append(args[++i]);
    }
    return named + QStringList{QStringLiteral("--")} + positional;
}

bool looksLikeLongOption(const QString &arg)
{
    return arg.size() > 2 && arg.startsWith(QStringLiteral("--")) && arg[2].isLetter();
}

} // namespace

std::optional<int> parseCommandLine(QCommandLineParser &parser, const QList<QCommandLineOption> &options,
                                    const QStringList &args, Console &console, const QString &usage,
                                    qsizetype minPositional, qsizetype maxPositional)
{
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    QList<QCommandLineOption> all = options;
    all.append(help);
    parser.addOptions(all);
    const QString usageLine = QStringLiteral("Usage: velmora-cli ") + usage;
    // The parser takes the first argument for the program's name: give it
    // the command's.
    const QStringList arranged = QStringList{args.value(1)} + arrange(all, args.mid(2));
    if (!parser.parse(arranged))
        return console.fail(parser.errorText() + QLatin1Char('\n') + usageLine);
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // Replace Qt's own usage line, which names the command as a program.
        const qsizetype firstBreak = text.indexOf(QLatin1Char('\n'));
        text = usageLine + (firstBreak < 0 ? QString() : text.mid(firstBreak));
        console.out() << text;
        console.out().flush();
        return kExitOk;
    }
    const QStringList positional = parser.positionalArguments();
    const qsizetype given = positional.size();
    if (given < minPositional || given > maxPositional) {
        for (const QString &arg : positional) {
            if (looksLikeLongOption(arg))
                return console.fail(QStringLiteral("Unknown option '%1'.\n%2").arg(arg, usageLine));
        }
        const QString expected = minPositional == maxPositional
                                     ? countText(minPositional, QStringLiteral("argument"))
                                     : QStringLiteral("%1 to %2 arguments").arg(minPositional).arg(maxPositional);
        return console.fail(QStringLiteral("Expected %1, got %2.\n%3").arg(expected).arg(given).arg(usageLine));
    }
    return std::nullopt;
}

QCommandLineOption passwordStdinOption()
{
    return QCommandLineOption(QStringLiteral("password-stdin"),
                              QStringLiteral("Read the password(s) one per line from standard input instead of "
                                             "asking on the terminal."));
}

} // namespace velmora::cli
