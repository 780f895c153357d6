#include "widgets/fieldchecks.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>

namespace velmora {

FieldChecks::FieldChecks(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    connect(qApp, &QApplication::focusChanged, this, &FieldChecks::focusChanged);
}

void FieldChecks::addCheck(QWidget *control, const Check &check)
{
    m_checks.insert(control, check);
}

void FieldChecks::setCausesValidation(QWidget *control, bool causes)
{
    if (causes)
        m_noValidation.remove(control);
    else
        m_noValidation.insert(control);
}

bool FieldChecks::causesValidation(QWidget *control) const
{
    return !m_noValidation.contains(control);
}

void FieldChecks::onGotFocus(QWidget *control, const Handler &handler)
{
    m_gotFocus.insert(control, handler);
}

void FieldChecks::onLostFocus(QWidget *control, const Handler &handler)
{
    m_lostFocus.insert(control, handler);
}

bool FieldChecks::run(QWidget *control)
{
    const auto it = m_checks.constFind(control);
    if (it == m_checks.constEnd())
        return true;
    QScopedValueRollback<bool> guard(m_checking, true);
    bool cancel = false;
    (*it)(cancel);
    return !cancel;
}

bool FieldChecks::runInOrder(const QList<QWidget *> &controls)
{
    for (QWidget *control : controls) {
        if (!run(control)) {
            setFocusTo(control);
            return false;
        }
    }
    return true;
}

void FieldChecks::setFocusTo(QWidget *control)
{
    QScopedValueRollback<bool> guard(m_moving, true);
    control->setFocus(Qt::OtherFocusReason);
}

bool FieldChecks::inWindow(const QWidget *widget) const
{
    return widget != nullptr && m_window != nullptr && widget->window() == m_window;
}

void FieldChecks::focusChanged(QWidget *old, QWidget *now)
{
    // Focus moving to or from another window (a message box, another
    // program) is not a change of field.
    if (m_checking || !inWindow(old) || !inWindow(now))
        return;

    if (!m_moving && causesValidation(now) && m_checks.contains(old)) {
        // A mouse press moved the focus: the press is delivered to the new
        // control right after this returns.
        const bool byMouse = QGuiApplication::mouseButtons() != Qt::NoButton;
        if (!run(old)) {
            {
                QScopedValueRollback<bool> guard(m_checking, true);
                old->setFocus(Qt::OtherFocusReason);
            }
            if (byMouse)
                swallowPendingClick(now);
            return;
        }
    }

    if (const auto lost = m_lostFocus.constFind(old); lost != m_lostFocus.constEnd())
        (*lost)();
    // A lost-focus handler may have moved the focus elsewhere already.
    if (QApplication::focusWidget() != now)
        return;
    if (const auto got = m_gotFocus.constFind(now); got != m_gotFocus.constEnd())
        (*got)();
}

void FieldChecks::swallowPendingClick(QWidget *target)
{
    // The refused move must not turn into a click on the control the user
    // pressed: drop the mouse press that is being delivered to it.
    m_swallowTarget = target;
    qApp->installEventFilter(this);
    QTimer::singleShot(0, this, [this] {
        qApp->removeEventFilter(this);
        m_swallowTarget = nullptr;
    });
}

bool FieldChecks::eventFilter(QObject *watched, QEvent *event)
{
    if (m_swallowTarget == nullptr || !watched->isWidgetType())
        return false;
    const auto *widget = static_cast<QWidget *>(watched);
    const bool onTarget = widget == m_swallowTarget || m_swallowTarget->isAncestorOf(widget);
    if (!onTarget)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        return true;
    default:
        return false;
    }
}

} // namespace velmora
