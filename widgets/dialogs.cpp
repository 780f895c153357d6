#include "widgets/dialogs.h"

#include "widgets/frmpassword.h"
#include "widgets/frmquietmsg.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

namespace velmora {

namespace {

struct Script
{
    bool scripted = false;
    std::deque<Dialogs::Answer> answers;
    std::deque<QString> texts;
    std::deque<QString> fileNames;
    std::deque<QStringList> fileLists;
    std::deque<QString> passwords;
    std::deque<int> filterIndexes;
    QList<Dialogs::Shown> shown;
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

// A scripted file name gets the default extension the way the real dialog
// gives it to a name typed without one.
QString withDefaultSuffix(const QString &path, const QString &defaultSuffix)
{
    if (path.isEmpty() || defaultSuffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + defaultSuffix;
}

QStringList runFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode,
                          const QString &title, const QString &filter, const QString &defaultSuffix,
                          int *filterIndex = nullptr)
{
    QFileDialog dialog(parent, title, QString(), Dialogs::toQtFilter(filter));
    // Qt's own dialog matches the filter's extensions in any letter case on
    // every platform, as the program's test files need.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    dialog.setDefaultSuffix(defaultSuffix);
    if (fileMode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (filterIndex)
        *filterIndex = int(std::max<qsizetype>(0, dialog.nameFilters().indexOf(dialog.selectedNameFilter())));
    return dialog.selectedFiles();
}

// A message box grows with its text; past these it would leave the screen.
constexpr int kMaxBoxLines = 20;
constexpr int kMaxBoxChars = 1500;
// The closing paragraph stays out of the scrollable area up to this many lines.
constexpr int kMaxTailLines = 3;

// A long message split for the box: its first line, the lines between in
// the scrollable area, its closing paragraph (the question) after them.
struct LongText
{
    QString head;
    QString detail;
    QString tail;
};

LongText splitLongText(const QString &text)
{
    LongText parts;
    if (text.count(QLatin1Char('\n')) < kMaxBoxLines && text.size() <= kMaxBoxChars)
        return parts;
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
    if (lines.size() > 1 && lines.constFirst().size() <= kMaxBoxChars / 5)
        parts.head = lines.takeFirst();
    const qsizetype lastBlank = lines.lastIndexOf(QString());
    if (lastBlank > 0 && lines.size() - lastBlank - 1 <= kMaxTailLines) {
        parts.tail = lines.mid(lastBlank + 1).join(QLatin1Char('\n'));
        lines = lines.first(lastBlank);
    }
    while (!lines.isEmpty() && lines.constFirst().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    parts.detail = lines.join(QLatin1Char('\n'));
    return parts;
}

QStyle::StandardPixmap standardIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Critical:
        return QStyle::SP_MessageBoxCritical;
    case Dialogs::Icon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case Dialogs::Icon::Information:
    case Dialogs::Icon::None:
        break;
    }
    return QStyle::SP_MessageBoxInformation;
}

QLabel *textLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The box of a long message, sized to stay within the screen it opens on.
std::unique_ptr<QDialog> longMessageBox(QWidget *parent, const LongText &parts, Dialogs::Buttons buttons,
                                        Dialogs::Icon icon, const QString &title)
{
    auto box = std::make_unique<QDialog>(parent);
    box->setObjectName(QStringLiteral("longMessageBox"));
    box->setWindowTitle(title);
    auto *layout = new QVBoxLayout(box.get());
    auto *top = new QHBoxLayout;
    layout->addLayout(top);
    if (icon != Dialogs::Icon::None) {
        auto *iconLabel = new QLabel(box.get());
        const int extent = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box.get());
        iconLabel->setPixmap(box->style()->standardIcon(standardIcon(icon), nullptr, box.get()).pixmap(extent));
        iconLabel->setAlignment(Qt::AlignTop);
        top->addWidget(iconLabel);
    }
    auto *texts = new QVBoxLayout;
    top->addLayout(texts, 1);
    if (!parts.head.isEmpty())
        texts->addWidget(textLabel(box.get(), parts.head));
    auto *detail = new QPlainTextEdit(parts.detail, box.get());
    detail->setObjectName(QStringLiteral("txtDetail"));
    detail->setReadOnly(true);
    detail->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    texts->addWidget(detail, 1);
    if (!parts.tail.isEmpty())
        texts->addWidget(textLabel(box.get(), parts.tail));
    auto *buttonBox = new QDialogButtonBox(
        buttons == Dialogs::Buttons::Ok ? QDialogButtonBox::Ok : (QDialogButtonBox::Yes | QDialogButtonBox::No),
        box.get());
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, box.get(), &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, box.get(), &QDialog::reject);
    layout->addWidget(buttonBox);

