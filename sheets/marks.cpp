#include "sheets/marks.h"

#include <algorithm>
#include <vector>

namespace velmora {

namespace {

// An empty bubble never reads darker than this, whatever the sheet says: on a
// sheet where most bubbles are marked the lower quantile would otherwise take
// marks for the empty level.
constexpr double kEmptyCeiling = 0.3;
// How far above the empty level a fill must lie to count towards the mark
// level, and the least distance between the two levels.
constexpr double kMarkContrast = 0.3;
constexpr double kMinSpan = 0.45;
// On the scale from the empty (0) to the mark level (1): from here a bubble
// is clearly marked, from kFaint it is not clearly empty.
constexpr double kClear = 0.55;
constexpr double kFaint = 0.12;
// A fill alone in its group, everything else in it clearly empty, is the
// answer from this share of the mark level already, when it also stands
// kLoneContrast above the empty level on the scale of the printed black: a
// pencil answer on a sheet filled in pen stays well below the pen's level,
// whereas what is left of an answer rubbed out stays below either bound.
constexpr double kLoneClear = 0.4;
constexpr double kLoneContrast = 0.25;
// A clear mark beside a faint fill is the answer only when it stands this far
// above it; otherwise nobody can tell which was meant.
constexpr double kClearOverFaint = 0.35;

double lowerQuantile(std::vector<double> sorted, double q)
{
    return sorted[size_t(q * double(sorted.size() - 1))];
}

} // namespace

MarkCalibration calibrateMarks(const QList<QList<double>> &groups)
{
    std::vector<double> all;
    for (const auto &group : groups)
        all.insert(all.end(), group.begin(), group.end());
    MarkCalibration levels;
    if (all.empty())
        return levels;
    std::sort(all.begin(), all.end());
    levels.empty = std::clamp(lowerQuantile(all, 0.25), 0.0, kEmptyCeiling);

    std::vector<double> marks;
    std::copy_if(all.begin(), all.end(), std::back_inserter(marks),
                 [&](double fill) { return fill >= levels.empty + kMarkContrast; });
    levels.marked = marks.empty() ? 1.0 : marks[marks.size() / 2];
    levels.marked = std::clamp(levels.marked, levels.empty + kMinSpan, std::max(1.0, levels.empty + kMinSpan));
    return levels;
}

MarkReading classifyMarks(const QList<double> &fills, const MarkCalibration &levels)
{
    const double span = std::max(levels.marked - levels.empty, kMinSpan);
    int top = -1;
    int clear = 0;
    double best = -1;
    double second = -1;
    for (int i = 0; i < fills.size(); ++i) {
        const double level = (fills[i] - levels.empty) / span;
        if (level >= kClear)
            ++clear;
        if (level > best) {
            second = best;
            best = level;
            top = i;
        } else if (level > second) {
            second = level;
        }
    }
    if (clear >= 2)
        return {MarkStatus::Multiple, -1};
    if (clear == 1) {
        if (second < kFaint || best - second >= kClearOverFaint)
            return {MarkStatus::Ok, top};
        return {MarkStatus::Doubtful, -1};
    }
    if (best >= kLoneClear && second < kFaint && fills[top] - levels.empty >= kLoneContrast)
        return {MarkStatus::Ok, top};
    if (best >= kFaint)
        return {MarkStatus::Doubtful, -1};
    return {MarkStatus::Blank, -1};
}

QList<MarkReading> readMarks(const QList<QList<double>> &groups)
{
    const MarkCalibration levels = calibrateMarks(groups);
    QList<MarkReading> readings;
    readings.reserve(groups.size());
    for (const auto &group : groups)
        readings.append(classifyMarks(group, levels));
    return readings;
}

} // namespace velmora
