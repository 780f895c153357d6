#include "app/gui/foreground.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace velmora {

void allowForegroundFor(qint64 pid)
{
#ifdef Q_OS_WIN
    AllowSetForegroundWindow(static_cast<DWORD>(pid));
#else
    Q_UNUSED(pid);
#endif
}

} // namespace velmora
