#include "sheets/reportdrawing.h"

#include "papers/surface.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kLabelPoints = 7;
constexpr double kBodyPoints = 9;
constexpr double kTitlePoints = 14;
constexpr int kMaxBarsPerScore = 40; // a bar per point up to this many points

void textAt(Surface &surface, double x, double y, const QString &text)
{
    surface.setCurrentX(x);
    surface.setCurrentY(y);
    surface.print(text);
}

void line(Surface &surface, double x1, double y1, double x2, double y2)
{
    surface.setCurrentX(x1);
    surface.setCurrentY(y1);
    surface.lineTo(x2, y2);
}

void frame(Surface &surface, const QRectF &r)
{
    line(surface, r.left(), r.top(), r.right(), r.top());
    surface.lineTo(r.right(), r.bottom());
    surface.lineTo(r.left(), r.bottom());
    surface.lineTo(r.left(), r.top());
}

QString scoreLabel(double value)
{
    return QString::number(std::round(value * 10) / 10);
}

} // namespace

void drawScoreHistogram(Surface &surface, const GradeStats &stats, const QRectF &area)
{
    surface.setBold(false);
    surface.setFontSize(kLabelPoints);
    const double labelHeight = surface.textHeight(QStringLiteral("0"));
    const double left = area.left() + surface.textWidth(QStringLiteral("000")) + 1;
    const QRectF plot(left, area.top() + labelHeight, area.right() - left, area.height() - 3 * labelHeight);

    // Bands of the scores: one per point, or tenths of the range.
    const bool perPoint = !stats.percent && stats.outOf <= kMaxBarsPerScore;
    const int bands = perPoint ? stats.outOf + 1 : 10;
    const double bandWidth = perPoint ? 1.0 : std::max(1, stats.outOf) / 10.0;
    QList<int> counts(bands, 0);
    for (const double score : stats.scores) {
        const int band = perPoint ? int(std::lround(score)) : int(score / bandWidth);
        ++counts[std::clamp(band, 0, bands - 1)];
    }
    const int tallest = std::max(1, *std::max_element(counts.cbegin(), counts.cend()));

    line(surface, plot.left(), plot.top(), plot.left(), plot.bottom());
    surface.lineTo(plot.right(), plot.bottom());
    const double barWidth = plot.width() / bands;
    const int labelEvery = std::max(1, int(std::ceil(surface.textWidth(QStringLiteral("100")) * 1.5 / barWidth)));
    for (int band = 0; band < bands; ++band) {
        const double height = plot.height() * counts[band] / tallest;
        const double x = plot.left() + band * barWidth;
        if (counts[band] > 0)
            surface.fillRect(x + barWidth * 0.1, plot.bottom() - height, barWidth * 0.8, height);
        if (band % labelEvery == 0) {
            const QString label = perPoint ? QString::number(band) : scoreLabel(band * bandWidth);
            textAt(surface, x + (barWidth - surface.textWidth(label)) / 2, plot.bottom() + 0.5, label);
        }
    }
    for (const int mark : {0, tallest}) {
        const QString label = QString::number(mark);
        const double y = plot.bottom() - plot.height() * mark / tallest;
        line(surface, plot.left() - 1, y, plot.left(), y);
        textAt(surface, plot.left() - 1.5 - surface.textWidth(label), y - labelHeight / 2, label);
    }
    const QString axis = stats.percent ? QStringLiteral("Score (%)") : QStringLiteral("Score (points)");
    textAt(surface, plot.left() + (plot.width() - surface.textWidth(axis)) / 2, plot.bottom() + 0.5 + labelHeight,
           axis);
    textAt(surface, plot.left(), area.top(), QStringLiteral("Sheets"));
}

void drawItemChart(Surface &surface, const GradeStats &stats, const QRectF &area)
{
    surface.setBold(false);
    surface.setFontSize(kLabelPoints);
    const double labelHeight = surface.textHeight(QStringLiteral("0"));
    const double left = area.left() + surface.textWidth(QStringLiteral("-1.0")) + 2;
    const QRectF plot(left, area.top() + labelHeight, area.right() - left, area.height() - 3 * labelHeight);
    const auto xOf = [&](double difficulty) { return plot.left() + plot.width() * difficulty; };
    const auto yOf = [&](double discrimination) { return plot.top() + plot.height() * (1 - discrimination) / 2; };

    frame(surface, plot);
    line(surface, plot.left(), yOf(0), plot.right(), yOf(0));
    // The thresholds of the flags, drawn dotted.
    const auto dotted = [&](double x1, double y1, double x2, double y2) {
        const int steps = 60;
        for (int i = 0; i < steps; i += 2) {
            line(surface, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps, x1 + (x2 - x1) * (i + 1) / steps,
                 y1 + (y2 - y1) * (i + 1) / steps);
        }
    };
    dotted(plot.left(), yOf(kLowDiscrimination), plot.right(), yOf(kLowDiscrimination));
    dotted(xOf(kAlmostAllWrong), plot.top(), xOf(kAlmostAllWrong), plot.bottom());
    dotted(xOf(kAlmostAllRight), plot.top(), xOf(kAlmostAllRight), plot.bottom());
    for (const double d : {0.0, 0.5, 1.0}) {
        const QString label = QString::number(d, 'f', 1);
        textAt(surface, xOf(d) - surface.textWidth(label) / 2, plot.bottom() + 0.5, label);
    }
    for (const double r : {-1.0, 0.0, 1.0}) {
        const QString label = QString::number(r, 'f', 1);
        textAt(surface, plot.left() - 1 - surface.textWidth(label), yOf(r) - labelHeight / 2, label);
    }
    const QString across = QStringLiteral("Difficulty (share right)");
    textAt(surface, plot.left() + (plot.width() - surface.textWidth(across)) / 2, plot.bottom() + 0.5 + labelHeight,
           across);
    textAt(surface, plot.left(), area.top(), QStringLiteral("Discrimination"));

    const double radius = std::min(plot.width(), plot.height()) / 90;
    for (const QuestionStats &question : stats.questions) {
        const double x = xOf(question.difficulty);
        const double y = yOf(std::clamp(question.discrimination, -1.0, 1.0));
        if (question.flags.isEmpty()) {
            surface.drawCircle(x, y, radius);
            continue;
        }
        surface.fillRect(x - radius, y - radius, 2 * radius, 2 * radius);
        const QString name = QString::number(question.number);
        const double nameX = x + radius + surface.textWidth(name) + 0.5 > plot.right()
                                 ? x - radius - 0.5 - surface.textWidth(name)
                                 : x + radius + 0.5;
        textAt(surface, nameX, y - labelHeight / 2, name);
    }
}