    // About twenty lines of the list, fewer on a small screen; the rest scrolls.
    const QScreen *screen =
        parent != nullptr && parent->screen() != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen != nullptr ? screen->availableGeometry().size() : QSize(640, 480);
    const int lineHeight = detail->fontMetrics().lineSpacing();
    const int lines = int(parts.detail.count(QLatin1Char('\n'))) + 1;
    detail->setMinimumHeight(qMin(3 * lineHeight, available.height() / 4));
    const int width = qMin(available.width() * 9 / 10, 40 * detail->fontMetrics().averageCharWidth() + 120);
    const int chrome = box->sizeHint().height() - detail->sizeHint().height();
    const int wanted = qMin(lines, kMaxBoxLines) * lineHeight + 2 * detail->frameWidth() + 8;
    const int maxHeight = available.height() * 9 / 10;
    box->setMaximumSize(available);
    box->resize(width, qBound(box->minimumSizeHint().height(), chrome + wanted, maxHeight));
    if (auto *first = qobject_cast<QPushButton *>(buttonBox->buttons().value(0)))
        first->setDefault(true);
    return box;
}

QString firstOf(const QStringList &paths)
{
    return paths.isEmpty() ? QString() : paths.constFirst();
}

} // namespace

Dialogs::Answer Dialogs::message(QWidget *parent, const QString &text, Buttons buttons, Icon icon, const QString &title)
{
    Script &s = script();
    if (s.scripted) {
        s.shown.append({Kind::Message, title, text, buttons, icon, {}, {}, detailOf(text)});
        if (buttons == Buttons::Ok) {
            // An OK box needs no scripted answer, but one may be queued.
            return Answer::Ok;
        }
        return takeOr(s.answers, Answer::No, "answer", text);
    }
    const std::unique_ptr<QDialog> box = createMessageBox(parent, text, buttons, icon, title);
    const int result = box->exec();
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    if (auto *messageBox = qobject_cast<QMessageBox *>(box.get()))
        return messageBox->standardButton(messageBox->clickedButton()) == QMessageBox::Yes ? Answer::Yes : Answer::No;
    return result == QDialog::Accepted ? Answer::Yes : Answer::No;
}

std::unique_ptr<QDialog> Dialogs::createMessageBox(QWidget *parent, const QString &text, Buttons buttons, Icon icon,
                                                   const QString &title)
{
    const LongText parts = splitLongText(text);
    if (!parts.detail.isEmpty())
        return longMessageBox(parent, parts, buttons, icon, title);
    return std::make_unique<QMessageBox>(
        toQtIcon(icon), title, text, buttons == Buttons::Ok ? QMessageBox::Ok : (QMessageBox::Yes | QMessageBox::No),
        parent);
}

QString Dialogs::detailOf(const QString &text)
{
    return splitLongText(text).detail;
}

