#pragma once

#include "base/appstate.h"
#include "base/status.h"
#include "editor/questioncheck.h"

#include <QDialog>
#include <array>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;

namespace velmora {

// The question editor: shows one question of the loaded test at a time and
// adds, edits, browses and deletes questions. The boxes are the editable copy
// of recQuestion; a question is stored when it is saved or left, and only if
// it passes ValidateQuestion.
class FrmQuestionEdit : public QDialog
{
    Q_OBJECT

public:
    explicit FrmQuestionEdit(QWidget *owner = nullptr);

    // Runs whenever the editor becomes the active window: when it opens and
    // after a window it showed modally (notice, browser) has closed.
    void Form_Activate();
    // Refuses the close request (cancel = true) while the question cannot be left.
    void Form_QueryUnload(bool &cancel);

    // Window procedures.
    void ShowQuestion();
    void ClearQuestionFields();
    bool LeaveQuestion();
    void StartNewQuestion();
    bool ValidateQuestion();
    // After a refused check: the entries whose checks passed go into recQuestion.
    void takeCheckedEntries(const QuestionRecord &question, const QuestionProblem &problem);

    // Event handlers.
    void btnNewQues_Click();
    void mnuNewQues_Click();
    void btnDelQues_Click();
    void btnSaveQues_Click();
    void btnFirstQues_Click();
    void btnPrevQues_Click();
    void btnNextQues_Click();
    void btnLastQues_Click();
    void btnGoQues_Click();
    void btnSelQues_Click();
    void optMultiChoice_Click();
    void optTrueFalse_Click();
    void optTrue_Click();
    void optFalse_Click();
    void txtQuestion_Change();
    void txtReference_Change();
    void txtMultiAnswer_Change(int Index);
    void txtQuestion_KeyPress(int &KeyAscii);
    void txtReference_KeyPress(int &KeyAscii);
    void txtMultiAnswer_KeyPress(int Index, int &KeyAscii);

    // True while the boxes belong to no slot (the only new question was given
    // back, or a read failed): nothing on screen may be stored in place.
    bool showsNoQuestion() const { return m_noQuestion; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Move { First, Prev, Next, Last };

    void Form_Load();
    void buildControls();
    void buildMenus(QMenuBar *menuBar);
    void connectHandlers();

    // Reads and shows the slot nCurQues; when it holds no readable record
    // (empty slot, pending new question, out of range) shows the nearest
    // stored question or starts a new one when there is none.
    void showCurrentOrNearest();
    void navigateTo(Move move);
    // Steps of a new question after the boxes were cleared: its type bit, then
    // its slot (reserveNewSlot). Fails when the position cannot be found.
    Status allocateNewSlot();
    // Stores the boxes as the current question (storeCurrentQuestion); on
    // failure the state is as it was before.
    Status storeQuestion();
    void showStoreError(const Status &status);
    bool currentSlotOccupied() const;
    // True while the boxes stand for the slot nCurQues although its record
    // could not be read: Delete may remove that slot.
    bool showsUnreadableSlot() const;
    // The number the number box shows for what is on screen: none while
    // nCurQues names a stored question that a failed New took off the screen.
    QString shownNumberText() const;
    bool boxesHoldText() const;
    // Activation once a notice or the question browser has closed: an edited
    // or new question, or text typed while no question is on screen, stays
    // as it is; anything else is shown afresh.
    void activateAfterModal();

    QString boxText(const QPlainTextEdit *box) const;
    // recQuestion with the texts of the boxes.
    QuestionRecord questionFromBoxes() const;
    void setBoxText(QPlainTextEdit *box, const QString &text);
    void applyLineFilter(QPlainTextEdit *box);
    bool filterKey(QObject *watched, QKeyEvent *event);

    AppState &m_state;
    bool m_noQuestion = false;
    // The slot whose record could not be read when it was last shown, -1 for none.
    qint16 m_unreadableSlot = -1;

    QFrame *Shape1 = nullptr;
    QToolButton *btnNewQues = nullptr;
    QToolButton *btnDelQues = nullptr;
    QToolButton *btnSaveQues = nullptr;
    QToolButton *btnFirstQues = nullptr;
    QToolButton *btnPrevQues = nullptr;
    QLineEdit *txtQuesNum = nullptr;
    QToolButton *btnGoQues = nullptr;
    QToolButton *btnNextQues = nullptr;
    QToolButton *btnLastQues = nullptr;
    QToolButton *btnSelQues = nullptr;
    QLabel *Label3 = nullptr;
    QPlainTextEdit *txtReference = nullptr;
    QLabel *Label1 = nullptr;
    QPlainTextEdit *txtQuestion = nullptr;
    QGroupBox *grpAnsType = nullptr;
    QRadioButton *optMultiChoice = nullptr;
    QRadioButton *optTrueFalse = nullptr;
    QLabel *lblCorrAnswer = nullptr;
    std::array<QPlainTextEdit *, 4> txtMultiAnswer{};
    QFrame *grpTrueFalse = nullptr;
    QRadioButton *optTrue = nullptr;
    QRadioButton *optFalse = nullptr;
    QLabel *lblIncorrAnswer = nullptr;

    QAction *mnuNewQues = nullptr;
    QAction *mnuDelQues = nullptr;
    QAction *mnuNextQues = nullptr;
    QAction *mnuPrevQues = nullptr;
    QAction *mnuFirstQues = nullptr;
    QAction *mnuLastQues = nullptr;
    QAction *mnuSelectQues = nullptr;
    QAction *mnuHelp = nullptr;
    QAction *mnuAbout = nullptr;
};

} // namespace velmora
