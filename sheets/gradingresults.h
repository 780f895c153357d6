#pragma once

#include "database/questionkind.h"
#include "papers/classlist.h"
#include "sheets/sheetreading.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// One position of a graded sheet, as the results show it.
struct SheetAnswer
{
    int position = 0;
    qint16 number = 0;
    QuestionKind kind = QuestionKind::MultipleChoice;
    QString marked;  // "A".."D" (A/B True/False); write-in: "right", "wrong" or ""
    QString correct; // the key's letter; write-in: the answer text
    MarkStatus status = MarkStatus::Blank;
    bool right = false;
    bool review = false; // listed for review (status Multiple or Doubtful, unresolved)
    int reading = -1;    // index of the page it was read from in the readings graded
    int choice = 0;      // which of the question's answers was given (answerChoice); 0 none
};

// The pages of one paper put together and graded.
struct GradedSheet
{
    QString source; // of its first page read
    int sourcePage = 1;
    QString serial;  // "238-40"
    QString student; // "?" in unreadable columns; empty without a grid
    QString name;    // graded with a class list: the student's name, if on it
    int score = 0;
    int outOf = 0;              // positions on the paper
    QList<SheetAnswer> answers; // by position; none for a page that is missing
    QStringList review;         // reasons, meant for the user
    QList<int> readings;        // indexes of its pages in the readings graded, by page
};

struct UnreadPage
{
    QString source;
    int sourcePage = 1;
    QString reason;
    QString serial;  // as typed, for a typed paper that could not be graded
    QString student; // as typed
};

struct ItemStats
{
    qint16 number = 0;
    int answered = 0; // papers where it was answered (one clear answer)
    int right = 0;
    int seen = 0; // papers that had it
    QuestionKind kind = QuestionKind::MultipleChoice;
    double difficulty = 0; // share right of those that had it
    // Share right in the upper group minus share right in the lower group.
    // The sheets are ranked by score / out_of (ties keep their order); each
    // group holds round(27 % of the sheets), at least one, and with a single
    // sheet there are no groups. A group's share counts only its sheets that
    // had the question; where either group has none, discrimination is 0.
    double discrimination = 0;
    QMap<QString, int> choices; // "A".."D" (and "right"/"wrong" for write-ins) -> times marked
};

struct ScanResults
{
    QString testName;
    QList<GradedSheet> sheets;
    QList<UnreadPage> unread;
    QList<ItemStats> items; // by question number
    // Graded with a class list (gradeWithClassList): its students without a
    // sheet, in list order. The outputs then name the students.
    std::optional<QList<ClassStudent>> absent;
    bool needsReview() const;
};

// "ok", "blank", "multiple", "doubtful".
QString statusName(MarkStatus status);

} // namespace velmora
