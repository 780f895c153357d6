#include "cli/commands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstring>
#include <memory>

using namespace velmora::cli;

namespace {

QtMessageHandler g_qtHandler = nullptr;

// The tool reports through its Console only. What Qt itself says on the way
// (a platform plugin's notes, "XDG_RUNTIME_DIR not set" and the like) is no
// output of a command; only Qt's critical and fatal messages, which mean the
// tool cannot go on, still reach standard error.
void QuietQtMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        g_qtHandler(type, context, message);
}

const Command *findCommand(const char *name)
{
    for (const Command &command : kCommands) {
        if (std::strcmp(command.name, name) == 0)
            return &command;
    }
    return nullptr;
}

QString overview()
{
    QString text = QStringLiteral("Usage: velmora-cli COMMAND [options] ARGUMENTS\n\n"
                                  "The companion tool for Velmora tests (.QDB files).\n\nCommands:\n");
    for (const Command &command : kCommands)
        text += QStringLiteral("  %1 %2\n").arg(QString::fromLatin1(command.name), -8).arg(command.summary);
    text += QStringLiteral("\nRun velmora-cli COMMAND --help for the options of a command.\n"
                           "Run velmora-cli --version for the version of the tool.\n"
                           "Exit status: 0 success, 1 a problem with the input, 2 access refused.\n");
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    g_qtHandler = qInstallMessageHandler(QuietQtMessages);
    const Command *command = argc >= 2 ? findCommand(argv[1]) : nullptr;

    // Drawing pages needs fonts and so a GUI application, but never a
    // window: without a chosen platform, use the one that draws off screen.
    std::unique_ptr<QCoreApplication> app;
    if (command && command->drawsPages) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("velmora-cli"));

    Console console;
    const QStringList args = QCoreApplication::arguments();
    if (command)
        return command->run(args, console);

    const QString first = args.value(1);
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        console.out() << overview();
        return kExitOk;
    }
    if (first == QLatin1String("--version")) {
        console.out() << QStringLiteral("velmora-cli %1\n").arg(QStringLiteral(VELMORA_VERSION));
        return kExitOk;
    }
    if (first.isEmpty())
        return console.fail(overview());
    return console.fail(QStringLiteral("Unknown command \"%1\".\n\n").arg(first) + overview());
}
