#include "base/appstate.h"

namespace velmora {

AppState &appState()
{
    static AppState state;
    return state;
}

} // namespace velmora