QString Dialogs::input(QWidget *parent, const QString &prompt, const QString &title, int maxLength)
{
    Script &s = script();
    if (s.scripted) {
        s.shown.append({Kind::Input, title, prompt, Buttons::Ok, Icon::None, {}, {}, {}});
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

QString Dialogs::openFile(QWidget *parent, const QString &title, const QString &filter, const QString &defaultSuffix)
{
    Script &s = script();
    if (s.scripted) {
        s.shown.append({Kind::OpenFile, title, {}, Buttons::Ok, Icon::None, filter, defaultSuffix, {}});
        return withDefaultSuffix(takeOr(s.fileNames, QString(), "file name", title), defaultSuffix);
    }
    return firstOf(
        runFileDialog(parent, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, title, filter, defaultSuffix));
}

QString Dialogs::saveFile(QWidget *parent, const QString &title, const QString &filter, const QString &defaultSuffix)
{
    Script &s = script();
    if (s.scripted) {
        s.shown.append({Kind::SaveFile, title, {}, Buttons::Ok, Icon::None, filter, defaultSuffix, {}});
        return withDefaultSuffix(takeOr(s.fileNames, QString(), "file name", title), defaultSuffix);
    }
    return firstOf(runFileDialog(parent, QFileDialog::AcceptSave, QFileDialog::AnyFile, title, filter, defaultSuffix));
}

QString Dialogs::saveFile(QWidget *parent, const QString &title, const QString &filter, const QString &defaultSuffix,
                          int &filterIndex)
{
    Script &s = script();
    if (s.scripted) {
        filterIndex = s.filterIndexes.empty() ? 0 : s.filterIndexes.front();
        if (!s.filterIndexes.empty())
            s.filterIndexes.pop_front();
        return saveFile(parent, title, filter, defaultSuffix);
    }
    filterIndex = 0;
    return firstOf(runFileDialog(parent, QFileDialog::AcceptSave, QFileDialog::AnyFile, title, filter, defaultSuffix,
                                 &filterIndex));
}

QString Dialogs::folder(QWidget *parent, const QString &title)
{
    Script &s = script();
    if (s.scripted) {
        s.shown.append({Kind::Folder, title, {}, Buttons::Ok, Icon::None, {}, {}, {}});
        return takeOr(s.fileNames, QString(), "folder", title);
    }
    return firstOf(runFileDialog(parent, QFileDialog::AcceptOpen, QFileDialog::Directory, title, QString(), QString()));
}

QStringList Dialogs::openFiles(QWidget *parent, const QString &title, const QString &filter)
{
    Script &s = script();
    if (s.scripted) {
        s.shown.append({Kind::OpenFiles, title, {}, Buttons::Ok, Icon::None, filter, {}, {}});
        return takeOr(s.fileLists, QStringList(), "file names", title);
    }
    return runFileDialog(parent, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles, title, filter, QString());
}

QString Dialogs::password(QWidget *parent, const QString &prompt)
{
    Script &s = script();
    if (s.scripted) {
        s.shown.append({Kind::Password, QStringLiteral("Velmora"), prompt, Buttons::Ok, Icon::None, {}, {}, {}});
        return takeOr(s.passwords, QString(), "password", prompt);
    }
    return PromptForPassword(parent, prompt);
}

void Dialogs::quietMessage(QWidget *parent, const QString &text)
{
    Script &s = script();
    if (s.scripted) {
        s.shown.append({Kind::QuietMessage, QStringLiteral("Velmora"), text, Buttons::Ok, Icon::None, {}, {}, {}});
        return;
    }
    FrmQuietMsg::showMessage(parent, text);
}

QString Dialogs::toQtFilter(const QString &filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts.at(i);
        const QString patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // "Name (*.QDB)" already shows its patterns; Qt reads them from the parentheses.
        entries << (description.contains(QLatin1Char('('))
                        ? description.left(description.indexOf(QLatin1Char('('))) + QLatin1Char('(') + patterns +
                              QLatin1Char(')')
                        : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

void Dialogs::setScripted(bool scripted)
{
    script().scripted = scripted;
}
bool Dialogs::isScripted()
{
    return script().scripted;
}
void Dialogs::setNextAnswer(Answer answer)
{
    script().answers.push_back(answer);
}
void Dialogs::setNextText(const QString &text)
{
    script().texts.push_back(text);
}
void Dialogs::setNextFileName(const QString &path)
{
    script().fileNames.push_back(path);
}
void Dialogs::setNextFileNames(const QStringList &paths)
{
    script().fileLists.push_back(paths);
}
void Dialogs::setNextPassword(const QString &password)
{
    script().passwords.push_back(password);
}
void Dialogs::setNextFilterIndex(int index)
{
    script().filterIndexes.push_back(index);
}
const QList<Dialogs::Shown> &Dialogs::shown()
{
    return script().shown;
}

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
    s.fileLists.clear();
    s.passwords.clear();
    s.filterIndexes.clear();
    s.shown.clear();
}

int Dialogs::pendingAnswers()
{
    const Script &s = script();
    return int(s.answers.size() + s.texts.size() + s.fileNames.size() + s.fileLists.size() + s.passwords.size() +
               s.filterIndexes.size());
}

} // namespace velmora
