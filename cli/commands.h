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

int runInfo(const QStringList &args, Console &console);
int runCheck(const QStringList &args, Console &console);
int runList(const QStringList &args, Console &console);
int runKey(const QStringList &args, Console &console);
int runPaper(const QStringList &args, Console &console);
int runSheets(const QStringList &args, Console &console);
int runGrade(const QStringList &args, Console &console);
int runScan(const QStringList &args, Console &console);
int runReport(const QStringList &args, Console &console);
int runExport(const QStringList &args, Console &console);
int runImport(const QStringList &args, Console &console);
int runCreate(const QStringList &args, Console &console);

inline constexpr Command kCommands[] = {
    {"info", "Shows the header of a test (no password).", runInfo, false},
    {"check", "Checks the structure of a test file (no password).", runCheck, false},
    {"list", "Lists every stored question (Administrator).", runList, false},
    {"key", "Prints the answer key of a paper from its serial number.", runKey, false},
    {"paper", "Renders test papers to a PDF file.", runPaper, true},
    {"sheets", "Renders the answer sheets of papers to a PDF file.", runSheets, true},
    {"grade", "Grades the answers given on a paper.", runGrade, false},
    {"scan", "Grades scanned answer sheets.", runScan, true},
    {"report", "Reports on graded sheets: statistics, charts and questions to look at.", runReport, true},
    {"export", "Writes the questions of a test as GIFT, Moodle XML or Aiken (Administrator).", runExport, false},
    {"import", "Adds the questions of a GIFT, Moodle XML or Aiken file to a test (Administrator).", runImport, false},
    {"create", "Creates a new, empty test.", runCreate, false},
};

} // namespace velmora::cli
