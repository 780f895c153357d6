#include "sheets/sheetgrading.h"

#include "database/questionkind.h"
#include "database/testfile.h"
#include "papers/keyentries.h"
#include "papers/paper.h"
#include "papers/serial.h"
#include "sheets/sheetassembly.h"

#include <map>
#include <utility>

namespace velmora {

namespace {

using SerialKey = std::pair<qint16, qint16>; // seed, count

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
    answer.correct = entry.kind == QuestionKind::WriteIn ? entry.answer : entry.letter;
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
        else if (entry.kind == QuestionKind::WriteIn)
            reason = where + QStringLiteral("both right and wrong marked");
        else
            reason = where + QStringLiteral("more than one answer marked");
    }
    if (read->status == MarkStatus::Ok) {
        answer.right = isRightAnswer(entry, answer.marked);
        answer.choice = answerChoice(entry, answer.marked);
    }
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

} // namespace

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

} // namespace velmora
