#include "sheets/returnedsheets.h"

#include "base/csvtext.h"
#include "database/questionkind.h"
#include "papers/serial.h"
#include "papers/surface.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace velmora {

namespace {

constexpr double kHeadingPoints = 11;
constexpr double kListPoints = 9;
constexpr double kColumnGap = 6;        // mm between columns of the position list
constexpr qsizetype kMaxNamePart = 100; // characters of a file name before its extension

// A serial number in the order of its seed, then its count.
std::pair<int, int> serialKey(const QString &serial)
{
    qint16 seed = 0;
    qint16 count = 0;
    if (!ParseSerial(serial, seed, count))
        return {std::numeric_limits<int>::max(), 0};
    return {seed, count};
}

// Student numbers by value, a longer one (leading zeros) after on a tie;
// sheets without a readable number after all others.
std::tuple<bool, qint64, qsizetype, QString> studentKey(const QString &student)
{
    if (!hasStudentNumber(student))
        return {true, 0, 0, QString()};
    return {false, student.toLongLong(), student.size(), student};
}

QString percentText(int score, int outOf)
{
    if (outOf <= 0)
        return {};
    return QString::number(std::round(1000.0 * score / outOf) / 10, 'f', 1);
}

QString markedText(const ReturnedMark &mark)
{
    if (mark.kind == QuestionKind::WriteIn) {
        if (mark.marked.isEmpty())
            return QStringLiteral("not judged");
        return QStringLiteral("judged %1").arg(mark.marked);
    }
    return mark.marked.isEmpty() ? QStringLiteral("no answer") : mark.marked;
}

} // namespace

QList<ReturnedMark> returnedMarks(const QList<SheetAnswer> &answers)
{
    QList<ReturnedMark> marks;
    marks.reserve(answers.size());
    for (const SheetAnswer &answer : answers) {
        const auto outcome = answer.review  ? ReturnedMark::Outcome::Review
                             : answer.right ? ReturnedMark::Outcome::Right
                                            : ReturnedMark::Outcome::Wrong;
        marks.append({answer.position, answer.number, answer.kind, outcome, answer.marked, answer.correct});
    }
    return marks;
}

ReturnedSheet returnedSheet(const GradedSheet &sheet)
{
    ReturnedSheet returned;
    returned.student = sheet.student;
    returned.name = sheet.name;
    returned.serial = sheet.serial;
    returned.score = sheet.score;
    returned.outOf = sheet.outOf;
    returned.marks = returnedMarks(sheet.answers);
    returned.readings = sheet.readings;
    return returned;
}

bool hasStudentNumber(const QString &student)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    return digits.match(student).hasMatch();
}

QList<ReturnedSheet> returnedSheets(const ScanResults &results, const ClassList *list)
{
    struct Entry
    {
        qsizetype listIndex; // place on the class list; past its end when not on it
        ReturnedSheet sheet;
    };
    QHash<QString, qsizetype> places;
    if (list) {
        for (qsizetype i = 0; i < list->students.size(); ++i)
            places.insert(list->students[i].number, i);
    }
    QList<Entry> entries;
    for (const GradedSheet &sheet : results.sheets) {
        const qsizetype place =
            hasStudentNumber(sheet.student) ? places.value(sheet.student, places.size()) : places.size();
        entries.append({place, returnedSheet(sheet)});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return std::tuple(a.listIndex, studentKey(a.sheet.student), serialKey(a.sheet.serial)) <
               std::tuple(b.listIndex, studentKey(b.sheet.student), serialKey(b.sheet.serial));
    });
    QList<ReturnedSheet> sheets;
    sheets.reserve(entries.size());
    for (Entry &entry : entries) {
        entry.sheet.fileName = returnedFileName(entry.sheet);
        sheets.append(std::move(entry.sheet));
    }
    makeFileNamesUnique(sheets);
    return sheets;
}

QString safeFileNamePart(const QString &text)
{
    QString safe = text.normalized(QString::NormalizationForm_C).simplified();
    for (QChar &c : safe) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"<>:\"/\\|?*").contains(c))
            c = u'_';
    }
    const auto trimmable = [](QChar c) { return c == u'.' || c == u' '; };
    while (!safe.isEmpty() && trimmable(safe.front()))
        safe.remove(0, 1);
    if (safe.size() > kMaxNamePart)
        safe.truncate(safe.at(kMaxNamePart - 1).isHighSurrogate() ? kMaxNamePart - 1 : kMaxNamePart);
    while (!safe.isEmpty() && trimmable(safe.back()))
        safe.chop(1);
    // Names Windows keeps for devices, with any extension.
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (safe.isEmpty() || device.match(safe).hasMatch())
        safe.prepend(u'_');
    return safe;
}

QString returnedFileName(const ReturnedSheet &sheet)
{
    QString name;
    if (!hasStudentNumber(sheet.student))
        name = sheet.serial;
    else if (!sheet.name.trimmed().isEmpty())
        name = sheet.name + u' ' + sheet.student;
    else
        name = sheet.student + u' ' + sheet.serial;
    return safeFileNamePart(name) + QStringLiteral(".pdf");
}

