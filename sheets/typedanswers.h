#pragma once

#include "base/appstate.h"
#include "base/status.h"
#include "papers/keyentries.h"
#include "sheets/sheetgrading.h"

#include <QHash>
#include <QList>
#include <QString>

namespace velmora {

// Grades answers typed for a paper, one character per paper position: A-D
// for multiple choice, A or B for True-False, "-" for a write-in or
// unanswered position, letter case aside. A wrong length or character is
// refused. sheet gets the serial of key's paper left empty, the score as the
// right letter answers (isRightAnswer) out of the letter questions (write-ins
// are not graded) and per position its kind, the letter given (empty for "-";
// status Blank then, else Ok), the key's letter or, for a write-in, its
// answer.
Status gradeAnswers(const QList<KeyEntry> &key, const QString &answers, GradedSheet &sheet);

// Grades papers whose answers are typed by hand, one paper at a time: the
// serial number checked as Scoring checks it, the answers (one character per
// paper position, as the grade command takes them) graded against the key of
// that paper. Each paper's key is built once and kept for the next entries.
class TypedGrading
{
public:
    explicit TypedGrading(AppState &state)
        : m_state(state)
    {
    }

    // Grades one paper into sheet: serial as typed back ("238-40"), student,
    // score the right letter answers out of the letter questions (write-ins
    // are not graded), and per position its kind, the letter given (empty for
    // "-"; status Blank then, else Ok), the key's letter or, for a write-in,
    // its answer. Source and page are left for the caller. Fails with the
    // message of Scoring or of the grade command, leaving sheet as it was.
    Status grade(const QString &student, const QString &serial, const QString &answers, GradedSheet &sheet);

private:
    AppState &m_state;
    QHash<quint32, QList<KeyEntry>> m_keys; // by seed and count
};

// Typed papers with their letter questions only: a write-in is not typed,
// so it is not graded.
QList<GradedSheet> typedLetterAnswers(const QList<GradedSheet> &sheets);

// The item analysis of typed papers: that of analyzeItems over their letter
// questions (a write-in is not typed, so it has no figures).
QList<ItemStats> analyzeTypedItems(const QList<GradedSheet> &sheets);

} // namespace velmora
