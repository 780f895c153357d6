#pragma once

#include "sheets/gradereport.h"
#include "sheets/gradestats.h"

#include <QWidget>

namespace velmora {

// The score histogram and the chart of difficulty against discrimination of
// a graded set, side by side, drawn as the printed report draws them.
class ReportCharts : public QWidget
{
public:
    explicit ReportCharts(QWidget *parent = nullptr);

    void setStats(const GradeStats &stats);
    const GradeStats &stats() const { return m_stats; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GradeStats m_stats;
};

// Save Report…: asks for a PDF file (Dialogs::saveFile) and writes the
// report there, or says why it could not.
void saveReportPdf(QWidget *owner, const GradeReport &report);

} // namespace velmora
