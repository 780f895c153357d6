#pragma once

#include <QtGlobal>

namespace velmora {

// Lets the process pid take the foreground from this one. Needed on Windows,
// where only the foreground process may hand the foreground to another; a
// no-op elsewhere.
void allowForegroundFor(qint64 pid);

} // namespace velmora
