#pragma once

#include <QString>

class QWidget;

namespace velmora {

// Shows a notice of the editor in the program's notice window, modally over owner.
void showEditorNotice(QWidget *owner, const QString &text);

} // namespace velmora
