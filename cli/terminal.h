#pragma once

#include <QByteArray>

namespace velmora::cli {

// The few terminal operations that differ between platforms.

// Whether standard input is an interactive terminal.
bool stdinIsTerminal();

// Whether standard error is an interactive terminal.
bool stderrIsTerminal();

// Reads one line from standard input with the terminal's echo switched off
// (and restored afterwards). The line break is not part of line. Returns
// false at the end of input.
bool readLineWithoutEcho(QByteArray &line);

// Reads one line from standard input as it is. Returns false at the end of
// input.
bool readLine(QByteArray &line);

} // namespace velmora::cli
