#include "papers/gui/papercommands.h"

namespace velmora {

// Placeholders until printing and scoring land.
void RunPrintTest(MainWindowOps &) {}
void RunScoring(MainWindowOps &) {}

} // namespace velmora
