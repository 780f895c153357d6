#pragma once

#include "base/status.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// The most digits a student number has: the columns of the student-number
// grid of an answer sheet, and what a sheet's code carries.
inline constexpr int kMaxClassNumberDigits = 10;

// One student of a class list.
struct ClassStudent
{
    QString number; // 1..10 digits, leading zeros kept; empty: no student
    QString name;
    QStringList fields; // the row's fields as they are, every column
    int line = 0;       // where the row starts in the file, 1-based
    bool operator==(const ClassStudent &) const = default;
};

// A class list: a CSV file with a header row, one student a row.
//
// The file is UTF-8 (with or without a byte order mark) when it is valid
// UTF-8, Windows-1252 otherwise. Fields are separated by commas or by
// semicolons, whichever the header row holds more of (commas on a tie), and
// may be quoted ("..." with quotes doubled, line breaks inside). Blank rows
// are skipped.
//
// The student number is the column whose header reads "number", "student
// number", "student no", "no", "id" or "student id"; the name the column
// whose header reads "name", "student name", "student" or "full name"
// (letter case, blanks, dots and underscores aside). When the header has
// not both, the first column is the number and the second the name. Further
// columns are kept as they are.
struct ClassList
{
    QStringList columns; // the header row
    int numberColumn = 0;
    int nameColumn = 1;
    QList<ClassStudent> students; // in the order of the file

    // The student of that number, or null.
    const ClassStudent *find(const QString &number) const;
};

// Reads a class list from its bytes. Refuses a row whose student number is
// empty, repeated, or not 1..10 digits (what a sheet can carry), a list
// without a name column or without students, naming the line; list is then
// left as it was.
Status parseClassList(const QByteArray &bytes, ClassList &list);

// parseClassList on the file at path; the messages name the file.
Status readClassList(const QString &path, ClassList &list);

} // namespace velmora
