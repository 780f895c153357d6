#include "app/gui/dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <cstdio>

namespace velmora {

namespace {

struct Script
{
    bool scripted = false;
    std::deque<Dialogs::Answer> answers;
    std::deque<QString> texts;
    std::deque<QString> fileNames;
    std::deque<QString> passwords;
    QList<Dialogs::Shown> shown;
    Dialogs::PasswordImpl passwordImpl = nullptr;
};

Script &script()
{
    static Script s;
    return s;
}

template <typename T> T takeOr(std::deque<T> &queue, const T &fallback, const char *what, const QString &context)
{
    if (queue.empty()) {
        std::fprintf(stderr, "Dialogs: no scripted %s for \"%s\"\n", what, qPrintable(context));
        return fallback;
    }
    T value = queue.front();
    queue.pop_front();
    return value;
}

QMessageBox::Icon toQtIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The dialog filter "Name (*.QDB)" matches the extension in any letter case,
// as the file system of the program's home platform does.
QString caseInsensitiveFilter(const QString &filter)
{
    QString result = filter;
    const int open = int(result.indexOf(QLatin1Char('(')));
    const int close = int(result.lastIndexOf(QLatin1Char(')')));
    if (open < 0 || close <= open)
        return result;
    QStringList patterns = result.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList expanded;
    for (const QString &p : patterns) {
        expanded << p;
        if (p.toLower() != p)
            expanded << p.toLower();
    }
    return result.left(open + 1) + expanded.join(QLatin1Char(' ')) + result.mid(close);
}

} // namespace

Dialogs::Answer Dialogs::message(QWidget *parent, const QString &text, Buttons buttons, Icon icon,
                                 const QString &title)
{
    Script &s = script();
    if (s.scripted) {
        s.shown.append({Kind::Message, title, text, buttons, icon, {}, {}});
        if (buttons == Buttons::Ok) {
            // An OK box needs no scripted answer, but one may be queued.
            return Answer::Ok;
        }
        return takeOr(s.answers, Answer::No, "answer", text);
    }
    QMessageBox box(toQtIcon(icon), title, text,
                    buttons == Buttons::Ok ? QMessageBox::Ok : (QMessageBox::Yes | QMessageBox::No), parent);
    const int result = box.exec();
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

QString Dialogs::input(QWidget *parent, const QString &prompt, const QString &title, int maxLength)
{
    Script &s = script();
    if (s.scripted) {
        s.shown.append({Kind::Input, title, prompt, Buttons::Ok, Icon::None, {}, {}});
        QString text = takeOr(s.texts, QString(), "input text", prompt);
        return maxLength > 0 ? text.left(maxLength) : text;
    }
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    if (maxLength > 0) {
        if (auto *edit = dialog.findChild<QLineEdit *>())
            edit->setMaxLength(maxLength);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.textValue();
}

QString Dialogs::openFile(QWidget *parent, const QString &title, const QString &filter,
                          const QString &defaultSuffix)
{
    Script &s = script();
    if (s.scripted) {
        s.shown.append({Kind::OpenFile, title, {}, Buttons::Ok, Icon::None, filter, defaultSuffix});
        return takeOr(s.fileNames, QString(), "file name", title);
    }
    QFileDialog dialog(parent, title, QString(), caseInsensitiveFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString Dialogs::saveFile(QWidget *parent, const QString &title, const QString &filter,
                          const QString &defaultSuffix)
{
    Script &s = script();
    if (s.scripted) {
        s.shown.append({Kind::SaveFile, title, {}, Buttons::Ok, Icon::None, filter, defaultSuffix});
        return takeOr(s.fileNames, QString(), "file name", title);
    }
    QFileDialog dialog(parent, title, QString(), caseInsensitiveFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString Dialogs::password(QWidget *parent, const QString &prompt)
{
    Script &s = script();
    if (s.scripted) {
        s.shown.append({Kind::Password, QStringLiteral("Velmora"), prompt, Buttons::Ok, Icon::None, {}, {}});
        return takeOr(s.passwords, QString(), "password", prompt);
    }
    if (s.passwordImpl)
        return s.passwordImpl(parent, prompt);
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, QStringLiteral("Velmora"), prompt, QLineEdit::Password, QString(), &ok);
    return ok ? text : QString();
}

void Dialogs::setScripted(bool scripted) { script().scripted = scripted; }
bool Dialogs::isScripted() { return script().scripted; }
void Dialogs::setNextAnswer(Answer answer) { script().answers.push_back(answer); }
void Dialogs::setNextText(const QString &text) { script().texts.push_back(text); }
void Dialogs::setNextFileName(const QString &path) { script().fileNames.push_back(path); }
void Dialogs::setNextPassword(const QString &password) { script().passwords.push_back(password); }
const QList<Dialogs::Shown> &Dialogs::shown() { return script().shown; }

QStringList Dialogs::shownTexts()
{
    QStringList texts;
    for (const Shown &s : script().shown)
        texts << s.text;
    return texts;
}

void Dialogs::clear()
{
    Script &s = script();
    s.answers.clear();
    s.texts.clear();
    s.fileNames.clear();
    s.passwords.clear();
    s.shown.clear();
}

int Dialogs::pendingAnswers()
{
    const Script &s = script();
    return int(s.answers.size() + s.texts.size() + s.fileNames.size() + s.passwords.size());
}

void Dialogs::setPasswordImpl(PasswordImpl impl) { script().passwordImpl = impl; }

} // namespace velmora
