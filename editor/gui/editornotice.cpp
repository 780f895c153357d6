#include "editor/gui/editornotice.h"

#include "widgets/frmquietmsg.h"

namespace velmora {

void ShowEditorNotice(QWidget *owner, const QString &text)
{
    FrmQuietMsg::ShowMessage(owner, text);
}

} // namespace velmora
