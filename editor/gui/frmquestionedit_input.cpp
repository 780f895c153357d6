// Validation, answer-type layouts, edited marking and key filters of the
// question editor.

#include "editor/gui/frmquestionedit.h"
#include "editor/questiontexts.h"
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

void FrmQuestionEdit::setBoxText(QPlainTextEdit *box, const QString &text)
{
    box->setPlainText(text);
}

bool FrmQuestionEdit::ValidateQuestion()
{
    QuestionRecord &rec = m_state.recQuestion;
    qint32 &flags = rec.info.lngQuesFlags;

    rec.strReference = boxText(txtReference);
    if (boxText(txtQuestion).isEmpty()) {
        refuse(this, QStringLiteral("Please supply a question in the Question Text box."), txtQuestion);
        return false;
    }
    rec.strQuestion = boxText(txtQuestion);
    if (!(flags & QUES_TRUEFALSE)) {
        if (boxText(txtMultiAnswer[0]).isEmpty()) {
            refuse(this, QStringLiteral("Please supply a correct answer."), txtMultiAnswer[0]);
            return false;
        }
        rec.strAnswer = boxText(txtMultiAnswer[0]);
    }
    if (!(flags & QUES_WRITEIN)) {
        if (!optMultiChoice->isChecked() && !optTrueFalse->isChecked()) {
            refuse(this, QStringLiteral("An Answer Type must be selected."), optMultiChoice);
            return false;
        }
    }
    if (flags & QUES_MULTI) {
        QString *distractors[3] = {&rec.strDistract1, &rec.strDistract2, &rec.strDistract3};
        for (int i = 1; i <= 3; ++i) {
            if (boxText(txtMultiAnswer[i]).isEmpty()) {
                refuse(this,
                       QStringLiteral(
                           "Multiple choice answers require three distractors in addition to the correct answer."),
                       txtMultiAnswer[i]);
                return false;
            }
            *distractors[i - 1] = boxText(txtMultiAnswer[i]);
        }
    }
    if (flags & QUES_TRUEFALSE) {
        if (optTrue->isChecked()) {
            flags = (flags | QUES_TRUE) & ~QUES_FALSE;
        } else if (optFalse->isChecked()) {
            flags = (flags | QUES_FALSE) & ~QUES_TRUE;
        } else {
            refuse(this, QStringLiteral("You must select either True or False for a T-F answer type."), optTrue);
            return false;
        }
    }

    // Last, whether the texts fit a record at all: within the 16-bit lengths
    // and in the file's character set. Nothing is ever stored cut or replaced.
    const QuestionTexts texts = {boxText(txtMultiAnswer[0]), boxText(txtMultiAnswer[1]), boxText(txtMultiAnswer[2]),
                                 boxText(txtMultiAnswer[3]), boxText(txtReference),      boxText(txtQuestion)};
    const TextProblem problem = CheckQuestionTexts(texts, flags);
    if (!problem.status) {
        QWidget *boxes[6] = {txtMultiAnswer[0], txtMultiAnswer[1], txtMultiAnswer[2],
                             txtMultiAnswer[3], txtReference,      txtQuestion};
        QWidget *focus = boxes[problem.text];
        // Hidden answers only count in the lengths; point at a visible box.
        if (!focus->isVisibleTo(this))
            focus = txtQuestion;
        refuse(this, problem.status.message(), focus);
        return false;
    }
    return true;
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
