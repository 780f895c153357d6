#pragma once

#include <QRadioButton>

namespace velmora {

// An option button whose caption wraps onto further lines within its width.
class WrapRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    WrapRadioButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QRect textRect() const;
};

} // namespace velmora
