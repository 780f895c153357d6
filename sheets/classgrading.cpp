#include "sheets/classgrading.h"

#include <QSet>

namespace velmora {

void gradeWithClassList(ScanResults &results, const ClassList &list)
{
    QSet<QString> seen;
    for (GradedSheet &sheet : results.sheets) {
        if (sheet.student.isEmpty()) {
            sheet.review << QStringLiteral("No student number to look up in the class list");
            continue;
        }
        // An unreadable column is listed already; the number is looked up
        // once it is settled.
        if (sheet.student.contains(u'?'))
            continue;
        if (const ClassStudent *student = list.find(sheet.student)) {
            sheet.name = student->name;
            seen.insert(student->number);
        } else {
            sheet.review << QStringLiteral("Student number %1 is not on the class list").arg(sheet.student);
        }
    }
    QList<ClassStudent> absent;
    for (const ClassStudent &student : list.students) {
        if (!seen.contains(student.number))
            absent.append(student);
    }
    results.absent = absent;
}

} // namespace velmora
