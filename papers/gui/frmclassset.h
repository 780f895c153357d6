#pragma once

#include "papers/classlist.h"
#include "papers/gui/sheetdrawing.h"
#include "papers/serial.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace velmora {

class MainWindowOps;
class WorkProgress;

// Print Class Set: a number of new random papers of the loaded test, each with
// its own serial number, to the default printer or into one PDF file. Shows
// the serial numbers made and saves them as CSV.
class FrmClassSet : public QDialog
{
    Q_OBJECT

public:
    // sheets: the answer sheets that the set may carry.
    FrmClassSet(QWidget *owner, SheetDrawing sheets);

    // The papers of the last set printed or saved (none before).
    const QList<Serial> &papers() const { return m_papers; }

    QLabel *lblQuesNum = nullptr;
    QSpinBox *txtQuesNum = nullptr;
    QLabel *lblCopies = nullptr;
    QSpinBox *txtCopies = nullptr;
    QPushButton *btnClassList = nullptr;
    QLabel *lblClassList = nullptr; // the class list in use, if any
    QCheckBox *chkAnswerSheets = nullptr;
    QLabel *lblStudentDigits = nullptr;
    QSpinBox *txtStudentDigits = nullptr;
    QRadioButton *optPrinter = nullptr;
    QRadioButton *optPdf = nullptr;
    QPushButton *btnPrint = nullptr;
    WorkProgress *workProgress = nullptr;
    QLabel *lblResult = nullptr;
    QListWidget *lstSerials = nullptr;
    QPushButton *btnSaveSerials = nullptr;
    QPushButton *btnClose = nullptr;

    void btnPrint_Click();
    void btnSaveSerials_Click();
    // Asks for a class list: one named paper per student, in its order.
    void btnClassList_Click();
    const ClassList &classList() const { return m_classList; }

    // While papers are made, Esc and the close box cancel the work.
    void reject() override;

private:
    void setEntriesEnabled(bool enabled);
    void showPapers(const QList<Serial> &papers, const QString &result);

    SheetDrawing m_sheets;
    QList<Serial> m_papers;
    ClassList m_classList; // no students: no class list
};

// The main window's Print Class Set command: the access of Print Test, then
// the class set window, its answer sheets drawn by sheets.
void runPrintClassSet(MainWindowOps &main, const SheetDrawing &sheets);

} // namespace velmora
