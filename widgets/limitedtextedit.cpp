#include "widgets/limitedtextedit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace velmora {

namespace {

// Every character the document turns into a line break.
bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator ||
           c == QChar::LineSeparator;
}

} // namespace

LimitedTextEdit::LimitedTextEdit(int maxLength, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_maxLength(maxLength)
{
}

int LimitedTextEdit::storedLength(QStringView text)
{
    int length = 0;
    for (const QChar c : text)
        length += isLineBreak(c) ? 2 : 1;
    return length;
}

QString LimitedTextEdit::fitting(const QString &text) const
{
    int room = m_maxLength - storedLength(toPlainText()) + storedLength(textCursor().selectedText());
    qsizetype taken = 0;
    while (taken < text.size()) {
        const int needs = isLineBreak(text.at(taken)) ? 2 : 1;
        if (needs > room)
            break;
        room -= needs;
        ++taken;
    }
    // Never half of a character that takes two code units.
    if (taken > 0 && taken < text.size() && text.at(taken - 1).isHighSurrogate())
        --taken;
    return text.left(taken);
}

void LimitedTextEdit::keyPressEvent(QKeyEvent *event)
{
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = lineBreak ? QStringLiteral("\n") : event->text();
    // Keys that move, delete or run a shortcut insert nothing and always pass.
    if (isReadOnly() || typed.isEmpty() || !(lineBreak || typed.at(0).isPrint())) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString kept = fitting(typed);
    if (kept.size() == typed.size()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (!kept.isEmpty())
        insertPlainText(kept);
    event->accept();
}

void LimitedTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (source == nullptr || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    const QString kept = fitting(text);
    if (kept.size() == text.size()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData fits;
    fits.setText(kept);
    QPlainTextEdit::insertFromMimeData(&fits);
}

void LimitedTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString committed = event->commitString();
    const QString kept = fitting(committed);
    if (kept.size() == committed.size()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent fits(event->preeditString(), event->attributes());
    fits.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&fits);
}

} // namespace velmora
