#include "sheets/sheetgrading.h"

#include "app/csvtext.h"
#include "app/jsontext.h"
#include "database/testfile.h"
#include "papers/keyentries.h"
#include "papers/paper.h"
#include "papers/serial.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

namespace velmora {

namespace {

using SerialKey = std::pair<qint16, qint16>; // seed, count

// The pages read of one filled-in sheet: which reading stands for each page,
// and how many more times an identical page was read.
struct SheetCopy
{
    qint16 seed = 0;
    qint16 count = 0;
    int pages = 1;
    int studentDigits = 0;
    QString student;            // a digit read on any page fills its column
    QMap<int, int> pageReading; // page -> index of its reading
    QMap<int, int> repeats;     // page -> further readings of the same marks
    int first = 0;              // index of its first reading
};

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

// Why a page cannot be graded as a sheet of the loaded test; empty when it can.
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

const PositionReading *findPosition(const PageReading &reading, int position)
{
    for (const PositionReading &candidate : reading.positions) {
        if (candidate.position == position)
            return &candidate;
    }
    return nullptr;
}

// One position graded; the reason it is listed for review, if it is.
SheetAnswer gradePosition(const KeyEntry &entry, const PageReading &reading, int index, QString &reason)
{
    SheetAnswer answer;
    answer.position = entry.position;
    answer.number = entry.number;
    answer.kind = entry.kind;
    answer.correct = entry.kind == gift::Kind::WriteIn ? entry.answer : entry.letter;
    answer.reading = index;
    const QString where = QStringLiteral("Position %1 (question %2): ").arg(entry.position).arg(entry.number);
    const PositionReading *read = findPosition(reading, entry.position);
    if (read && read->status == MarkStatus::Ok && answerLetter(entry.kind, read->value).isEmpty())
        read = nullptr;
    if (!read) {
        answer.status = MarkStatus::Doubtful;
        answer.review = true;
        reason = where + QStringLiteral("not read");
        return answer;
    }
    answer.status = read->status;
    if (read->status == MarkStatus::Ok)
        answer.marked = answerLetter(entry.kind, read->value);
    answer.review = !read->resolved && (read->status == MarkStatus::Multiple || read->status == MarkStatus::Doubtful);
    if (answer.review) {
        if (read->status == MarkStatus::Doubtful)
            reason = where + QStringLiteral("a faint mark, doubtful");
        else if (entry.kind == gift::Kind::WriteIn)
            reason = where + QStringLiteral("both right and wrong marked");
        else
            reason = where + QStringLiteral("more than one answer marked");
    }
    if (read->status == MarkStatus::Ok)
        answer.right = isRightAnswer(entry, answer.marked);
    return answer;
}

GradedSheet gradeCopy(const SheetCopy &copy, const QList<PageReading> &readings, const QList<KeyEntry> &key)
{
    GradedSheet sheet;
    sheet.source = readings[copy.first].source;
    sheet.sourcePage = readings[copy.first].sourcePage;
    sheet.serial = serialText(copy.seed, copy.count);
    sheet.student = copy.student;
    sheet.outOf = copy.count;
    sheet.readings = copy.pageReading.values();
    for (int page = 1; page <= copy.pages; ++page) {
        if (!copy.pageReading.contains(page))
            sheet.review << QStringLiteral("Page %1 of %2 missing").arg(page).arg(copy.pages);
        else if (copy.repeats.contains(page))
            sheet.review << QStringLiteral("Page %1 of %2 read %3")
                                .arg(page)
                                .arg(copy.pages)
                                .arg(timesRead(copy.repeats.value(page) + 1));
    }
    sheet.review << studentReasons(copy, readings);
    for (const KeyEntry &entry : key) {
        const int page = (entry.position - 1) / kPositionsPerSheetPage + 1;
        const auto it = copy.pageReading.constFind(page);
        if (it == copy.pageReading.constEnd())
            continue;
        QString reason;
        const SheetAnswer answer = gradePosition(entry, readings[*it], *it, reason);
        if (!reason.isEmpty())
            sheet.review << reason;
        if (answer.right)
            ++sheet.score;
        sheet.answers.append(answer);
    }
    return sheet;
}

// Two sheets of one paper that may be the same student's are both listed,
// each naming the other.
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

double rounded(double value)
{
    return std::round(value * 10000) / 10000;
}

QString numberText(double value)
{
    return QString::number(rounded(value));
}

QByteArray answerJson(const SheetAnswer &answer)
{
    return JsonObjectText()
        .add("position", answer.position)
        .add("number", answer.number)
        .add("marked", answer.marked)
        .add("correct", answer.correct)
        .add("status", statusName(answer.status))
        .text();
}

QByteArray sheetJson(const GradedSheet &sheet, bool named)
{
    QList<QByteArray> answers;
    for (const SheetAnswer &answer : sheet.answers)
        answers << answerJson(answer);
    QList<QByteArray> review;
    for (const QString &reason : sheet.review)
        review << jsonValueText(reason);
    JsonObjectText object;
    object.add("source", sheet.source).add("page", sheet.sourcePage).add("serial", sheet.serial).add("student", sheet.student);
    if (named)
        object.add("name", sheet.name);
    return object.add("score", sheet.score)
        .add("out_of", sheet.outOf)
        .addRaw("answers", jsonArrayText(answers))
        .addRaw("review", jsonArrayText(review))
        .text();
}

QStringList choiceNames(gift::Kind kind)
{
    if (kind == gift::Kind::WriteIn)
        return {QStringLiteral("right"), QStringLiteral("wrong")};
    return {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
}

QByteArray itemJson(const ItemStats &item)
{
    JsonObjectText choices;
    for (const QString &name : choiceNames(item.kind))
        choices.add(name.toLatin1().constData(), item.choices.value(name));
    return JsonObjectText()
        .add("number", item.number)
        .add("answered", item.answered)
        .add("right", item.right)
        .add("difficulty", rounded(item.difficulty))
        .add("discrimination", rounded(item.discrimination))
        .addRaw("choices", choices.text())
        .text();
}

QString studentText(const QString &student)
{
    return student.isEmpty() ? QStringLiteral("-") : student;
}

} // namespace

bool ScanResults::needsReview() const
{
    if (!unread.isEmpty())
        return true;
    return std::any_of(sheets.cbegin(), sheets.cend(),
                       [](const GradedSheet &sheet) { return !sheet.review.isEmpty(); });
}

QString statusName(MarkStatus status)
{
    switch (status) {
    case MarkStatus::Ok:
        return QStringLiteral("ok");
    case MarkStatus::Blank:
        return QStringLiteral("blank");
    case MarkStatus::Multiple:
        return QStringLiteral("multiple");
    case MarkStatus::Doubtful:
        break;
    }
    return QStringLiteral("doubtful");
}

Status gradeReadings(AppState &state, const QList<PageReading> &pages, ScanResults &results)
{
    PaperSource source;
    if (Status read = readPaperSource(state, source); !read)
        return read;
    results = gradeReadings(source, pages);
    return Status::ok();
}

ScanResults gradeReadings(const PaperSource &source, const QList<PageReading> &readings)
{
    // A sheet printed for a student of a class list carries the number in its
    // code, which stands before anything read from a grid.
    QList<PageReading> pages = readings;
    for (PageReading &page : pages) {
        if (page.payload && !page.payload->student.isEmpty())
            page.student = page.payload->student;
    }
    ScanResults graded;
    graded.testName = trimTrailing(source.header.strTestName);
    const QString identity = testIdentity(source.header);

    std::map<SerialKey, QList<KeyEntry>> keys;
    QList<SheetCopy> copies;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const PageReading &reading = pages[i];
        QString reason = unreadReasonOf(reading, identity, source.header);
        if (reason.isEmpty()) {
            const SerialKey serial{reading.payload->seed, reading.payload->count};
            if (!keys.contains(serial)) {
                Paper paper;
                if (Status status = makePaper(source, Serial{serial.first, serial.second}, paper); !status)
                    reason = status.message();
                else
                    keys.emplace(serial, paper.keyEntries());
            }
        }
        if (!reason.isEmpty()) {
            graded.unread.append(UnreadPage{reading.source, reading.sourcePage, reason, {}, {}});
            continue;
        }
        addToSheets(copies, pages, int(i));
    }

