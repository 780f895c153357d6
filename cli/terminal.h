#pragma once

#include <QByteArray>

namespace velmora::cli {

// The few terminal operations that differ between platforms.

// Whether standard input is an interactive terminal.
bool StdinIsTerminal();

// Reads one line from standard input with the terminal's echo switched off
// (and restored afterwards). The line break is not part of line. Returns
// false at the end of input.
bool ReadLineWithoutEcho(QByteArray &line);

// Reads one line from standard input as it is. Returns false at the end of
// input.
bool ReadLine(QByteArray &line);

} // namespace velmora::cli
