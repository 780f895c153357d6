#include "editor/gui/editornotice.h"

#include "widgets/frmquietmsg.h"

namespace velmora {

void showEditorNotice(QWidget *owner, const QString &text)
{
    FrmQuietMsg::showMessage(owner, text);
}

} // namespace velmora
