#pragma once

#include "papers/surface.h"

#include <QList>
#include <QString>

namespace velmora {

// A surface that keeps every drawing call made on it, to make them again,
// call for call, on another surface: a paper laid out on one thread is drawn
// on the document's surface later. Every call also goes to measure, which
// answers the questions of the layout (position, text width and height); a
// measure that measures as the target does makes the replay draw exactly
// what drawing on the target directly would have drawn.
class SurfaceScript : public Surface
{
public:
    explicit SurfaceScript(Surface &measure)
        : m_measure(measure)
    {
    }

    void setScale(double width, double height) override;
    double currentX() const override { return m_measure.currentX(); }
    double currentY() const override { return m_measure.currentY(); }
    void setCurrentX(double x) override;
    void setCurrentY(double y) override;
    void setFontSize(double points) override;
    void setBold(bool bold) override;
    double textWidth(const QString &text) const override { return m_measure.textWidth(text); }
    double textHeight(const QString &text) const override { return m_measure.textHeight(text); }
    void print(const QString &text) override;
    void lineTo(double x, double y) override;
    void fillRect(double x, double y, double w, double h) override;
    void drawCircle(double cx, double cy, double r) override;
    void setLineWidth(double width) override;
    void newPage() override;
    Status endDoc() override;
    void abortDoc() override;

    // Makes every call kept so far on target, in order.
    Status replay(Surface &target) const;

private:
    enum class Op { Scale, X, Y, FontSize, Bold, Print, LineTo, FillRect, Circle, LineWidth, NewPage, EndDoc, AbortDoc };
    struct Call
    {
        Op op = Op::Print;
        double a = 0;
        double b = 0;
        double c = 0;
        double d = 0;
        QString text;
    };

    void keep(Op op, double a = 0, double b = 0, double c = 0, double d = 0, const QString &text = {})
    {
        m_calls.append(Call{op, a, b, c, d, text});
    }

    Surface &m_measure;
    QList<Call> m_calls;
};

} // namespace velmora
