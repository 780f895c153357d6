#include "papers/recordingsurface.h"

#include "base/textlines.h"

#include <algorithm>

namespace velmora {

void RecordingSurface::setScale(double width, double height)
{
    m_scaleWidth = width;
    m_scaleHeight = height;
}

double RecordingSurface::textWidth(const QString &text) const
{
    double widest = 0;
    for (const QString &line : splitTextLines(text))
        widest = std::max(widest, double(line.size()) * charWidth());
    return widest;
}

double RecordingSurface::textHeight(const QString &text) const
{
    return double(splitTextLines(text).size()) * lineHeight();
}

void RecordingSurface::print(const QString &text)
{
    const QStringList lines = splitTextLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            m_x = 0;
            m_y += lineHeight();
        }
        if (!lines[i].isEmpty()) {
            Op op;
            op.kind = OpKind::Text;
            op.page = m_page;
            op.x = m_x;
            op.y = m_y;
            op.text = lines[i];
            op.fontSize = m_fontSize;
            op.bold = m_bold;
            m_ops.append(op);
        }
    }
    m_x = 0;
    m_y += lineHeight();
}

void RecordingSurface::lineTo(double x, double y)
{
    Op op;
    op.kind = OpKind::Line;
    op.page = m_page;
    op.x = m_x;
    op.y = m_y;
    op.x2 = x;
    op.y2 = y;
    op.lineWidth = m_lineWidth;
    m_ops.append(op);
    m_x = x;
    m_y = y;
}

void RecordingSurface::fillRect(double x, double y, double w, double h)
{
    Op op;
    op.kind = OpKind::Rect;
    op.page = m_page;
    op.x = x;
    op.y = y;
    op.x2 = x + w;
    op.y2 = y + h;
    m_ops.append(op);
}

void RecordingSurface::drawCircle(double cx, double cy, double r)
{
    Op op;
    op.kind = OpKind::Circle;
    op.page = m_page;
    op.x = cx;
    op.y = cy;
    op.x2 = r;
    op.lineWidth = m_lineWidth;
    m_ops.append(op);
}

void RecordingSurface::newPage()
{
    ++m_page;
    m_x = 0;
    m_y = 0;
    Op op;
    op.kind = OpKind::NewPage;
    op.page = m_page;
    m_ops.append(op);
}

Status RecordingSurface::endDoc()
{
    Op op;
    op.kind = OpKind::EndDoc;
    op.page = m_page;
    m_ops.append(op);
    if (!m_endDocError.isEmpty())
        return Status::error(m_endDocError);
    return Status::ok();
}

void RecordingSurface::abortDoc()
{
    Op op;
    op.kind = OpKind::AbortDoc;
    op.page = m_page;
    m_ops.append(op);
}

QStringList RecordingSurface::texts() const
{
    QStringList result;
    for (const Op &op : m_ops) {
        if (op.kind == OpKind::Text)
            result << op.text;
    }
    return result;
}

QString RecordingSurface::plainText() const
{
    QString result;
    double lastY = -1;
    int lastPage = 1;
    for (const Op &op : m_ops) {
        if (op.kind != OpKind::Text)
            continue;
        if (op.page != lastPage) {
            result += QLatin1Char('\f');
            lastPage = op.page;
        } else if (lastY >= 0 && op.y != lastY) {
            result += QLatin1Char('\n');
        } else if (lastY >= 0) {
            result += QLatin1Char(' ');
        }
        result += op.text;
        lastY = op.y;
    }
    return result;
}

} // namespace velmora
