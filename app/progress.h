#pragma once

#include <functional>

namespace velmora {

// Reports how far a long piece of work has come (done of total steps);
// returning false asks the work to stop, leaving what it writes as it was.
using Progress = std::function<bool(int done, int total)>;

} // namespace velmora
