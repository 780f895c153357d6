// Validation, answer-type layouts, edited marking and key filters of the
// question editor.

#include "editor/gui/frmquestionedit.h"
#include "editor/questioncheck.h"
#include "editor/textfilter.h"
#include "widgets/dialogs.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextDocument>

namespace velmora {

namespace {

constexpr int kKeyEnter = 13;
constexpr int kKeyCtrlL = 12;

// The character code a key press stands for, as the key handlers see it;
// -1 for keys that type nothing.
int keyAsciiOf(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return kKeyEnter;
    if (event->key() == Qt::Key_L && (event->modifiers() & Qt::ControlModifier) &&
        !(event->modifiers() & Qt::AltModifier))
        return kKeyCtrlL;
    const QString text = event->text();
    return text.isEmpty() ? -1 : text.at(0).unicode();
}

void refuse(QWidget *parent, const QString &text, QWidget *focus)
{
    Dialogs::message(parent, text, Dialogs::Buttons::Ok, Dialogs::Icon::None);
    focus->setFocus(Qt::OtherFocusReason);
}

} // namespace

// The text of a box as it is stored: line breaks are CR LF.
QString FrmQuestionEdit::boxText(const QPlainTextEdit *box) const
{
    QString text = box->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

QuestionRecord FrmQuestionEdit::questionFromBoxes() const
{
    // Texts the record does not carry (hidden answers) still count in its
    // lengths; the record keeps them as the boxes hold them.
    QuestionRecord question = m_state.recQuestion;
    question.strAnswer = boxText(txtMultiAnswer[0]);
    question.strDistract1 = boxText(txtMultiAnswer[1]);
    question.strDistract2 = boxText(txtMultiAnswer[2]);
    question.strDistract3 = boxText(txtMultiAnswer[3]);
    question.strReference = boxText(txtReference);
    question.strQuestion = boxText(txtQuestion);
    return question;
}

void FrmQuestionEdit::setBoxText(QPlainTextEdit *box, const QString &text)
{
    box->setPlainText(text);
}

bool FrmQuestionEdit::ValidateQuestion()
{
    QuestionRecord question = questionFromBoxes();
    qint32 &flags = question.info.lngQuesFlags;
    if (flags & QUES_TRUEFALSE) {
        flags &= ~(QUES_TRUE | QUES_FALSE);
        if (optTrue->isChecked())
            flags |= QUES_TRUE;
        else if (optFalse->isChecked())
            flags |= QUES_FALSE;
    }
    const bool answerTypeChosen = optMultiChoice->isChecked() || optTrueFalse->isChecked();

    const QuestionProblem problem = checkQuestion(question, answerTypeChosen);
    if (!problem.status) {
        QWidget *focus = txtQuestion;
        switch (problem.part) {
        case QuestionPart::Answer:
            focus = txtMultiAnswer[0];
            break;
        case QuestionPart::Distractor1:
            focus = txtMultiAnswer[1];
            break;
        case QuestionPart::Distractor2:
            focus = txtMultiAnswer[2];
            break;
        case QuestionPart::Distractor3:
            focus = txtMultiAnswer[3];
            break;
        case QuestionPart::AnswerType:
            focus = optMultiChoice;
            break;
        case QuestionPart::TrueOrFalse:
            focus = optTrue;
            break;
        case QuestionPart::Reference:
            focus = txtReference;
            break;
        case QuestionPart::QuestionText:
        case QuestionPart::None:
            break;
        }
        // Hidden answers only count in the lengths; point at a visible box.
        if (!focus->isVisibleTo(this))
            focus = txtQuestion;
        refuse(this, problem.status.message(), focus);
        takeCheckedEntries(question, problem);
        return false;
    }
    m_state.recQuestion = question;
    return true;
}

void FrmQuestionEdit::takeCheckedEntries(const QuestionRecord &question, const QuestionProblem &problem)
{
    // The record takes each text as its check passes, in the order of the
    // checks; the True or False choice only once every check has passed.
    QuestionRecord &rec = m_state.recQuestion;
    const qint32 flags = question.info.lngQuesFlags;
    rec.strReference = question.strReference;
    if (problem.part == QuestionPart::QuestionText && !problem.unstorable)
        return;
    rec.strQuestion = question.strQuestion;
    if (!(flags & QUES_TRUEFALSE)) {
        if (problem.part == QuestionPart::Answer && !problem.unstorable)
            return;
        rec.strAnswer = question.strAnswer;
    }
    if (problem.part == QuestionPart::AnswerType || !(flags & QUES_MULTI))
        return;
    const std::pair<QuestionPart, QString QuestionRecord::*> distractors[] = {
        {QuestionPart::Distractor1, &QuestionRecord::strDistract1},
        {QuestionPart::Distractor2, &QuestionRecord::strDistract2},
        {QuestionPart::Distractor3, &QuestionRecord::strDistract3}};
    for (const auto &[part, text] : distractors) {
        if (problem.part == part && !problem.unstorable)
            return;
        rec.*text = question.*text;
    }
}

void FrmQuestionEdit::optMultiChoice_Click()
{
    qint32 &flags = m_state.recQuestion.info.lngQuesFlags;
    flags = (flags | QUES_EDITED | QUES_MULTI) & ~QUES_TRUEFALSE;
    txtMultiAnswer[0]->show();
    grpTrueFalse->hide();
    lblIncorrAnswer->show();
    for (int i = 1; i < 4; ++i)
        txtMultiAnswer[i]->show();
}

void FrmQuestionEdit::optTrueFalse_Click()
{
    qint32 &flags = m_state.recQuestion.info.lngQuesFlags;
    flags = (flags | QUES_EDITED | QUES_TRUEFALSE) & ~QUES_MULTI;
    txtMultiAnswer[0]->hide();
    grpTrueFalse->show();
    lblIncorrAnswer->hide();
    for (int i = 1; i < 4; ++i)
        txtMultiAnswer[i]->hide();
}

void FrmQuestionEdit::optTrue_Click()
{
    m_state.recQuestion.info.lngQuesFlags |= QUES_EDITED;
}

void FrmQuestionEdit::optFalse_Click()
{
    m_state.recQuestion.info.lngQuesFlags |= QUES_EDITED;
}

void FrmQuestionEdit::txtQuestion_Change()
{
    m_state.recQuestion.info.lngQuesFlags |= QUES_EDITED;
}

void FrmQuestionEdit::txtReference_Change()
{
    m_state.recQuestion.info.lngQuesFlags |= QUES_EDITED;
}

void FrmQuestionEdit::txtMultiAnswer_Change(int /*Index*/)
{
    m_state.recQuestion.info.lngQuesFlags |= QUES_EDITED;
}

void FrmQuestionEdit::applyLineFilter(QPlainTextEdit *box)
{
    setBoxText(box, StripLineBreaks(boxText(box)));
    box->moveCursor(QTextCursor::End);
}

void FrmQuestionEdit::txtQuestion_KeyPress(int &KeyAscii)
{
    if (KeyAscii == kKeyCtrlL) {
        applyLineFilter(txtQuestion);
        KeyAscii = 0;
    }
}

void FrmQuestionEdit::txtReference_KeyPress(int &KeyAscii)
{
    if (KeyAscii == kKeyCtrlL) {
        applyLineFilter(txtReference);
        KeyAscii = 0;
    }
}

void FrmQuestionEdit::txtMultiAnswer_KeyPress(int Index, int &KeyAscii)
{
    if (KeyAscii == kKeyEnter)
        KeyAscii = 0;
    if (KeyAscii == kKeyCtrlL) {
        applyLineFilter(txtMultiAnswer[Index]);
        KeyAscii = 0;
    }
}

bool FrmQuestionEdit::filterKey(QObject *watched, QKeyEvent *event)
{
    int keyAscii = keyAsciiOf(event);
    if (keyAscii < 0)
        return false;
    if (watched == txtQuestion) {
        txtQuestion_KeyPress(keyAscii);
    } else if (watched == txtReference) {
        txtReference_KeyPress(keyAscii);
    } else {
        for (int i = 0; i < 4; ++i) {
            if (watched == txtMultiAnswer[i])
                txtMultiAnswer_KeyPress(i, keyAscii);
        }
    }
    if (keyAscii == 0)
        return true;
    // Enter in a question or reference box always inserts a plain line break
    // (a Shift+Enter line separator has no place in a test file).
    if (keyAscii == kKeyEnter && (watched == txtQuestion || watched == txtReference)) {
        static_cast<QPlainTextEdit *>(watched)->insertPlainText(QStringLiteral("\n"));
        return true;
    }
    return false;
}

bool FrmQuestionEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Ctrl+A is the shortcut of Question > New; the boxes must not take it for Select All.
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (keyEvent->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_A)) {
            event->ignore();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress && watched != txtQuesNum)
        return filterKey(watched, static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

void FrmQuestionEdit::keyPressEvent(QKeyEvent *event)
{
    // The window closes only through its close box; Escape and Enter do nothing.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace velmora
