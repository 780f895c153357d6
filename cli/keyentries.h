#pragma once

#include "app/appstate.h"
#include "app/status.h"
#include "cli/console.h"
#include "cli/gift.h"

#include <QList>
#include <QString>

namespace velmora::cli {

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
Status BuildKeyEntries(AppState &state, qint16 seed, qint16 count, QList<KeyEntry> &entries);

// Parses a typed serial number and checks its count against the test, with
// the messages of the Scoring command.
Status ParseScoringSerial(const AppState &state, const QString &text, qint16 &seed, qint16 &count);

// The common start of the key and grade commands: opens the test at path
// with Administrator or Proctor access, parses serialText and builds the key
// of that paper. Returns kExitOk, or the exit status after the problem has
// been reported.
int OpenPaperKey(AppState &state, const QString &path, const QString &serialText, bool passwordStdin, Console &console,
                 qint16 &seed, qint16 &count, QList<KeyEntry> &entries);

} // namespace velmora::cli
