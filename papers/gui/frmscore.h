#pragma once

#include "papers/answerkey.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QScrollBar;

namespace velmora {

class PainterSurface;
class Surface;

// The on-screen answer key: test name and serial number centred on top, then
// the key's rows; every question's first row shows its position on the paper,
// its question number and its correct letter. Drawn row by row in units of a
// 820 x 1050 area; not modal. A top-level window of its own that outlives the
// closing of its owner and is deleted with the owner object.
class FrmScore : public QWidget
{
    Q_OBJECT

public:
    explicit FrmScore(QWidget *owner = nullptr);
    ~FrmScore() override;

    static constexpr double kScaleWidth = 820;
    static constexpr double kScaleHeight = 1050;

    // Replaces the key, recomputes page size and scroll range, and shows the
    // window (raised when it was open already).
    void showKey(const AnswerKey &key);
    const AnswerKey &key() const { return m_key; }

    // A surface that measures in the window's font and units (for WrapLine).
    std::unique_ptr<PainterSurface> measureSurface();

    qint16 nLinesPerPage = 0;
    qint16 nTotalLines = 0;
    QScrollBar *scrlScore = nullptr;

    // Page size and scroll bar from the window's row height and the key.
    void Form_Resize();
    // Draws the visible rows on surface (scaled 820 x 1050 by the caller).
    void Form_Paint(Surface &surface) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Page Up/Down, the arrows, Home and End scroll the rows, and so does the
    // wheel anywhere over the window.
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void scrlScore_Change();

    QPointer<QWidget> m_owner;
    AnswerKey m_key;
    QFont m_font;
    bool m_placed = false;
    int m_wheelDelta = 0; // wheel turn not yet a whole notch
};

} // namespace velmora
