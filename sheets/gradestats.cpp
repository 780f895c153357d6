#include "sheets/gradestats.h"

#include "database/questionkind.h"
#include "sheets/itemanalysis.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace velmora {

namespace {

double meanOf(const QList<double> &values)
{
    return values.isEmpty() ? 0.0 : std::accumulate(values.cbegin(), values.cend(), 0.0) / values.size();
}

// The population variance: the mean squared distance from the mean.
double varianceOf(const QList<double> &values)
{
    if (values.isEmpty())
        return 0;
    const double mean = meanOf(values);
    double sum = 0;
    for (const double value : values)
        sum += (value - mean) * (value - mean);
    return sum / values.size();
}

double medianOf(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Right (1) or not (0) against the scores, over the same sheets.
std::optional<double> pointBiserialOf(const QList<double> &right, const QList<double> &scores)
{
    const double p = meanOf(right);
    const double sd = std::sqrt(varianceOf(scores));
    if (p <= 0 || p >= 1 || sd <= 0)
        return std::nullopt;
    double rightSum = 0, wrongSum = 0;
    for (qsizetype i = 0; i < right.size(); ++i)
        (right[i] > 0 ? rightSum : wrongSum) += scores[i];
    const double rightCount = p * right.size();
    const double meanRight = rightSum / rightCount;
    const double meanWrong = wrongSum / (right.size() - rightCount);
    return (meanRight - meanWrong) / sd * std::sqrt(p * (1 - p));
}

QString wrongAnswerName(int choice)
{
    return QStringLiteral("wrong answer %1").arg(choice - 1);
}

QStringList flagsOf(const QuestionStats &question, bool groups)
{
    QStringList flags;
    if (groups && question.upperSeen > 0 && question.lowerSeen > 0) {
        if (question.discrimination < 0)
            flags << QStringLiteral("negative discrimination");
        else if (question.discrimination < kLowDiscrimination)
            flags << QStringLiteral("near-zero discrimination");
    }
    if (question.difficulty > kAlmostAllRight)
        flags << QStringLiteral("almost everyone right");
    else if (question.difficulty < kAlmostAllWrong)
        flags << QStringLiteral("almost everyone wrong");
    for (qsizetype choice = 2; choice < question.upperChoices.size(); ++choice) {
        if (question.upperChoices[choice] > question.upperChoices[1])
            flags << QStringLiteral("upper group chose %1 more often than the right one")
                         .arg(wrongAnswerName(int(choice)));
    }
    return flags;
}

int answersOf(QuestionKind kind)
{
    return kind == QuestionKind::MultipleChoice ? 4 : 2;
}

} // namespace

GradeStats computeGradeStats(const QList<GradedSheet> &sheets)
{
    GradeStats stats;
    stats.sheets = int(sheets.size());
    if (sheets.isEmpty())
        return stats;
    const int outOf = sheets.first().outOf;
    stats.percent = std::any_of(sheets.cbegin(), sheets.cend(), [&](const GradedSheet &s) { return s.outOf != outOf; });
    stats.outOf = stats.percent ? 100 : outOf;
    for (const GradedSheet &sheet : sheets) {
        stats.scores << (stats.percent ? (sheet.outOf > 0 ? 100.0 * sheet.score / sheet.outOf : 0.0)
                                       : double(sheet.score));
    }
    stats.mean = meanOf(stats.scores);
    stats.median = medianOf(stats.scores);
    stats.standardDeviation = std::sqrt(varianceOf(stats.scores));
    stats.lowest = *std::min_element(stats.scores.cbegin(), stats.scores.cend());
    stats.highest = *std::max_element(stats.scores.cbegin(), stats.scores.cend());

    const QList<int> groups = scoreGroups(sheets);
    const bool grouped = groups.contains(1);
    struct Column
    {
        QuestionStats stats;
        QList<double> right;  // of the sheets that had it
        QList<double> scores; // their scores
        QList<int> sheets;    // their indexes
    };
    std::map<qint16, Column> columns;
    std::map<qint16, double> discrimination;
    for (const ItemStats &item : analyzeItems(sheets))
        discrimination[item.number] = item.discrimination;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        for (const SheetAnswer &answer : sheets[i].answers) {
            Column &column = columns[answer.number];
            QuestionStats &question = column.stats;
            if (question.seen == 0) {
                question.number = answer.number;
                question.kind = answer.kind;
                question.upperChoices = QList<int>(answersOf(answer.kind) + 1, 0);
                question.lowerChoices = question.upperChoices;
            }
            ++question.seen;
            question.right += answer.right ? 1 : 0;
            column.right << (answer.right ? 1.0 : 0.0);
            column.scores << stats.scores[i];
            column.sheets << int(i);
            const int choice = std::clamp(answer.choice, 0, answersOf(answer.kind));
            if (groups[i] == 1) {
                ++question.upperSeen;
                ++question.upperChoices[choice];
            } else if (groups[i] == -1) {
                ++question.lowerSeen;
                ++question.lowerChoices[choice];
            }
        }
    }

    // KR-20 over the questions every sheet had, on the totals of those.
    QList<double> commonTotals(sheets.size(), 0.0);
    double sumPQ = 0;
    for (auto &[number, column] : columns) {
        QuestionStats &question = column.stats;
        question.difficulty = double(question.right) / question.seen;
        question.discrimination = discrimination[number];
        question.pointBiserial = pointBiserialOf(column.right, column.scores);
        question.flags = flagsOf(question, grouped);
        if (question.seen == stats.sheets) {
            ++stats.kr20Questions;
            sumPQ += question.difficulty * (1 - question.difficulty);
            for (qsizetype k = 0; k < column.sheets.size(); ++k)
                commonTotals[column.sheets[k]] += column.right[k];
        }
        stats.questions << question;
    }
    const double variance = varianceOf(commonTotals);
    const int k = stats.kr20Questions;
    if (stats.sheets >= 2 && k >= 2 && variance > 0) {
        stats.kr20 = double(k) / (k - 1) * (1 - sumPQ / variance);
        stats.standardError = std::sqrt(variance) * std::sqrt(std::max(0.0, 1 - *stats.kr20));
    }
    return stats;
}

} // namespace velmora
