#include "editor/gui/editornotice.h"

#include "app/gui/frmquietmsg.h"

namespace velmora {

void ShowEditorNotice(QWidget *owner, const QString &text)
{
    FrmQuietMsg::ShowMessage(owner, text);
}

} // namespace velmora