    for (const SheetCopy &copy : copies)
        graded.sheets.append(gradeCopy(copy, pages, keys.at({copy.seed, copy.count})));
    listDuplicates(copies, pages, graded.sheets);
    graded.items = analyzeItems(graded.sheets);
    return graded;
}

QList<ItemStats> analyzeItems(const QList<GradedSheet> &sheets)
{
    // Rank by share of the paper right; the first and the last `group`
    // sheets form the upper and the lower group.
    QList<qsizetype> ranking(sheets.size());
    std::iota(ranking.begin(), ranking.end(), 0);
    const auto share = [&](qsizetype i) {
        return sheets[i].outOf > 0 ? double(sheets[i].score) / sheets[i].outOf : 0.0;
    };
    std::stable_sort(ranking.begin(), ranking.end(), [&](qsizetype a, qsizetype b) { return share(a) > share(b); });
    const qsizetype group = sheets.size() < 2 ? 0 : std::max<qsizetype>(1, std::lround(0.27 * sheets.size()));
    QList<int> groupOf(sheets.size(), 0); // 1 upper, -1 lower
    for (qsizetype k = 0; k < group; ++k) {
        groupOf[ranking[k]] = 1;
        groupOf[ranking[ranking.size() - 1 - k]] = -1;
    }

    struct GroupCounts
    {
        int upperSeen = 0, upperRight = 0, lowerSeen = 0, lowerRight = 0;
    };
    std::map<qint16, ItemStats> items;
    std::map<qint16, GroupCounts> groups;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        for (const SheetAnswer &answer : sheets[i].answers) {
            ItemStats &item = items[answer.number];
            item.number = answer.number;
            item.kind = answer.kind;
            ++item.seen;
            const bool answered = answer.status == MarkStatus::Ok && !answer.marked.isEmpty();
            if (answered) {
                ++item.answered;
                ++item.choices[answer.marked];
            }
            if (answer.right)
                ++item.right;
            GroupCounts &counts = groups[answer.number];
            if (groupOf[i] == 1) {
                ++counts.upperSeen;
                counts.upperRight += answer.right ? 1 : 0;
            } else if (groupOf[i] == -1) {
                ++counts.lowerSeen;
                counts.lowerRight += answer.right ? 1 : 0;
            }
        }
    }

