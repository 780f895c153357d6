#pragma once

#include <QPlainTextEdit>

class QInputMethodEvent;
class QKeyEvent;
class QMimeData;

namespace velmora {

// A multi-line text box that holds at most maxLength characters as a test
// file stores them, a line break (CR LF) counting two. As a one-line box with
// a maximum length does, it takes of what the user types, pastes, drops or
// composes only what fits in place of the selection; the text already there
// stays, and the caret ends after what was taken.
class LimitedTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit LimitedTextEdit(int maxLength, QWidget *parent = nullptr);

    int maxLength() const { return m_maxLength; }

    // Characters that text takes in a test file.
    static int storedLength(QStringView text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // The longest start of text that fits in place of the selection.
    QString fitting(const QString &text) const;

    int m_maxLength;
};

} // namespace velmora
