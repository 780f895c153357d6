#pragma once

class QWidget;

namespace velmora {

// Shows the question editor modally over owner, on the loaded test.
void showQuestionEditor(QWidget *owner);

} // namespace velmora
