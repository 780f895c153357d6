#pragma once

#include "papers/surface.h"

#include <QList>
#include <QString>

namespace velmora {

// A surface that draws nothing and records every operation, with fixed,
// simple metrics: a character is half the font size wide and a line is twice
// the font size high (size 10: 5 units a character, 20 a line), or as high as
// setLineHeightAtSize10 makes it. Used by the layout tests, the fuzzers and
// the command-line tool's tests.
class RecordingSurface : public Surface
{
public:
    enum class OpKind { Text, Line, Rect, Circle, NewPage, EndDoc, AbortDoc };

    struct Op
    {
        OpKind kind = OpKind::Text;
        int page = 1;
        double x = 0; // text: where it starts; line: start; rect: top-left; circle: centre
        double y = 0;
        double x2 = 0; // line: end; rect: bottom-right; circle: x2 the radius
        double y2 = 0;
        double lineWidth = 0; // line, circle
        QString text;
        double fontSize = 0;
        bool bold = false;

        bool operator==(const Op &) const = default;
    };

    void setScale(double width, double height) override;
    double currentX() const override { return m_x; }
    double currentY() const override { return m_y; }
    void setCurrentX(double x) override { m_x = x; }
    void setCurrentY(double y) override { m_y = y; }
    void setFontSize(double points) override { m_fontSize = points; }
    void setBold(bool bold) override { m_bold = bold; }
    double textWidth(const QString &text) const override;
    double textHeight(const QString &text) const override;
    void print(const QString &text) override;
    void lineTo(double x, double y) override;
    void fillRect(double x, double y, double w, double h) override;
    void drawCircle(double cx, double cy, double r) override;
    void setLineWidth(double width) override { m_lineWidth = width; }
    void newPage() override;
    Status endDoc() override;
    void abortDoc() override;

    // One character's width and one line's height in the current font.
    double charWidth() const { return m_fontSize / 2; }
    double lineHeight() const { return m_fontSize * m_lineHeightAt10 / 10; }
    // The line height at font size 10, which other sizes scale; a printer's
    // rows are lower than the default 20 (about 15 units on letter, 14 on A4).
    void setLineHeightAtSize10(double height) { m_lineHeightAt10 = height; }

    double scaleWidth() const { return m_scaleWidth; }
    double scaleHeight() const { return m_scaleHeight; }
    double fontSize() const { return m_fontSize; }
    bool bold() const { return m_bold; }
    int page() const { return m_page; }

    const QList<Op> &ops() const { return m_ops; }
    // The texts drawn, in order.
    QStringList texts() const;
    // The drawn texts, the line breaks of the page as "\n", pages as "\f":
    // a rough plain-text picture of the document for assertions.
    QString plainText() const;

    // Makes endDoc fail with this message (empty: succeed).
    void setEndDocError(const QString &message) { m_endDocError = message; }

private:
    double m_scaleWidth = 0;
    double m_scaleHeight = 0;
    double m_x = 0;
    double m_y = 0;
    double m_fontSize = 10;
    double m_lineHeightAt10 = 20;
    bool m_bold = false;
    double m_lineWidth = 0;
    int m_page = 1;
    QString m_endDocError;
    QList<Op> m_ops;
};

} // namespace velmora
