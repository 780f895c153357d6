#pragma once

#include "base/appstate.h"

#include <QDialog>
#include <QString>

class QListWidget;

namespace velmora {

// One line of the question browser for the question in slot, read from the
// record at its position: number, kind and the start of the question text.
QString browserLine(qint16 slot, const QuestionRecord &question);

// The question browser: a read-only list of every stored question of the
// loaded test. It reads the records into its own copy of the state, so the
// editor's current question is left alone.
class FrmMultiQuesView : public QDialog
{
    Q_OBJECT

public:
    explicit FrmMultiQuesView(QWidget *owner = nullptr);

private:
    void fillList(const AppState &state);

    QListWidget *List1 = nullptr;
};

} // namespace velmora
