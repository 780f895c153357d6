#pragma once

#include "base/appstate.h"
#include "base/status.h"
#include "papers/paper.h"
#include "papers/surface.h"

#include <QList>
#include <QStringList>

namespace velmora {

inline const QString kScoreSerialPrompt = QStringLiteral("Enter the serial number of the test to score.");
inline const QString kScoreCountTooHigh =
    QStringLiteral("The number of questions to score exceeds the number of questions in the question database.  "
                   "Check the number after the dash in the serial number for accuracy.");

// The answer-key working lists of the Scoring command. Lists are 1-based as
// in the key's description: element 0 is unused.
struct AnswerKey
{
    QList<qint16> nQuesPicked;    // 1..count
    QList<qint32> lngPickedFlags; // 1..count
    QList<qint16> nCorrectChoice; // 1..count
    QList<qint16> nQuesRow;       // 1..count
    QStringList strKeyLines;      // 1..rows

    int count() const { return nQuesPicked.isEmpty() ? 0 : int(nQuesPicked.size()) - 1; }
    int rows() const { return strKeyLines.isEmpty() ? 0 : int(strKeyLines.size()) - 1; }
};

// Runs the draw for seed-count on the loaded test and builds the key rows,
// wrapping with measure (the key window's surface). count must already be
// within 1..nQuesCount.
Status buildAnswerKey(AppState &state, qint16 seed, qint16 count, const Surface &measure, AnswerKey &key);
// The key rows of a paper already drawn.
Status buildAnswerKey(const Paper &paper, const Surface &measure, AnswerKey &key);

} // namespace velmora