void makeFileNamesUnique(QList<ReturnedSheet> &sheets)
{
    const auto countNames = [&sheets] {
        QHash<QString, int> counts{{kAllReturnedSheetsFileName.toLower(), 1}};
        for (const ReturnedSheet &sheet : sheets)
            ++counts[sheet.fileName.toLower()];
        return counts;
    };
    const QString suffix = QStringLiteral(".pdf");
    const QHash<QString, int> counts = countNames();
    for (ReturnedSheet &sheet : sheets) {
        if (counts.value(sheet.fileName.toLower()) > 1 && !sheet.fileName.contains(safeFileNamePart(sheet.serial))) {
            sheet.fileName = safeFileNamePart(sheet.fileName.chopped(suffix.size()) + u' ' + sheet.serial) + suffix;
        }
    }
    QHash<QString, int> taken = countNames();
    QHash<QString, int> given;
    for (ReturnedSheet &sheet : sheets) {
        const QString key = sheet.fileName.toLower();
        if (taken.value(key) < 2 || ++given[key] == 1)
            continue;
        const QString stem = sheet.fileName.chopped(suffix.size());
        for (int n = given[key];; ++n) {
            const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
            if (!taken.contains(candidate.toLower())) {
                sheet.fileName = candidate;
                taken.insert(candidate.toLower(), 1);
                break;
            }
        }
    }
}

QString returnedHeading(const ReturnedSheet &sheet)
{
    QString who;
    if (!hasStudentNumber(sheet.student))
        who = QStringLiteral("Student number not read");
    else if (!sheet.name.trimmed().isEmpty())
        who = QStringLiteral("%1 (%2)").arg(sheet.name.trimmed(), sheet.student);
    else
        who = QStringLiteral("Student %1").arg(sheet.student);
    return QStringLiteral("%1   Paper %2   Score %3 of %4").arg(who, sheet.serial).arg(sheet.score).arg(sheet.outOf);
}

QStringList returnedPositionLines(const ReturnedSheet &sheet)
{
    QStringList lines;
    for (const ReturnedMark &mark : sheet.marks) {
        QString outcome;
        switch (mark.outcome) {
        case ReturnedMark::Outcome::Right:
            outcome = QStringLiteral("right");
            break;
        case ReturnedMark::Outcome::Wrong:
            outcome = QStringLiteral("wrong; the right answer is %1").arg(mark.correct);
            break;
        case ReturnedMark::Outcome::Review:
            outcome = QStringLiteral("still to review");
            break;
        }
        const QString marked =
            mark.outcome == ReturnedMark::Outcome::Review ? QString() : markedText(mark) + QStringLiteral(", ");
        lines << QStringLiteral("%1. Question %2: %3%4").arg(mark.position).arg(mark.number).arg(marked, outcome);
    }
    return lines;
}

double drawReturnedHeading(Surface &surface, const ReturnedSheet &sheet, double width)
{
    surface.setBold(true);
    surface.setFontSize(kHeadingPoints);
    const QString heading = returnedHeading(sheet);
    surface.setCurrentX(std::max(0.0, (width - surface.textWidth(heading)) / 2));
    surface.setCurrentY(0);
    surface.print(heading);
    const double height = surface.textHeight(heading) * 1.6;
    surface.setBold(false);
    return height;
}

void drawReturnedPositions(Surface &surface, const ReturnedSheet &sheet, double width, double height,
                           const std::function<void()> &newPage)
{
    const QStringList lines = returnedPositionLines(sheet);
    double top = drawReturnedHeading(surface, sheet, width);
    surface.setFontSize(kListPoints);
    double widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, surface.textWidth(line));
    const double lineHeight = surface.textHeight(QStringLiteral("0"));
    const double columnWidth = std::min(width, widest + kColumnGap);
    const int columns = std::max(1, int((width + kColumnGap) / columnWidth));
    double x = 0;
    double y = top;
    int column = 0;
    for (const QString &line : lines) {
        if (y + lineHeight > height) {
            if (++column == columns) {
                if (newPage)
                    newPage();
                else
                    surface.newPage();
                top = drawReturnedHeading(surface, sheet, width);
                surface.setFontSize(kListPoints);
                column = 0;
            }
            x = column * columnWidth;
            y = top;
        }
        surface.setCurrentX(x);
        surface.setCurrentY(y);
        surface.print(line);
        y += lineHeight;
    }
}

QByteArray gradesCsv(const QList<ReturnedSheet> &sheets)
{
    QString text = csvRecord({QStringLiteral("Student number"), QStringLiteral("Name"), QStringLiteral("Score"),
                              QStringLiteral("Out of"), QStringLiteral("Percent")});
    for (const ReturnedSheet &sheet : sheets) {
        text += csvRecord({sheet.student, sheet.name, QString::number(sheet.score), QString::number(sheet.outOf),
                           percentText(sheet.score, sheet.outOf)});
    }
    return text.toUtf8();
}

QByteArray gradesMoodleCsv(const QList<ReturnedSheet> &sheets)
{
    QString text = csvRecord({QStringLiteral("ID number"), QStringLiteral("Grade")});
    for (const ReturnedSheet &sheet : sheets) {
        if (hasStudentNumber(sheet.student))
            text += csvRecord({sheet.student, percentText(sheet.score, sheet.outOf)});
    }
    return text.toUtf8();
}

} // namespace velmora
