#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

class QDialog;
class QWidget;

namespace velmora {

// Every modal interaction of the program goes through this seam: message
// boxes, the input box, the open and save file dialogs and the password
// prompt. In production they show real dialogs; tests switch on scripting,
// pre-answer with setNext*() and read back exactly what was shown.
class Dialogs
{
public:
    enum class Buttons { Ok, YesNo };
    enum class Icon { None, Critical, Question, Information };
    enum class Answer { Ok, Yes, No };
    enum class Kind { Message, Input, OpenFile, OpenFiles, SaveFile, Password, QuietMessage, Folder };

    struct Shown
    {
        Kind kind = Kind::Message;
        QString title;
        QString text; // message text, input prompt, password prompt
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        QString filter;        // file dialogs
        QString defaultSuffix; // file dialogs
        // For a message too long for the screen: the lines that the box shows
        // in its scrollable area (text keeps the whole message).
        QString detail;
    };

    static Answer message(QWidget *parent, const QString &text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                          const QString &title = QStringLiteral("Velmora"));
    // The box message() shows, not yet shown: a QMessageBox, or for a text
    // too long for the screen (a list of many questions) a box that keeps its
    // first line and its closing question as text and shows the lines between
    // in a scrollable area (object name "txtDetail"), so that the box stays
    // on the screen with its buttons reachable. Accepting it means OK or Yes.
    static std::unique_ptr<QDialog> createMessageBox(QWidget *parent, const QString &text, Buttons buttons, Icon icon,
                                                     const QString &title);
    // How a long text is shown: the part in the scrollable area (empty when
    // the text fits a plain box).
    static QString detailOf(const QString &text);
    // Returns the entry; empty on Cancel.
    static QString input(QWidget *parent, const QString &prompt, const QString &title = QStringLiteral("Velmora"),
                         int maxLength = 0);
    // Returns the chosen full path; empty when cancelled. filter is either
    // Qt's "Name (*.ext)" or the "Name (*.ext)|*.ext" form (pairs of
    // description and patterns separated by "|", patterns by ";"); the
    // dialog lists matching files in any letter case. A name typed without an
    // extension receives defaultSuffix.
    static QString openFile(QWidget *parent, const QString &title, const QString &filter, const QString &defaultSuffix);
    static QString saveFile(QWidget *parent, const QString &title, const QString &filter, const QString &defaultSuffix);
    // The same with a choice of filters (Qt's "A (*.csv);;B (*.csv)" form):
    // filterIndex receives which of them was chosen, 0 the first.
    static QString saveFile(QWidget *parent, const QString &title, const QString &filter, const QString &defaultSuffix,
                            int &filterIndex);
    // Lets the user choose a folder (or make one); returns its full path,
    // empty when cancelled. Scripted by setNextFileName.
    static QString folder(QWidget *parent, const QString &title);
    // Lets the user choose several existing files at once; returns their full
    // paths, empty when cancelled. filter as for openFile.
    static QStringList openFiles(QWidget *parent, const QString &title, const QString &filter);
    // Shows the password prompt frmPassword; returns what was typed, empty when closed.
    static QString password(QWidget *parent, const QString &prompt);
    // Shows text in the program's own notice window (frmQuietMsg), modal over parent.
    static void quietMessage(QWidget *parent, const QString &text);

    // Converts a "Name (*.ext)|*.ext" filter to Qt's form; other filters are returned as they are.
    static QString toQtFilter(const QString &filter);

    // --- Scripting for tests ------------------------------------------------
    static void setScripted(bool scripted);
    static bool isScripted();
    static void setNextAnswer(Answer answer);
    static void setNextText(const QString &text); // input box entries
    static void setNextFileName(const QString &path);
    static void setNextFileNames(const QStringList &paths); // one choice of several files
    static void setNextPassword(const QString &password);
    // The filter chosen in the next save dialog that offers a choice (0 when
    // none is scripted).
    static void setNextFilterIndex(int index);
    // Everything shown since the last clear, in order.
    static const QList<Shown> &shown();
    static QStringList shownTexts();
    static void clear();
    // Unanswered prompts left in the script (a test should end with none).
    static int pendingAnswers();
};

} // namespace velmora
