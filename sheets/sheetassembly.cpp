#include "sheets/sheetassembly.h"

#include "papers/serial.h"
#include "sheets/sheetpayload.h"

namespace velmora {

namespace {

bool isKnownDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isKnownColumn(const QString &student, int column)
{
    return column < student.size() && isKnownDigit(student[column]);
}

// Two student numbers that may be the same, reading an unknown column as
// anything.
bool studentsFit(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && isKnownDigit(a[i]) && isKnownDigit(b[i]))
            return false;
    }
    return true;
}

QString mergeStudents(const QString &a, const QString &b)
{
    QString merged = a;
    for (qsizetype i = 0; i < merged.size() && i < b.size(); ++i) {
        if (!isKnownDigit(merged[i]) && isKnownDigit(b[i]))
            merged[i] = b[i];
    }
    return merged;
}

// The same page read again: every position read the same way. A position a
// grader has settled in either reading is left out of the comparison.
bool sameMarks(const PageReading &a, const PageReading &b)
{
    if (a.student != b.student || a.positions.size() != b.positions.size())
        return false;
    for (qsizetype i = 0; i < a.positions.size(); ++i) {
        const PositionReading &p = a.positions[i];
        const PositionReading &q = b.positions[i];
        if (p.position != q.position)
            return false;
        if (p.resolved || q.resolved)
            continue;
        if (p.status != q.status || (p.status == MarkStatus::Ok && p.value != q.value))
            return false;
    }
    return true;
}

} // namespace

QString unreadReasonOf(const PageReading &reading, const QString &identity, const TestHeader &header)
{
    if (!reading.unreadReason.isEmpty())
        return reading.unreadReason;
    if (!reading.payload)
        return QStringLiteral("The code of the answer sheet could not be read.");
    const SheetPayload &payload = *reading.payload;
    if (payload.test != identity)
        return QStringLiteral("The sheet belongs to another test.");
    if (payload.seed < 1 || payload.count < 1 || payload.count > header.nQuesCount)
        return QStringLiteral("The sheet's serial number %1 does not belong to this test.")
            .arg(serialText(payload.seed, payload.count));
    const int pages = (payload.count + kPositionsPerSheetPage - 1) / kPositionsPerSheetPage;
    if (payload.pages != pages || payload.page < 1 || payload.page > payload.pages)
        return QStringLiteral("Page %1 of %2 does not fit paper %3.")
            .arg(payload.page)
            .arg(payload.pages)
            .arg(serialText(payload.seed, payload.count));
    return {};
}

// Puts a page with the sheet it belongs to: first a sheet of the same serial
// and the same student number read, then one whose number fits where a
// column could not be read. A page already there with other marks means
// another sheet.
void addToSheets(QList<SheetCopy> &copies, const QList<PageReading> &readings, int index)
{
    const PageReading &reading = readings[index];
    const SheetPayload &payload = *reading.payload;
    for (const bool exact : {true, false}) {
        for (SheetCopy &copy : copies) {
            if (copy.seed != payload.seed || copy.count != payload.count || copy.pages != payload.pages ||
                copy.studentDigits != payload.studentDigits) {
                continue;
            }
            if (exact ? copy.student != reading.student : !studentsFit(copy.student, reading.student))
                continue;
            const auto it = copy.pageReading.constFind(payload.page);
            if (it == copy.pageReading.constEnd()) {
                copy.pageReading.insert(payload.page, index);
                copy.student = mergeStudents(copy.student, reading.student);
                return;
            }
            if (sameMarks(readings[*it], reading)) {
                ++copy.repeats[payload.page];
                return;
            }
        }
    }
    SheetCopy copy;
    copy.seed = payload.seed;
    copy.count = payload.count;
    copy.pages = payload.pages;
    copy.studentDigits = payload.studentDigits;
    copy.student = reading.student;
    copy.pageReading.insert(payload.page, index);
    copy.first = index;
    copies.append(copy);
}

QString timesRead(int times)
{
    return times == 2 ? QStringLiteral("twice") : QStringLiteral("%1 times").arg(times);
}

// The reasons of the student number: a column read clearly on no page.
QStringList studentReasons(const SheetCopy &copy, const QList<PageReading> &readings)
{
    QStringList reasons;
    QList<MarkStatus> worst(copy.studentDigits, MarkStatus::Blank);
    int unknown = 0;
    int blank = 0;
    for (int column = 0; column < copy.studentDigits; ++column) {
        if (isKnownColumn(copy.student, column))
            continue;
        ++unknown;
        for (const int index : copy.pageReading) {
            const MarkStatus status = readings[index].studentColumns.value(column, MarkStatus::Doubtful);
            if (status == MarkStatus::Multiple ||
                (status == MarkStatus::Doubtful && worst[column] == MarkStatus::Blank))
                worst[column] = status;
            else if (status == MarkStatus::Ok)
                worst[column] = MarkStatus::Doubtful; // said to be read, yet no digit came of it
        }
        if (worst[column] == MarkStatus::Blank)
            ++blank;
    }
    if (unknown == 0)
        return reasons;
    if (blank == copy.studentDigits)
        return {QStringLiteral("No student number marked")};
    for (int column = 0; column < copy.studentDigits; ++column) {
        if (isKnownColumn(copy.student, column))
            continue;
        switch (worst[column]) {
        case MarkStatus::Multiple:
            reasons << QStringLiteral("Student number column %1: more than one digit marked").arg(column + 1);
            break;
        case MarkStatus::Blank:
            reasons << QStringLiteral("Student number column %1 left blank").arg(column + 1);
            break;
        default:
            reasons << QStringLiteral("Student number column %1 unreadable").arg(column + 1);
            break;
        }
    }
    return reasons;
}

void listDuplicates(const QList<SheetCopy> &copies, const QList<PageReading> &readings, QList<GradedSheet> &sheets)
{
    for (qsizetype i = 0; i < copies.size(); ++i) {
        for (qsizetype j = 0; j < copies.size(); ++j) {
            if (i == j || copies[i].seed != copies[j].seed || copies[i].count != copies[j].count ||
                !studentsFit(copies[i].student, copies[j].student)) {
                continue;
            }
            const PageReading &other = readings[copies[j].first];
            const bool numbered = copies[i].studentDigits > 0 || !copies[i].student.isEmpty();
            const QString what = numbered ? QStringLiteral("Same student number and serial number")
                                          : QStringLiteral("Same serial number");
            sheets[i].review.prepend(QStringLiteral("%1 as %2 page %3").arg(what, other.source).arg(other.sourcePage));
            break;
        }
    }
}

} // namespace velmora
