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
void SetFormBackground(QWidget *widget);
// Moves window so that it is centred over owner, or on its screen when owner is null.
void CenterOver(QWidget *window, const QWidget *owner);

} // namespace velmora
