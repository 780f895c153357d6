#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velmora {

// The password prompt: a prompt text, a masked entry box and "Enter".
class FrmPassword : public QDialog
{
    Q_OBJECT

public:
    explicit FrmPassword(QWidget *owner = nullptr);

    QPlainTextEdit *txtPrompt = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *btnOk = nullptr;

private:
    void btnOk_Click();
};

// Shows a fresh prompt window with prompt, modal over owner, and returns what
// was typed. Closing the window counts as an empty entry.
QString PromptForPassword(QWidget *owner, const QString &prompt);

// Makes a line edit show every typed character as "*".
void maskWithAsterisks(QLineEdit *edit);

} // namespace velmora