    QList<ItemStats> result;
    for (auto &[number, item] : items) {
        item.difficulty = item.seen > 0 ? double(item.right) / item.seen : 0.0;
        const GroupCounts &counts = groups[number];
        if (counts.upperSeen > 0 && counts.lowerSeen > 0)
            item.discrimination =
                double(counts.upperRight) / counts.upperSeen - double(counts.lowerRight) / counts.lowerSeen;
        result.append(item);
    }
    return result;
}

QByteArray resultsJson(const ScanResults &results)
{
    QList<QByteArray> sheets;
    for (const GradedSheet &sheet : results.sheets)
        sheets << sheetJson(sheet, results.absent.has_value());
    QList<QByteArray> unread;
    for (const UnreadPage &page : results.unread)
        unread << JsonObjectText()
                      .add("source", page.source)
                      .add("page", page.sourcePage)
                      .add("reason", page.reason)
                      .text();
    QList<QByteArray> items;
    for (const ItemStats &item : results.items)
        items << itemJson(item);
    JsonObjectText object;
    object.add("test", results.testName).addRaw("sheets", jsonArrayText(sheets)).addRaw("unread", jsonArrayText(unread));
    if (results.absent) {
        QList<QByteArray> absent;
        for (const ClassStudent &student : *results.absent)
            absent << JsonObjectText().add("student", student.number).add("name", student.name).text();
        object.addRaw("absent", jsonArrayText(absent));
    }
    return object.addRaw("items", jsonArrayText(items)).text();
}

QString resultsTable(const ScanResults &results)
{
    QString text = results.testName + QStringLiteral("\n\n");
    qsizetype sourceWidth = 6;
    for (const GradedSheet &sheet : results.sheets)
        sourceWidth = std::max(sourceWidth, sheet.source.size());
    text += QStringLiteral("%1  Page  Serial    Student     Score   Review\n")
                .arg(QStringLiteral("Source"), -int(sourceWidth));
    if (results.absent)
        text.insert(text.size() - 1, QStringLiteral("  Name"));
    for (const GradedSheet &sheet : results.sheets) {
        text += QStringLiteral("%1  %2  %3  %4  %5  %6\n")
                    .arg(sheet.source, -int(sourceWidth))
                    .arg(sheet.sourcePage, 4)
                    .arg(sheet.serial, -8)
                    .arg(studentText(sheet.student), -10)
                    .arg(QStringLiteral("%1/%2").arg(sheet.score).arg(sheet.outOf), 6)
                    .arg(sheet.review.size());
        if (results.absent)
            text.insert(text.size() - 1, QStringLiteral("       ") + sheet.name);
    }
    bool anyReview = false;
    for (const GradedSheet &sheet : results.sheets) {
        for (const QString &reason : sheet.review) {
            if (!anyReview)
                text += QStringLiteral("\nFor review:\n");
            anyReview = true;
            text += QStringLiteral("  %1 page %2 (%3, student %4): %5\n")
                        .arg(sheet.source)
                        .arg(sheet.sourcePage)
                        .arg(sheet.serial, studentText(sheet.student), reason);
        }
    }
    if (results.absent && !results.absent->isEmpty()) {
        text += QStringLiteral("\nAbsent (on the class list, no sheet):\n");
        for (const ClassStudent &student : *results.absent)
            text += QStringLiteral("  %1 %2\n").arg(student.number, student.name);
    }
    if (!results.unread.isEmpty()) {
        text += QStringLiteral("\nNot read:\n");
        for (const UnreadPage &page : results.unread)
            text += QStringLiteral("  %1 page %2: %3\n").arg(page.source).arg(page.sourcePage).arg(page.reason);
    }
    if (!results.items.isEmpty()) {
        text += QStringLiteral("\nQuestion  Answered  Right  Difficulty  Discrimination  Choices\n");
        for (const ItemStats &item : results.items) {
            QStringList choices;
            QStringList names = choiceNames(item.kind);
            if (item.kind == gift::Kind::TrueFalse)
                names = names.mid(0, 2);
            for (const QString &name : names)
                choices << QStringLiteral("%1 %2").arg(name).arg(item.choices.value(name));
            text += QStringLiteral("%1  %2  %3  %4  %5  %6\n")
                        .arg(item.number, 8)
                        .arg(item.answered, 8)
                        .arg(item.right, 5)
                        .arg(rounded(item.difficulty), 10, 'f', 2)
                        .arg(rounded(item.discrimination), 14, 'f', 2)
                        .arg(choices.join(QStringLiteral(", ")));
        }
    }
    return text;
}

