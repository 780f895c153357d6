#include "editor/gui/frmmultiquesview.h"

#include "database/store.h"
#include "editor/textfilter.h"
#include "widgets/fonts.h"
#include "widgets/twips.h"
#include "widgets/windowstyle.h"

#include <QFont>
#include <QListWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int kTextStart = 60;

QString kindOf(qint32 flags)
{
    if (flags & QUES_WRITEIN)
        return QStringLiteral("Write-In");
    if (flags & QUES_TRUEFALSE)
        return (flags & QUES_TRUE) ? QStringLiteral("True - False (True)") : QStringLiteral("True - False (False)");
    return QStringLiteral("Multiple Choice");
}

} // namespace

QString browserLine(qint16 slot, const QuestionRecord &question)
{
    QString text = StripLineBreaks(question.strQuestion).simplified();
    if (text.size() > kTextStart)
        text = text.left(kTextStart - 3) + QStringLiteral("...");
    return QStringLiteral("%1  %2  %3").arg(slot + 1, 4).arg(kindOf(question.info.lngQuesFlags), -20).arg(text);
}

FrmMultiQuesView::FrmMultiQuesView(QWidget *owner)
    : QDialog(owner, kFixedDialogFlags)
{
    setObjectName(QStringLiteral("frmMultiQuesView"));
    setWindowTitle(QStringLiteral("Question Browser"));
    setModal(true);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(namedFont(QStringLiteral("Courier New"), 9));
    List1->setFixedSize(twipsSize(10695, 5685));
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(List1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setFormBackground(this);
    centerOverParentWhenShown(this);

    fillList(appState());
}

void FrmMultiQuesView::fillList(const AppState &state)
{
    // A scratch copy: reading a record replaces the copy's current question only.
    AppState scratch = state;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const qint32 position = state.lngQuesPos[slot];
        // A pending new question has a position but no record yet.
        const bool pendingNew = state.hasStatus(STAT_NEWQUES) && slot == state.nCurQues;
        if (position <= 0 || pendingNew)
            continue;
        const Status status = readSlot(scratch, slot);
        if (status) {
            List1->addItem(browserLine(qint16(slot), scratch.recQuestion));
        } else {
            List1->addItem(
                QStringLiteral("%1  (this question cannot be read: %2)").arg(slot + 1, 4).arg(status.message()));
        }
    }
}

} // namespace velmora
