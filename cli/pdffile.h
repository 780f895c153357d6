#pragma once

#include "app/status.h"

#include <QString>
#include <functional>

class QIODevice;

namespace velmora::cli {

// Writes the PDF document that render draws into the file at path, whole or
// not at all: a failed render leaves the file as it was.
Status writePdfFile(const QString &path, const std::function<Status(QIODevice &)> &render);

// Reads --student-digits: a number 0..10 (kStudentDigitsMessage otherwise).
Status parseStudentDigits(const QString &text, int &digits);

} // namespace velmora::cli
