#include "app/appstate.h"

#include "database/fileaccess.h"

namespace velmora {

FileAccess &AppState::fileAccess() const
{
    return files ? *files : diskFileAccess();
}

AppState &appState()
{
    static AppState state;
    return state;
}

} // namespace velmora
