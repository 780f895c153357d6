#include "papers/surfacescript.h"

namespace velmora {

void SurfaceScript::setScale(double width, double height)
{
    keep(Op::Scale, width, height);
    m_measure.setScale(width, height);
}

void SurfaceScript::setCurrentX(double x)
{
    keep(Op::X, x);
    m_measure.setCurrentX(x);
}

void SurfaceScript::setCurrentY(double y)
{
    keep(Op::Y, y);
    m_measure.setCurrentY(y);
}

void SurfaceScript::setFontSize(double points)
{
    keep(Op::FontSize, points);
    m_measure.setFontSize(points);
}

void SurfaceScript::setBold(bool bold)
{
    keep(Op::Bold, bold ? 1 : 0);
    m_measure.setBold(bold);
}

void SurfaceScript::print(const QString &text)
{
    keep(Op::Print, 0, 0, 0, 0, text);
    m_measure.print(text);
}

void SurfaceScript::lineTo(double x, double y)
{
    keep(Op::LineTo, x, y);
    m_measure.lineTo(x, y);
}

void SurfaceScript::fillRect(double x, double y, double w, double h)
{
    keep(Op::FillRect, x, y, w, h);
    m_measure.fillRect(x, y, w, h);
}

void SurfaceScript::drawCircle(double cx, double cy, double r)
{
    keep(Op::Circle, cx, cy, r);
    m_measure.drawCircle(cx, cy, r);
}

void SurfaceScript::setLineWidth(double width)
{
    keep(Op::LineWidth, width);
    m_measure.setLineWidth(width);
}

void SurfaceScript::newPage()
{
    keep(Op::NewPage);
    m_measure.newPage();
}

Status SurfaceScript::endDoc()
{
    keep(Op::EndDoc);
    return Status::ok();
}

void SurfaceScript::abortDoc()
{
    keep(Op::AbortDoc);
}

Status SurfaceScript::replay(Surface &target) const
{
    Status ended = Status::ok();
    for (const Call &call : m_calls) {
        switch (call.op) {
        case Op::Scale:
            target.setScale(call.a, call.b);
            break;
        case Op::X:
            target.setCurrentX(call.a);
            break;
        case Op::Y:
            target.setCurrentY(call.a);
            break;
        case Op::FontSize:
            target.setFontSize(call.a);
            break;
        case Op::Bold:
            target.setBold(call.a != 0);
            break;
        case Op::Print:
            target.print(call.text);
            break;
        case Op::LineTo:
            target.lineTo(call.a, call.b);
            break;
        case Op::FillRect:
            target.fillRect(call.a, call.b, call.c, call.d);
            break;
        case Op::Circle:
            target.drawCircle(call.a, call.b, call.c);
            break;
        case Op::LineWidth:
            target.setLineWidth(call.a);
            break;
        case Op::NewPage:
            target.newPage();
            break;
        case Op::EndDoc:
            ended = target.endDoc();
            break;
        case Op::AbortDoc:
            target.abortDoc();
            break;
        }
    }
    return ended;
}

} // namespace velmora
