#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

class QWidget;

namespace velmora {

// Field checks that run when the focus leaves a control, for one window.
//
// When the focus moves from a control with a check to another control of the
// same window, the check runs first. A check refuses by setting its cancel
// flag (after showing its message); the focus then stays in the control, the
// control that was about to receive it never sees the mouse press that moved
// it, and no lost/got-focus handler runs. Controls whose "causes validation"
// is off (a Cancel button) never trigger a check. The lost-focus and
// got-focus handlers run after an accepted move, lost before got.
class FieldChecks : public QObject
{
    Q_OBJECT

public:
    using Check = std::function<void(bool &cancel)>;
    using Handler = std::function<void()>;

    explicit FieldChecks(QWidget *window);

    void addCheck(QWidget *control, const Check &check);
    void setCausesValidation(QWidget *control, bool causes);
    bool causesValidation(QWidget *control) const;
    void onGotFocus(QWidget *control, const Handler &handler);
    void onLostFocus(QWidget *control, const Handler &handler);

    // Runs the checks of controls in this order and stops at the first
    // refusal, moving the focus to the refusing control. True when all passed.
    bool runInOrder(const QList<QWidget *> &controls);
    // Runs the check of one control; true when it accepted.
    bool run(QWidget *control);
    // Moves the focus to control without running the check of the control it leaves.
    void setFocusTo(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusChanged(QWidget *old, QWidget *now);
    bool inWindow(const QWidget *widget) const;
    void swallowPendingClick(QWidget *target);

    QPointer<QWidget> m_window;
    QHash<QWidget *, Check> m_checks;
    QHash<QWidget *, Handler> m_gotFocus;
    QHash<QWidget *, Handler> m_lostFocus;
    QSet<QWidget *> m_noValidation;
    bool m_checking = false;
    bool m_moving = false;
    QPointer<QWidget> m_swallowTarget;
};

} // namespace velmora
