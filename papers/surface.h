#pragma once

#include "base/status.h"

#include <QString>

namespace velmora {

// The drawing surface of a printed paper and of the on-screen answer key, in
// self-scaled units. Text is drawn at the current position (X, Y); every
// print ends with a line feed, which moves Y down by one line of the current
// font and sets X back to 0. A carriage return + line feed pair inside a text
// is a line feed too.
class Surface
{
public:
    virtual ~Surface() = default;

    // Scales the drawable area to width x height units.
    virtual void setScale(double width, double height) = 0;

    virtual double currentX() const = 0;
    virtual double currentY() const = 0;
    virtual void setCurrentX(double x) = 0;
    virtual void setCurrentY(double y) = 0;

    virtual void setFontSize(double points) = 0;
    virtual void setBold(bool bold) = 0;

    virtual double textWidth(const QString &text) const = 0;
    virtual double textHeight(const QString &text) const = 0;

    virtual void print(const QString &text) = 0;
    // Straight line from the current position to (x, y); the end becomes the
    // current position.
    virtual void lineTo(double x, double y) = 0;
    // A solid black rectangle: top-left corner (x, y), width w, height h.
    virtual void fillRect(double x, double y, double w, double h) = 0;
    // The outline of a circle of radius r around (cx, cy), not filled. A
    // surface scaled unevenly in X and Y draws it as an ellipse.
    virtual void drawCircle(double cx, double cy, double r) = 0;
    // The width of lines and circle outlines in units of X; 0, the initial
    // value, is the device's thinnest line.
    virtual void setLineWidth(double width) = 0;
    virtual void newPage() = 0;
    // Ends the document; reports whether the pages reached their destination.
    virtual Status endDoc() = 0;
    // Drops the document started so far: nothing of it reaches the destination.
    virtual void abortDoc() = 0;
};

} // namespace velmora
