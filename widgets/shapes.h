#pragma once

#include <QWidget>

namespace velmora {

// A rounded rectangle outline drawn behind other controls.
class RoundedFrame : public QWidget
{
    Q_OBJECT

public:
    explicit RoundedFrame(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A straight line between two points given in twips of the parent.
class LineShape : public QWidget
{
    Q_OBJECT

public:
    LineShape(QWidget *parent, int x1, int y1, int x2, int y2);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_from;
    QPoint m_to;
};

} // namespace velmora
