// Showing, leaving, starting, storing, deleting and finding questions in the
// question editor.

#include "database/qdbformat.h"
#include "database/questionops.h"
#include "database/store.h"
#include "database/testfile.h"
#include "editor/gui/editornotice.h"
#include "editor/gui/frmmultiquesview.h"
#include "editor/gui/frmquestionedit.h"
#include "widgets/dialogs.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <algorithm>

namespace velmora {

namespace {

bool askDiscard(QWidget *parent)
{
    return Dialogs::message(parent, QStringLiteral("Do you wish to discard the changes you've made?"),
                            Dialogs::Buttons::YesNo, Dialogs::Icon::Question) == Dialogs::Answer::Yes;
}

bool askDelete(QWidget *parent)
{
    return Dialogs::message(parent, QStringLiteral("Are you sure you wish to delete this question?"),
                            Dialogs::Buttons::YesNo, Dialogs::Icon::Question) == Dialogs::Answer::Yes;
}

void showLimitReached(QWidget *parent)
{
    Dialogs::message(parent, QStringLiteral("This test has reached the maximum allowed number of 1,000 questions."),
                     Dialogs::Buttons::Ok, Dialogs::Icon::Information);
}

// PrevQuestion, and NextQuestion when there is no previous one.
void moveToNeighbour(AppState &state)
{
    const qint16 before = state.nCurQues;
    PrevQuestion(state);
    if (state.nCurQues == before)
        NextQuestion(state);
}

} // namespace

bool FrmQuestionEdit::currentSlotOccupied() const
{
    const qint16 slot = m_state.nCurQues;
    return slot >= 0 && slot < kSlotCount && m_state.lngQuesPos[slot] > 0;
}

bool FrmQuestionEdit::showsUnreadableSlot() const
{
    return m_noQuestion && m_unreadableSlot == m_state.nCurQues && currentSlotOccupied();
}

QString FrmQuestionEdit::shownNumberText() const
{
    if (m_noQuestion && currentSlotOccupied() && !showsUnreadableSlot())
        return QString();
    return QString::number(m_state.nCurQues + 1);
}

bool FrmQuestionEdit::boxesHoldText() const
{
    if (!boxText(txtReference).isEmpty() || !boxText(txtQuestion).isEmpty())
        return true;
    return std::any_of(txtMultiAnswer.begin(), txtMultiAnswer.end(),
                       [this](const QPlainTextEdit *box) { return !boxText(box).isEmpty(); });
}

void FrmQuestionEdit::activateAfterModal()
{
    // Reading the question again would drop the edits or give a new question's slot back.
    if ((m_state.recQuestion.info.lngQuesFlags & QUES_EDITED) || m_state.hasStatus(STAT_NEWQUES))
        return;
    Form_Activate();
}

void FrmQuestionEdit::showStoreError(const Status &status)
{
    Dialogs::message(this, status.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

void FrmQuestionEdit::ShowQuestion()
{
    QuestionRecord &rec = m_state.recQuestion;
    const bool trueFalse = (rec.info.lngQuesFlags & QUES_TRUEFALSE) != 0;
    if (m_state.recHeader.nTestType == TYPE_MULTI) {
        if (trueFalse) {
            optTrueFalse_Click();
            optTrueFalse->setChecked(true);
        } else {
            optMultiChoice_Click();
            optMultiChoice->setChecked(true);
        }
    }
    txtQuesNum->setText(QString::number(m_state.nCurQues + 1));
    setBoxText(txtReference, rec.strReference);
    setBoxText(txtQuestion, rec.strQuestion);
    if (trueFalse) {
        ((rec.info.lngQuesFlags & QUES_TRUE) ? optTrue : optFalse)->setChecked(true);
    } else {
        setBoxText(txtMultiAnswer[0], rec.strAnswer);
        setBoxText(txtMultiAnswer[1], rec.strDistract1);
        setBoxText(txtMultiAnswer[2], rec.strDistract2);
        setBoxText(txtMultiAnswer[3], rec.strDistract3);
    }
    rec.info.lngQuesFlags &= ~QUES_EDITED;
    m_noQuestion = false;
}

void FrmQuestionEdit::ClearQuestionFields()
{
    setBoxText(txtReference, QString());
    setBoxText(txtQuestion, QString());
    for (QPlainTextEdit *box : txtMultiAnswer)
        setBoxText(box, QString());
    txtQuesNum->setText(QString());
}

Status FrmQuestionEdit::storeQuestion()
{
    return storeCurrentQuestion(m_state, questionFromBoxes());
}

bool FrmQuestionEdit::LeaveQuestion()
{
    const qint32 flags = m_state.recQuestion.info.lngQuesFlags;
    if (m_noQuestion) {
        // The boxes belong to no slot: nothing can be stored from them.
        if ((flags & QUES_EDITED) && !askDiscard(this))
            return false;
        ClearQuestionFields();
        return true;
    }
    if (flags & QUES_EDITED) {
        if (ValidateQuestion()) {
            const Status stored = storeQuestion();
            if (!stored) {
                showStoreError(stored);
                return false;
            }
            ClearQuestionFields();
            return true;
        }
        if (!askDiscard(this))
            return false;
    }
    if (m_state.hasStatus(STAT_NEWQUES)) {
        releaseNewSlot(m_state);
        if (m_state.recHeader.nQuesCount <= 0) {
            m_noQuestion = true;
            return false;
        }
        moveToNeighbour(m_state);
    }
    ClearQuestionFields();
    return true;
}

Status FrmQuestionEdit::allocateNewSlot()
{
    qint32 &flags = m_state.recQuestion.info.lngQuesFlags;
    if (m_state.recHeader.nTestType == TYPE_WRITEIN)
        flags |= QUES_WRITEIN;
    else
        flags |= optMultiChoice->isChecked() ? QUES_MULTI : QUES_TRUEFALSE;
    if (Status reserved = reserveNewSlot(m_state); !reserved)
        return reserved;
    txtQuesNum->setText(QString::number(m_state.nCurQues + 1));
    m_noQuestion = false;
    return Status::ok();
}

void FrmQuestionEdit::StartNewQuestion()
{
    ClearQuestion(m_state);
    if (m_state.recHeader.nQuesCount >= kMaxQuestions) {
        showLimitReached(this);
        // No question was started; the one that was on screen comes back.
        showCurrentOrNearest();
        return;
    }
    const Status allocated = allocateNewSlot();
    if (!allocated) {
        showStoreError(allocated);
        // nCurQues still names the question shown before New, which is no
        // longer on screen, readable or not.
        m_noQuestion = true;
        m_unreadableSlot = -1;
        return;
    }
    txtQuestion->setFocus(Qt::OtherFocusReason);
}

void FrmQuestionEdit::showCurrentOrNearest()
{
    AppState &s = m_state;
    // A pending new question has no record yet: its slot is given back.
    if (s.hasStatus(STAT_NEWQUES))
        releaseNewSlot(m_state);
    if (!currentSlotOccupied()) {
        if (s.recHeader.nQuesCount <= 0) {
            ClearQuestionFields();
            StartNewQuestion();
            return;
        }
        moveToNeighbour(s);
        if (!currentSlotOccupied())
            FirstQuestion(s);
    }
    const Status read = readSlot(s, s.nCurQues);
    if (!read) {
        showStoreError(read);
        ClearQuestionFields();
        txtQuesNum->setText(QString::number(s.nCurQues + 1));
        s.recQuestion.info.lngQuesFlags &= ~QUES_EDITED;
        m_noQuestion = true;
        m_unreadableSlot = s.nCurQues;
        return;
    }
    ShowQuestion();
}

void FrmQuestionEdit::Form_Activate()
{
    AppState &s = m_state;
    if (s.nCurQues > 0 && s.recHeader.nQuesCount > 0) {
        showCurrentOrNearest();
    } else if (s.recHeader.nQuesCount > 0) {
        FirstQuestion(s);
        showCurrentOrNearest();
    } else {
        if (s.recHeader.nTestType == TYPE_MULTI) {
            optMultiChoice_Click();
            optMultiChoice->setChecked(true);
        }
        s.recQuestion.info.lngQuesFlags &= ~QUES_EDITED;
        if (LeaveQuestion())
            StartNewQuestion();
    }
}

void FrmQuestionEdit::Form_QueryUnload(bool &cancel)
{
    if (!LeaveQuestion()) {
        cancel = true;
        return;
    }
    if (m_state.nCurQues >= m_state.recHeader.nQuesCount)
        m_state.nCurQues = qint16(m_state.recHeader.nQuesCount - 1);
}

void FrmQuestionEdit::closeEvent(QCloseEvent *event)
{
    bool cancel = false;
    Form_QueryUnload(cancel);
    if (cancel)
        event->ignore();
    else
        event->accept();
}

void FrmQuestionEdit::navigateTo(Move move)
{
    if (!LeaveQuestion())
        return;
    switch (move) {
    case Move::First:
        FirstQuestion(m_state);
        break;
    case Move::Prev:
        PrevQuestion(m_state);
        break;
    case Move::Next:
        NextQuestion(m_state);
        break;
    case Move::Last:
        LastQuestion(m_state);
        break;
    }
    showCurrentOrNearest();
}

void FrmQuestionEdit::btnFirstQues_Click()
{
    navigateTo(Move::First);
}

void FrmQuestionEdit::btnPrevQues_Click()
{
    navigateTo(Move::Prev);
}

void FrmQuestionEdit::btnNextQues_Click()
{
    navigateTo(Move::Next);
}

void FrmQuestionEdit::btnLastQues_Click()
{
    navigateTo(Move::Last);
}

void FrmQuestionEdit::btnGoQues_Click()
{
    const QString text = txtQuesNum->text();
    bool isNumber = false;
    const int number = text.trimmed().toInt(&isNumber);
    const bool exists = isNumber && number >= 1 && number <= kSlotCount && m_state.lngQuesPos[number - 1] > 0;
    if (!exists) {
        showEditorNotice(this, QStringLiteral("Question number ") + text + QStringLiteral(" does not exist."));
        txtQuesNum->setText(shownNumberText());
        activateAfterModal();
        return;
    }
    if (!LeaveQuestion()) {
        txtQuesNum->setText(shownNumberText());
        return;
    }
    // When leaving gave the target slot back (it held the new question),
    // the question LeaveQuestion moved to is shown instead.
    if (m_state.lngQuesPos[number - 1] > 0)
        m_state.nCurQues = qint16(number - 1);
    showCurrentOrNearest();
}

void FrmQuestionEdit::btnNewQues_Click()
{
    if (LeaveQuestion())
        StartNewQuestion();
}

void FrmQuestionEdit::mnuNewQues_Click()
{
    btnNewQues_Click();
}

void FrmQuestionEdit::btnDelQues_Click()
{
    AppState &s = m_state;
    if (m_noQuestion && !showsUnreadableSlot()) {
        // Nothing stored is on screen, whatever nCurQues still names: only the
        // boxes' text goes, and a new question begins.
        if (boxesHoldText() && !askDelete(this))
            return;
        ClearQuestionFields();
        StartNewQuestion();
        return;
    }
    if (s.hasStatus(STAT_NEWQUES)) {
        // A new question has nothing in the file yet: its slot is given back.
        releaseNewSlot(s);
    } else {
        if (!askDelete(this))
            return;
        if (const Status removed = removeCurrentQuestion(s); !removed) {
            showStoreError(removed);
            return;
        }
    }
    ClearQuestionFields();
    m_noQuestion = false;
    if (s.recHeader.nQuesCount <= 0) {
        StartNewQuestion();
        return;
    }
    moveToNeighbour(s);
    showCurrentOrNearest();
}

void FrmQuestionEdit::btnSaveQues_Click()
{
    AppState &s = m_state;
    if (!(s.recQuestion.info.lngQuesFlags & QUES_EDITED))
        return;
    if (m_noQuestion) {
        // Text typed while no question was on screen is saved as a new question.
        if (s.recHeader.nQuesCount >= kMaxQuestions) {
            showLimitReached(this);
            return;
        }
        ClearQuestion(s);
        const Status allocated = allocateNewSlot();
        s.recQuestion.info.lngQuesFlags |= QUES_EDITED;
        if (!allocated) {
            showStoreError(allocated);
            return;
        }
    }
    if (!ValidateQuestion()) {
        Dialogs::message(this, QStringLiteral("Question not saved."), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        return;
    }
    const Status stored = storeQuestion();
    if (!stored)
        showStoreError(stored);
}

void FrmQuestionEdit::btnSelQues_Click()
{
    {
        FrmMultiQuesView browser(this);
        browser.exec();
    }
    activateAfterModal();
}

} // namespace velmora
