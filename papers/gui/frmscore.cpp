#include "papers/gui/frmscore.h"

#include "papers/keyentries.h"
#include "papers/render/paintersurface.h"
#include "widgets/fonts.h"
#include "widgets/twips.h"
#include "widgets/windowstyle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace velmora {

namespace {

constexpr double kPositionX = 10;
constexpr double kNumberX = 40;
constexpr double kLetterX = 85;
constexpr double kTextX = 110;

// Draws text at x on the current row and keeps Y on that row.
void drawOnRow(Surface &surface, double x, const QString &text)
{
    const double y = std::round(surface.currentY());
    surface.setCurrentX(x);
    surface.print(text);
    surface.setCurrentY(y);
}

} // namespace

FrmScore::FrmScore(QWidget *owner)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint)
    , m_owner(owner)
    , m_font(namedFont(QStringLiteral("Tahoma"), 9.75))
{
    // A window of its own, not a child of the owner: the key stays on screen
    // when the main window closes, and the program ends only when the key
    // window is closed too. It goes with its owner object at the program's end.
    if (owner != nullptr)
        connect(owner, &QObject::destroyed, this, [this] { delete this; });
    setObjectName(QStringLiteral("frmScore"));
    setWindowTitle(QStringLiteral("Test Scoring"));
    setFixedSize(twipsSize(11700, 8700));
    setFont(m_font);
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, windowPalette.color(QPalette::Base));
    setPalette(windowPalette);
    setAutoFillBackground(true);

    scrlScore = new QScrollBar(Qt::Vertical, this);
    scrlScore->setObjectName(QStringLiteral("scrlScore"));
    placeTwips(scrlScore, 11415, 0, 285, 8700);
    scrlScore->setMinimum(1);
    scrlScore->setValue(1);
    scrlScore->setSingleStep(1);
    scrlScore->setFocusPolicy(Qt::NoFocus);
    // The window takes the keys itself: the scroll bar never has the focus.
    setFocusPolicy(Qt::StrongFocus);
    connect(scrlScore, &QScrollBar::valueChanged, this, &FrmScore::scrlScore_Change);
}

FrmScore::~FrmScore() = default;

std::unique_ptr<PainterSurface> FrmScore::measureSurface()
{
    auto surface = std::make_unique<PainterSurface>(this, QRectF(0, 0, width(), height()), m_font);
    surface->setScale(kScaleWidth, kScaleHeight);
    return surface;
}

void FrmScore::showKey(const AnswerKey &key)
{
    m_key = key;
    scrlScore->setValue(1);
    Form_Resize();
    if (!m_placed) {
        if (m_owner != nullptr)
            setScreen(m_owner->screen());
        centerOver(this, nullptr);
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
    update();
}

void FrmScore::Form_Resize()
{
    const double rowHeight = std::nearbyint(measureSurface()->textHeight(QStringLiteral("ABC")));
    nLinesPerPage = qint16(std::max(1.0, std::nearbyint(kScaleHeight / std::max(1.0, rowHeight))));
    nTotalLines = qint16(m_key.rows());
    if (nTotalLines > nLinesPerPage) {
        scrlScore->setMaximum(nTotalLines - nLinesPerPage);
        scrlScore->setPageStep(nLinesPerPage);
        scrlScore->show();
    } else {
        scrlScore->hide();
        scrlScore->setMaximum(1);
        scrlScore->setValue(1);
    }
}

void FrmScore::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void FrmScore::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    PainterSurface surface(&painter, this, QRectF(0, 0, width(), height()), m_font);
    surface.setScale(kScaleWidth, kScaleHeight);
    Form_Paint(surface);
}

void FrmScore::keyPressEvent(QKeyEvent *event)
{
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (event->key()) {
    case Qt::Key_PageDown:
        action = QAbstractSlider::SliderPageStepAdd;
        break;
    case Qt::Key_PageUp:
        action = QAbstractSlider::SliderPageStepSub;
        break;
    case Qt::Key_Down:
        action = QAbstractSlider::SliderSingleStepAdd;
        break;
    case Qt::Key_Up:
        action = QAbstractSlider::SliderSingleStepSub;
        break;
    case Qt::Key_Home:
        action = QAbstractSlider::SliderToMinimum;
        break;
    case Qt::Key_End:
        action = QAbstractSlider::SliderToMaximum;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (!scrlScore->isHidden())
        scrlScore->triggerAction(action);
    event->accept();
}

void FrmScore::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (scrlScore->isHidden())
        return;
    // Each notch (120 eighths of a degree, gathered from finer wheels) moves
    // the rows as a notch over the scroll bar does.
    m_wheelDelta += event->angleDelta().y();
    const int notches = m_wheelDelta / 120;
    m_wheelDelta -= notches * 120;
    scrlScore->setValue(scrlScore->value() - notches * QApplication::wheelScrollLines() * scrlScore->singleStep());
}

void FrmScore::scrlScore_Change()
{
    repaint();
}

void FrmScore::Form_Paint(Surface &surface) const
{
    const int rows = m_key.rows();
    const int nQ = m_key.count();
    if (rows < 1)
        return;
    const int top = scrlScore->value();
    surface.setCurrentX(0);
    surface.setCurrentY(0);
    for (int i = top; i <= top + nLinesPerPage && i <= rows; ++i) {
        const QString &text = m_key.strKeyLines[i];
        if (i == 1 || i == 2) {
            surface.setCurrentX((kScaleWidth - surface.textWidth(text)) / 2);
        } else if (nQ >= 1) {
            int q = nQ;
            for (int p = 1; p <= nQ; ++p) {
                if (m_key.nQuesRow[p] == i) {
                    q = p;
                    break;
                }
            }
            const qint32 flags = m_key.lngPickedFlags[q];
            if (m_key.nQuesRow[q] == i) {
                drawOnRow(surface, kPositionX, QString::number(q));
                drawOnRow(surface, kNumberX, QStringLiteral("(%1)").arg(m_key.nQuesPicked[q]));
                if ((flags & (QUES_MULTI | QUES_TRUEFALSE)) != 0)
                    drawOnRow(surface, kLetterX, keyLetter(flags, m_key.nCorrectChoice[q]));
            }
            surface.setCurrentX((flags & QUES_WRITEIN) != 0 ? kLetterX : kTextX);
        }
        surface.print(text);
    }
}

} // namespace velmora
