#pragma once

#include "base/appstate.h"
#include "base/status.h"
#include "database/questionkind.h"

#include <QList>
#include <QString>
#include <array>

namespace velmora {

// One paper position of an answer key.
struct KeyEntry
{
    int position = 0;  // 1..count
    qint16 number = 0; // question number 1..1000
    QuestionKind kind = QuestionKind::MultipleChoice;
    QString letter;    // "A".."D" for multiple choice, "A" (True) or "B" (False); empty for write-in
    QString answer;    // write-in answer
    QString reference; // empty when the question has none
    // For multiple choice, the answer shown at letter position i = 1..4 as
    // the question stores its answers (1 the right one, 2..4 the wrong ones
    // in their stored order); index 0 unused, all 0 when not known.
    std::array<qint16, 5> choiceOrder{};
};

// The letter or judgement that answer value stands for on a question of kind:
// a letter position 1..4 of a multiple-choice question is "A".."D", 1 and 2
// of a True-False question "A" (True) and "B" (False), 1 and 2 of a write-in
// "right" and "wrong"; empty for any other value. Keys, sheets, typed and
// scanned answers all name answers through this.
QString answerLetter(QuestionKind kind, int value);

// The key's letter of a question with these flags: the letter of
// correctChoice (the letter position showing the right answer) for multiple
// choice, "A" for a true and "B" for a false True-False statement, empty for
// a write-in.
QString keyLetter(qint32 flags, int correctChoice);

// Whether given (an answerLetter, empty for none) is the right answer of the
// key's position: a letter question's key letter, a write-in judged "right".
bool isRightAnswer(const KeyEntry &key, const QString &given);

// Which of the question's answers given (an answerLetter, empty for none)
// is, the same on every paper whatever its lettering: 1 the right answer,
// 2.. the wrong ones (for multiple choice in the question's stored order,
// as far as choiceOrder tells; else in letter order), 0 for none.
int answerChoice(const KeyEntry &key, const QString &given);

// The answer key of paper seed-count of the loaded test (Paper::keyEntries of
// makePaper). count must lie in 1..nQuesCount.
Status buildKeyEntries(AppState &state, qint16 seed, qint16 count, QList<KeyEntry> &entries);

// Parses a typed serial number and checks its count against the test, with
// the messages of the Scoring command.
Status parseScoringSerial(const AppState &state, const QString &text, qint16 &seed, qint16 &count);

} // namespace velmora
