#include "editor/gui/questioneditor.h"

#include "editor/gui/frmquestionedit.h"
#include "widgets/windowstyle.h"

#include <QTimer>

namespace velmora {

void showQuestionEditor(QWidget *owner)
{
    // Each opening loads the window afresh; it activates once it is on screen.
    FrmQuestionEdit editor(owner);
    editor.adjustSize();
    centerOver(&editor, owner);
    QTimer::singleShot(0, &editor, &FrmQuestionEdit::Form_Activate);
    editor.exec();
}

} // namespace velmora
