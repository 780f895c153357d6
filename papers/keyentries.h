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

// The answer key of paper seed-count of the loaded test, from the same draw
// and key rows as the Scoring command. count must lie in 1..nQuesCount.
Status buildKeyEntries(AppState &state, qint16 seed, qint16 count, QList<KeyEntry> &entries);

// Parses a typed serial number and checks its count against the test, with
// the messages of the Scoring command.
Status parseScoringSerial(const AppState &state, const QString &text, qint16 &seed, qint16 &count);

} // namespace velmora
