#pragma once

#include "base/status.h"

#include <QString>

namespace velmora::cli {

// How the commands word a file they could not write (writeWholeFile's
// failure): "Cannot write PATH: REASON".
QString cannotWriteMessage(const QString &path, const QString &reason);

// Reads --student-digits: a number 0..10 (kStudentDigitsMessage otherwise).
Status parseStudentDigits(const QString &text, int &digits);

} // namespace velmora::cli
