#include "widgets/windowstyle.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace velmora {

namespace {

// The border and title bar the platform draws around window; null while the
// window has none yet.
QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The frame window will have on screen. Before it is first shown the platform
// has not framed it yet; the windows of the program share one decoration, so
// the owner's frame, or the active window's, stands in for its own.
QRect expectedFrame(const QWidget *window, const QWidget *owner)
{
    const QRect client(QPoint(0, 0), window->size());
    for (const QWidget *framed : {window, owner, static_cast<const QWidget *>(QApplication::activeWindow())}) {
        if (framed == nullptr)
            continue;
        const QMargins margins = frameMargins(framed->window());
        if (!margins.isNull())
            return client.marginsAdded(margins);
    }
    return client;
}

// Shifts frame into area; a frame larger than area keeps its top left corner
// (and so its title bar) on screen.
QPoint keptInside(QRect frame, const QRect &area)
{
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    return frame.topLeft();
}

class CenterWhenShown : public QObject
{
public:
    using QObject::QObject;

protected:
    // A window's own Show event comes before the platform shows it, so the
    // window appears in its place at once.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            auto *window = static_cast<QWidget *>(watched);
            centerOver(window, window->parentWidget());
        }
        return false;
    }
};

} // namespace

void setFormBackground(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, kFormBackground);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void centerOver(QWidget *window, const QWidget *owner)
{
    // The size the window will be shown with.
    if (QLayout *layout = window->layout())
        layout->activate();

    QScreen *screen = owner != nullptr ? owner->screen() : window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    const QRect area = owner != nullptr && owner->isVisible() ? owner->window()->frameGeometry() : available;

    QRect frame = expectedFrame(window, owner);
    frame.moveCenter(area.center());
    window->move(keptInside(frame, available));
}

void centerOverParentWhenShown(QWidget *window)
{
    window->installEventFilter(new CenterWhenShown(window));
}

} // namespace velmora
