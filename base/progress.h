#pragma once

#include <functional>

namespace velmora {

// Reports how far a long piece of work has come (done of total steps);
// returning false asks the work to stop, leaving what it writes as it was.
using Progress = std::function<bool(int done, int total)>;

// Reports done of total to progress, when there is one; true when it asked
// the work to stop.
inline bool stopAsked(const Progress &progress, int done, int total)
{
    return progress && !progress(done, total);
}

} // namespace velmora
