#include "editor/gui/questioneditor.h"

namespace velmora {

// Placeholder until the editor window lands.
void ShowQuestionEditor(QWidget *) {}

} // namespace velmora
