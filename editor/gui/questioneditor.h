#pragma once

class QWidget;

namespace velmora {

// Shows the question editor modally over owner, on the loaded test.
void ShowQuestionEditor(QWidget *owner);

} // namespace velmora
