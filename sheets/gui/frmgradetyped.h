#pragma once

#include "sheets/sheetgrading.h"
#include "sheets/typedanswers.h"

#include <QDialog>
#include <QList>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace velmora {

class MainWindowOps;
class ReportCharts;

// Grade Typed Answers: one row per paper, where the proctor types the student,
// the serial number and the answers (one character per paper position, as the
// grade command takes them). Each row is graded as it is typed; the positions
// of the current row show what was given and what was right, the charts the
// scores and the questions of the papers graded. The results and the item
// analysis are saved as CSV, the report as PDF.
class FrmGradeTyped : public QDialog
{
    Q_OBJECT

public:
    enum Column { ColStudent, ColSerial, ColAnswers, ColScore, ColRemark };
    enum AnswerColumn { ColPosition, ColQuestion, ColGiven, ColCorrect, ColResult };

    explicit FrmGradeTyped(QWidget *owner);

    // The papers graded so far, in row order (rows that do not grade left out).
    QList<GradedSheet> gradedSheets() const;

    QTableWidget *tblPapers = nullptr;
    QLabel *lblAnswers = nullptr;
    QTableWidget *tblAnswers = nullptr;
    QPushButton *btnSaveResults = nullptr;
    QPushButton *btnSaveItems = nullptr;
    ReportCharts *chtReport = nullptr; // score histogram, difficulty against discrimination
    QPushButton *btnSaveReport = nullptr;
    QPushButton *btnClose = nullptr;

    void tblPapers_Change(int row, int column);
    void btnSaveResults_Click();
    void btnSaveItems_Click();
    void btnSaveReport_Click();

private:
    void gradeRow(int row);
    void showAnswers(int row);
    void addEmptyRow();
    QString cellText(int row, int column) const;
    void setReadOnlyCell(int row, int column, const QString &text);

    TypedGrading m_grading;
    QList<std::optional<GradedSheet>> m_graded; // per row
    bool m_filling = false;
};

// The main window's Grade Typed Answers command: the access of Scoring, then
// the typing window.
void runGradeTyped(MainWindowOps &main);

} // namespace velmora
