#pragma once

#include "app/appstate.h"
#include "app/status.h"
#include "database/gift.h"

#include <QList>
#include <QString>

namespace velmora {

// One paper position of an answer key.
struct KeyEntry
{
    int position = 0;  // 1..count
    qint16 number = 0; // question number 1..1000
    gift::Kind kind = gift::Kind::MultipleChoice;
    QString letter;    // "A".."D" for multiple choice, "A" (True) or "B" (False); empty for write-in
    QString answer;    // write-in answer
    QString reference; // empty when the question has none
};

// The letter or judgement that answer value stands for on a question of kind:
// a letter position 1..4 of a multiple-choice question is "A".."D", 1 and 2
// of a True-False question "A" (True) and "B" (False), 1 and 2 of a write-in
// "right" and "wrong"; empty for any other value. Keys, sheets, typed and
// scanned answers all name answers through this.
QString answerLetter(gift::Kind kind, int value);

// The key's letter of a question with these flags: the letter of
// correctChoice (the letter position showing the right answer) for multiple
// choice, "A" for a true and "B" for a false True-False statement, empty for
// a write-in.
QString keyLetter(qint32 flags, int correctChoice);

// Whether given (an answerLetter, empty for none) is the right answer of the
// key's position: a letter question's key letter, a write-in judged "right".
bool isRightAnswer(const KeyEntry &key, const QString &given);

// The answer key of paper seed-count of the loaded test (Paper::keyEntries of
// makePaper). count must lie in 1..nQuesCount.
Status buildKeyEntries(AppState &state, qint16 seed, qint16 count, QList<KeyEntry> &entries);

// Parses a typed serial number and checks its count against the test, with
// the messages of the Scoring command.
Status parseScoringSerial(const AppState &state, const QString &text, qint16 &seed, qint16 &count);

} // namespace velmora
