#pragma once

#include "cli/console.h"

#include <QStringList>

namespace velmora::cli {

// A command of the tool. Each receives the whole argument list (program,
// command, then its own arguments) and returns the exit status.
using CommandFunction = int (*)(const QStringList &args, Console &console);

struct Command
{
    const char *name;
    const char *summary;
    CommandFunction run;
    bool drawsPages; // needs fonts, and so a GUI application object
};

int RunInfo(const QStringList &args, Console &console);
int RunCheck(const QStringList &args, Console &console);
int RunList(const QStringList &args, Console &console);
int RunKey(const QStringList &args, Console &console);
int RunPaper(const QStringList &args, Console &console);
int RunGrade(const QStringList &args, Console &console);
int RunExport(const QStringList &args, Console &console);
int RunImport(const QStringList &args, Console &console);
int RunCreate(const QStringList &args, Console &console);

inline constexpr Command kCommands[] = {
    {"info", "Shows the header of a test (no password).", RunInfo, false},
    {"check", "Checks the structure of a test file (no password).", RunCheck, false},
    {"list", "Lists every stored question (Administrator).", RunList, false},
    {"key", "Prints the answer key of a paper from its serial number.", RunKey, false},
    {"paper", "Renders test papers to a PDF file.", RunPaper, true},
    {"grade", "Grades the answers given on a paper.", RunGrade, false},
    {"export", "Writes the questions of a test as GIFT text (Administrator).", RunExport, false},
    {"import", "Adds the questions of a GIFT file to a test (Administrator).", RunImport, false},
    {"create", "Creates a new, empty test.", RunCreate, false},
};

} // namespace velmora::cli
