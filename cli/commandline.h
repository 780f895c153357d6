#pragma once

#include "cli/console.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QStringList>
#include <optional>

namespace velmora::cli {

// Adds options and --help to parser, parses args (the program name, the
// command name and its arguments) and checks that the number of positional
// arguments lies in minPositional..maxPositional. An argument that names no
// option of the command is positional even when it starts with a dash, so
// answers such as "-AB-" and serial numbers need no "--" before them.
// Returns the exit code when the command is done already (help shown, or an
// error reported), nothing when it should go on. usage is the synopsis shown
// after "Usage: velmora-cli ", e.g. "key FILE SERIAL [--json|--csv]".
std::optional<int> parseCommandLine(QCommandLineParser &parser, const QList<QCommandLineOption> &options,
                                    const QStringList &args, Console &console, const QString &usage,
                                    qsizetype minPositional, qsizetype maxPositional);

// --password-stdin: read the passwords one per line from standard input.
QCommandLineOption passwordStdinOption();

} // namespace velmora::cli
