#include "sheets/gui/reportcharts.h"

#include "database/wholefile.h"
#include "papers/render/paintersurface.h"
#include "sheets/reportdrawing.h"
#include "sheets/render/reportpdf.h"
#include "widgets/dialogs.h"

#include <QPainter>

namespace velmora {

ReportCharts::ReportCharts(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(180);
}

void ReportCharts::setStats(const GradeStats &stats)
{
    m_stats = stats;
    update();
}

void ReportCharts::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    if (m_stats.sheets == 0)
        return;
    PainterSurface surface(&painter, this, QRectF(rect()), font());
    surface.setScale(width(), height());
    const double margin = 8;
    const double half = (width() - 3 * margin) / 2;
    const double chartHeight = height() - 2 * margin;
    drawScoreHistogram(surface, m_stats, QRectF(margin, margin, half, chartHeight));
    drawItemChart(surface, m_stats, QRectF(2 * margin + half, margin, half, chartHeight));
}

void saveReportPdf(QWidget *owner, const GradeReport &report)
{
    const QString path =
        Dialogs::saveFile(owner, QStringLiteral("Save Report"), QStringLiteral("PDF Files (*.pdf)"), QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    const Status saved =
        writeWholeFile(path, [&](QIODevice &device) { return writeGradeReportPdf(report, device); });
    if (!saved)
        Dialogs::message(owner, saved.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

} // namespace velmora
