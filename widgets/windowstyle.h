#pragma once

#include <QColor>
#include <Qt>

class QWidget;

namespace velmora {

// Background colour of most windows of the program.
inline const QColor kFormBackground(220, 222, 233);

// A fixed dialog border with a title and close box, without minimise and maximise buttons.
inline constexpr Qt::WindowFlags kFixedDialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                     Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowCloseButtonHint;

// Paints widget's background in kFormBackground.
void setFormBackground(QWidget *widget);
// Moves window so that its frame is centred over owner, or on the available
// area of the screen when owner is hidden or null (then the window's own
// screen), and lies wholly inside the available area of that screen.
void centerOver(QWidget *window, const QWidget *owner);
// Centres window over its parent (as centerOver) every time it is shown, in
// place of the platform's placement.
void centerOverParentWhenShown(QWidget *window);

} // namespace velmora
