#pragma once

#include "papers/classlist.h"

#include <QString>

class QWidget;

namespace velmora {

// Asks for a class list file (through the Dialogs seam) and reads it. A list
// that cannot be used is shown with its reason. Returns the path read into
// list; empty when the user cancelled or the list was refused, list then as
// it was.
QString chooseClassList(QWidget *owner, ClassList &list);

} // namespace velmora
