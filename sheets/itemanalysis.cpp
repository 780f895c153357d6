#include "sheets/itemanalysis.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace velmora {

QList<int> scoreGroups(const QList<GradedSheet> &sheets)
{
    // Rank by share of the paper right; the first and the last `group`
    // sheets form the upper and the lower group.
    QList<qsizetype> ranking(sheets.size());
    std::iota(ranking.begin(), ranking.end(), 0);
    const auto share = [&](qsizetype i) {
        return sheets[i].outOf > 0 ? double(sheets[i].score) / sheets[i].outOf : 0.0;
    };
    std::stable_sort(ranking.begin(), ranking.end(), [&](qsizetype a, qsizetype b) { return share(a) > share(b); });
    const qsizetype group = sheets.size() < 2 ? 0 : std::max<qsizetype>(1, std::lround(0.27 * sheets.size()));
    QList<int> groupOf(sheets.size(), 0);
    for (qsizetype k = 0; k < group; ++k) {
        groupOf[ranking[k]] = 1;
        groupOf[ranking[ranking.size() - 1 - k]] = -1;
    }
    return groupOf;
}

QList<ItemStats> analyzeItems(const QList<GradedSheet> &sheets)
{
    const QList<int> groupOf = scoreGroups(sheets);

    struct GroupCounts
    {
        int upperSeen = 0, upperRight = 0, lowerSeen = 0, lowerRight = 0;
    };
    std::map<qint16, ItemStats> items;
    std::map<qint16, GroupCounts> groups;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        for (const SheetAnswer &answer : sheets[i].answers) {
            ItemStats &item = items[answer.number];
            item.number = answer.number;
            item.kind = answer.kind;
            ++item.seen;
            const bool answered = answer.status == MarkStatus::Ok && !answer.marked.isEmpty();
            if (answered) {
                ++item.answered;
                ++item.choices[answer.marked];
            }
            if (answer.right)
                ++item.right;
            GroupCounts &counts = groups[answer.number];
            if (groupOf[i] == 1) {
                ++counts.upperSeen;
                counts.upperRight += answer.right ? 1 : 0;
            } else if (groupOf[i] == -1) {
                ++counts.lowerSeen;
                counts.lowerRight += answer.right ? 1 : 0;
            }
        }
    }

    QList<ItemStats> result;
    for (auto &[number, item] : items) {
        item.difficulty = item.seen > 0 ? double(item.right) / item.seen : 0.0;
        const GroupCounts &counts = groups[number];
        if (counts.upperSeen > 0 && counts.lowerSeen > 0)
            item.discrimination =
                double(counts.upperRight) / counts.upperSeen - double(counts.lowerRight) / counts.lowerSeen;
        result.append(item);
    }
    return result;
}

} // namespace velmora
