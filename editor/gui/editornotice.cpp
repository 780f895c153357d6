#include "editor/gui/editornotice.h"

#include "app/gui/dialogs.h"

namespace velmora {

void ShowEditorNotice(QWidget *owner, const QString &text)
{
    // Until the notice window is wired in, the notice is a plain OK box.
    Dialogs::message(owner, text, Dialogs::Buttons::Ok, Dialogs::Icon::None);
}

} // namespace velmora
