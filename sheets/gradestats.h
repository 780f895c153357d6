#pragma once

#include "database/questionkind.h"
#include "sheets/gradingresults.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora {

// When the report lists a question to look at. Rules of thumb of classroom
// item analysis:
// - an upper-lower discrimination below 0.10 separates the stronger from the
//   weaker students hardly at all (below 0: the weaker do better);
inline constexpr double kLowDiscrimination = 0.10;
// - a question more than 90 % get right tells little about anyone;
inline constexpr double kAlmostAllRight = 0.90;
// - one fewer than 20 % get right is often miskeyed or unclear (four choices
//   guessed at random give 25 %).
inline constexpr double kAlmostAllWrong = 0.20;

// The figures of one question over the sheets that had it.
struct QuestionStats
{
    qint16 number = 0;
    QuestionKind kind = QuestionKind::MultipleChoice;
    int seen = 0;  // sheets that had it
    int right = 0; // of those, answered right
    double difficulty = 0;     // share right of the sheets that had it
    double discrimination = 0; // share right in the upper group minus that in the lower (analyzeItems)
    // Pearson's correlation of right (1) or not (0) with the sheet's score,
    // the question's own point included (not corrected); none when everyone
    // or no one got it right or the scores do not differ.
    std::optional<double> pointBiserial;
    int upperSeen = 0; // sheets of the upper and lower group that had it
    int lowerSeen = 0;
    // Times each answer was given by the upper and the lower group, by
    // answerChoice: [0] no answer, [1] the right answer, [2..] the wrong
    // answers in the question's stored order. Both hold as many entries as
    // the question has answers plus one.
    QList<int> upperChoices;
    QList<int> lowerChoices;
    QStringList flags; // why to look at it; empty when nothing stands out
};

// The statistics of a graded set.
struct GradeStats
{
    int sheets = 0;
    // Scores are points when every sheet has the same number of questions
    // (outOf), else percentages of each sheet's questions (outOf 100).
    bool percent = false;
    int outOf = 0;
    QList<double> scores; // per sheet, in that unit
    double mean = 0;
    double median = 0;
    double standardDeviation = 0; // population (divided by the number of sheets)
    double lowest = 0;
    double highest = 0;
    // Kuder-Richardson 20 over the questions every sheet had, with the
    // population variance of the totals on them; none with fewer than two
    // sheets or such questions, or when those totals do not differ.
    std::optional<double> kr20;
    int kr20Questions = 0;
    // Standard error of measurement: SD of those totals x sqrt(1 - KR-20),
    // in points of those questions.
    std::optional<double> standardError;
    QList<QuestionStats> questions; // by question number
};

// The statistics of graded sheets. Every answer of a sheet counts as graded
// (leave out what was not graded, such as typed write-ins, before). Groups
// of the discrimination as analyzeItems forms them (scoreGroups).
GradeStats computeGradeStats(const QList<GradedSheet> &sheets);

} // namespace velmora