QByteArray sheetsCsv(const QList<GradedSheet> &sheets, const QList<UnreadPage> &unread,
                     const std::optional<QList<ClassStudent>> &absent)
{
    struct Row
    {
        qsizetype sourceIndex;
        int page;
        QStringList fields;
        QString name = {};
    };
    QStringList sources;
    const auto sourceIndex = [&sources](const QString &source) {
        if (!sources.contains(source))
            sources.append(source);
        return sources.indexOf(source);
    };
    QList<Row> rows;
    for (const GradedSheet &sheet : sheets) {
        rows.append(
            {sourceIndex(sheet.source),
             sheet.sourcePage,
             {sheet.source, QString::number(sheet.sourcePage), sheet.serial, sheet.student,
              QString::number(sheet.score), QString::number(sheet.outOf), sheet.review.join(QStringLiteral("; "))},
             sheet.name});
    }
    for (const UnreadPage &page : unread) {
        rows.append({sourceIndex(page.source),
                     page.sourcePage,
                     {page.source, QString::number(page.sourcePage), page.serial, page.student, QString(), QString(),
                      page.reason}});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return a.sourceIndex != b.sourceIndex ? a.sourceIndex < b.sourceIndex : a.page < b.page;
    });
    QStringList header{QStringLiteral("source"), QStringLiteral("page"),   QStringLiteral("serial"),
                       QStringLiteral("student"), QStringLiteral("score"), QStringLiteral("out_of"),
                       QStringLiteral("review")};
    // Graded with a class list: a name after each student number, and a row
    // for each student absent.
    if (absent) {
        header.insert(4, QStringLiteral("name"));
        for (Row &row : rows)
            row.fields.insert(4, row.name);
        for (const ClassStudent &student : *absent) {
            rows.append({sources.size(), 0, {QString(), QString(), QString(), student.number, student.name, QString(),
                                             QString(), QStringLiteral("Absent")}});
        }
    }
    QString text = csvRecord(header);
    for (const Row &row : rows)
        text += csvRecord(row.fields);
    return text.toUtf8();
}

QByteArray itemsCsv(const QList<ItemStats> &items)
{
    QString text = csvRecord({QStringLiteral("number"), QStringLiteral("seen"), QStringLiteral("answered"),
                              QStringLiteral("right"), QStringLiteral("difficulty"), QStringLiteral("discrimination"),
                              QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                              QStringLiteral("judged_right"), QStringLiteral("judged_wrong")});
    for (const ItemStats &item : items) {
        QStringList fields{QString::number(item.number), QString::number(item.seen),  QString::number(item.answered),
                           QString::number(item.right),  numberText(item.difficulty), numberText(item.discrimination)};
        const bool writeIn = item.kind == gift::Kind::WriteIn;
        for (const char *letter : {"A", "B", "C", "D"})
            fields << (writeIn ? QString() : QString::number(item.choices.value(QLatin1String(letter))));
        for (const char *judgement : {"right", "wrong"})
            fields << (writeIn ? QString::number(item.choices.value(QLatin1String(judgement))) : QString());
        text += csvRecord(fields);
    }
    return text.toUtf8();
}

} // namespace velmora