void drawGradeReport(Surface &surface, const GradeReport &report, double width, double height)
{
    surface.setScale(width, height);
    surface.setLineWidth(0);
    surface.setBold(true);
    surface.setFontSize(kTitlePoints);
    textAt(surface, 0, 0, report.testName);
    surface.setFontSize(kBodyPoints);
    surface.setBold(false);
    for (const QString &lineText : reportSummaryLines(report))
        surface.print(lineText);
    for (const QString &duplicate : report.duplicates)
        surface.print(duplicate);

    const double chartTop = surface.currentY() + 4;
    const double chartHeight = std::min(75.0, (height - chartTop) / 2 - 4);
    drawScoreHistogram(surface, report.stats, QRectF(0, chartTop, width, chartHeight));
    drawItemChart(surface, report.stats, QRectF(0, chartTop + chartHeight + 6, width, chartHeight));

    // The questions to look at and the item table.
    surface.newPage();
    surface.setFontSize(kBodyPoints);
    double lineHeight = surface.textHeight(QStringLiteral("0"));
    const auto room = [&](double needed) {
        if (surface.currentY() + needed > height) {
            surface.newPage();
            surface.setCurrentY(0);
        }
    };
    surface.setCurrentX(0);
    surface.setCurrentY(0);
    surface.setBold(true);
    surface.print(QStringLiteral("Questions to look at"));
    surface.setBold(false);
    const QStringList flags = reportFlagLines(report);
    for (const QString &flag : flags.isEmpty() ? QStringList{QStringLiteral("None")} : flags) {
        room(lineHeight);
        surface.print(flag);
    }

    surface.setFontSize(kLabelPoints + 1);
    lineHeight = surface.textHeight(QStringLiteral("0"));
    const QStringList headers{QStringLiteral("Question"),       QStringLiteral("Seen"),
                              QStringLiteral("Right"),          QStringLiteral("Difficulty"),
                              QStringLiteral("Discrimination"), QStringLiteral("Point-biserial"),
                              QStringLiteral("Upper group"),    QStringLiteral("Lower group")};
    const QList<double> columns{0, 16, 28, 40, 58, 80, 102, 142};
    const auto header = [&] {
        surface.setBold(true);
        const double y = surface.currentY();
        for (qsizetype c = 0; c < headers.size(); ++c)
            textAt(surface, columns[c], y, headers[c]);
        surface.setBold(false);
    };
    room(4 * lineHeight);
    surface.print(QString());
    header();
    for (const QuestionStats &question : report.stats.questions) {
        if (surface.currentY() + lineHeight > height) {
            surface.newPage();
            surface.setCurrentY(0);
            header();
        }
        QStringList upper, lower;
        for (qsizetype i = 1; i < question.upperChoices.size(); ++i) {
            upper << QString::number(question.upperChoices[i]);
            lower << QString::number(question.lowerChoices[i]);
        }
        const QStringList cells{QString::number(question.number),
                                QString::number(question.seen),
                                QString::number(question.right),
                                QString::number(question.difficulty, 'f', 2),
                                QString::number(question.discrimination, 'f', 2),
                                question.pointBiserial ? QString::number(*question.pointBiserial, 'f', 2)
                                                       : QStringLiteral("-"),
                                QStringLiteral("%1, %2 blank").arg(upper.join(QLatin1Char('/'))).arg(question.upperChoices.value(0)),
                                QStringLiteral("%1, %2 blank").arg(lower.join(QLatin1Char('/'))).arg(question.lowerChoices.value(0))};
        const double y = surface.currentY();
        for (qsizetype c = 0; c < cells.size(); ++c)
            textAt(surface, columns[c], y, cells[c]);
    }
    room(2 * lineHeight);
    surface.print(QString());
    surface.print(QStringLiteral("Groups: the upper and lower 27 % of the sheets by score. Answers given: the right "
                                 "one/the wrong ones in the order the question stores them, then none."));
}

} // namespace velmora
