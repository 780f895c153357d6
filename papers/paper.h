#pragma once

#include "base/appstate.h"
#include "base/status.h"
#include "papers/classlist.h"
#include "papers/draw.h"
#include "papers/keyentries.h"
#include "papers/serial.h"

#include <QHash>
#include <QList>
#include <QString>

namespace velmora {

// One position of a paper: what the draw chose there and the question's
// record as it was read.
struct PaperQuestion
{
    DrawnQuestion drawn;
    QuestionRecord question;
};

// One paper of a test, drawn once from its serial number: every printed page,
// PDF, answer key, answer sheet and grading of that paper is made from this
// value, without reading the test again.
struct Paper
{
    Serial serial;
    QString testName;                // the test's name as stored (trailing blanks kept)
    QList<PaperQuestion> questions;  // by position, 1..count at indexes 0..count-1
    // The student of a class list the paper is printed for; no number: a
    // paper without a name.
    ClassStudent student;

    int count() const { return int(questions.size()); }
    // The answer key: one entry per position, its letter from keyLetter.
    QList<KeyEntry> keyEntries() const;
};

// Gives papers, one by one, the students of a class list in its order; a
// paper beyond the list keeps no name.
void nameByClassList(QList<Paper> &papers, const QList<ClassStudent> &students);

// Draws paper serial of the loaded test (SelectQuestions) and keeps every
// question read. count must lie in 1..the number of occupied slots; the
// callers check it against nQuesCount first, each with its own message.
// On failure paper is left as it was.
Status makePaper(AppState &state, Serial serial, Paper &paper);

// makePaper for each serial, in order; stops at the first failure.
Status makePapers(AppState &state, const QList<Serial> &serials, QList<Paper> &papers);

// Everything papers of a test are drawn from, read once: the header, the
// index and every occupied slot's question (or why it could not be read).
// Papers are then made from it on any thread, without the test file, and
// are the papers makePaper draws from the loaded test.
struct PaperSource
{
    TestHeader header;
    PositionTable positions{};
    QHash<int, QuestionRecord> questions; // by slot
    QHash<int, QString> unreadable;       // by slot: why it could not be read
};

// Reads every occupied slot of the loaded test. A slot that cannot be read is
// noted and fails only the papers that draw it, as makePaper fails.
Status readPaperSource(AppState &state, PaperSource &source);

// makePaper on a source: the same draw on a generator of its own. rng, when
// given, is the generator after the draw (as the loaded test's would be).
Status makePaper(const PaperSource &source, Serial serial, Paper &paper, Rng *rng = nullptr);

} // namespace velmora
