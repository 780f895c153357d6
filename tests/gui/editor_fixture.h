#pragma once

// Shared fixture of the question editor tests: test files made with the core
// procedures, the editor opened as the main window opens it, typing into its
// boxes, and reading a file back with the core reader.

#include "database/qdbformat.h"
#include "database/store.h"
#include "database/testfile.h"
#include "editor/gui/frmquestionedit.h"
#include "tests/support/testutil.h"
#include "tests/gui/base/guitestbase.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>
#include <functional>
#include <memory>

namespace velmora::test {

class EditorTest : public GuiTest
{
protected:
    // Creates a test with the questions through the core, then loads it as
    // Open Test does (nCurQues 0). Returns the path.
    QString createTest(const QList<QuestionRecord> &questions = {}, qint16 type = TYPE_MULTI)
    {
        const QString path = tempPath(QStringLiteral("editor.qdb"));
        testutil::TestOptions options;
        options.testType = type;
        AppState made;
        const Status created = testutil::CreateTest(made, path, questions, options);
        EXPECT_TRUE(created.isOk()) << created.message().toStdString();
        appState() = AppState{};
        const Status loaded = loadTest(appState(), path);
        EXPECT_TRUE(loaded.isOk()) << loaded.message().toStdString();
        appState().lngStatus |= STAT_ADMIN;
        return path;
    }

    static QList<QuestionRecord> threeQuestions()
    {
        return {testutil::MultipleChoice(QStringLiteral("One?"), QStringLiteral("1"), QStringLiteral("a"),
                                         QStringLiteral("b"), QStringLiteral("c")),
                testutil::MultipleChoice(QStringLiteral("Two?"), QStringLiteral("2"), QStringLiteral("a"),
                                         QStringLiteral("b"), QStringLiteral("c")),
                testutil::TrueFalse(QStringLiteral("Three?"), true)};
    }

    // Opens the editor as showQuestionEditor does, without blocking.
    FrmQuestionEdit *openEditor()
    {
        m_editor = std::make_unique<FrmQuestionEdit>();
        m_editor->show();
        m_editor->activateWindow();
        m_editor->Form_Activate();
        return m_editor.get();
    }
    FrmQuestionEdit *editor() const { return m_editor.get(); }

    QPlainTextEdit *box(const QString &name) { return child<QPlainTextEdit>(m_editor.get(), name); }
    QPlainTextEdit *answer(int i) { return box(QStringLiteral("txtMultiAnswer_%1").arg(i)); }
    QRadioButton *option(const QString &name) { return child<QRadioButton>(m_editor.get(), name); }
    QLineEdit *quesNum() { return child<QLineEdit>(m_editor.get(), QStringLiteral("txtQuesNum")); }
    void click(const QString &button) { child<QToolButton>(m_editor.get(), button)->click(); }
    QString text(const QString &name) { return box(name)->toPlainText(); }

    // Fills the boxes of a multiple-choice question as a user would.
    void fillMultipleChoice(const QString &question, const QString &answer0 = QStringLiteral("right"))
    {
        box(QStringLiteral("txtQuestion"))->setPlainText(question);
        answer(0)->setPlainText(answer0);
        answer(1)->setPlainText(QStringLiteral("wrong 1"));
        answer(2)->setPlainText(QStringLiteral("wrong 2"));
        answer(3)->setPlainText(QStringLiteral("wrong 3"));
    }

    // Sends a key press and release to widget, as typing does.
    static void key(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString &text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(widget, &release);
    }
    static void type(QWidget *widget, const QString &text)
    {
        for (const QChar c : text)
            key(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    }

    static bool edited() { return (appState().recQuestion.info.lngQuesFlags & QUES_EDITED) != 0; }
    static bool newPending() { return appState().hasStatus(STAT_NEWQUES); }
    static qint16 count() { return appState().recHeader.nQuesCount; }

    // Every stored question of the file, by slot, as the core reader sees it.
    static QMap<int, QuestionRecord> reopen(const QString &path)
    {
        AppState state;
        const Status loaded = loadTest(state, path);
        EXPECT_TRUE(loaded.isOk()) << loaded.message().toStdString();
        QMap<int, QuestionRecord> questions;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (state.lngQuesPos[slot] <= 0)
                continue;
            const Status read = ReadQuestion(state, state.lngQuesPos[slot]);
            EXPECT_TRUE(read.isOk()) << "slot " << slot << ": " << read.message().toStdString();
            questions.insert(slot, state.recQuestion);
        }
        return questions;
    }
    static qint32 indexEntry(const QByteArray &file, int slot)
    {
        return qFromLittleEndian<qint32>(file.constData() + qdb::kIndexPos - 1 + 4 * slot);
    }
    static qint16 headerCount(const QByteArray &file) { return qFromLittleEndian<qint16>(file.constData() + 394); }

    // Runs action on the next modal window named name that the code under
    // test opens with exec(), from inside its event loop; action must close it.
    void onModal(const QString &name, std::function<void(QWidget *)> action)
    {
        auto *timer = new QTimer;
        auto elapsed = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [timer, name, action, elapsed] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal != nullptr && modal->objectName() == name) {
                timer->stop();
                timer->deleteLater();
                action(modal);
            } else if ((*elapsed += 10) > 5000) {
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << "no modal window " << name.toStdString();
            }
        });
        timer->start(10);
    }
    // Closes the next notice window with its Ok button and returns its text.
    std::shared_ptr<QString> expectNotice()
    {
        auto shownText = std::make_shared<QString>();
        onModal(QStringLiteral("frmQuietMsg"), [shownText](QWidget *notice) {
            *shownText = notice->findChild<QLabel *>(QStringLiteral("lblMsg"))->text();
            notice->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        });
        return shownText;
    }

    void TearDown() override
    {
        if (m_editor) {
            // Let the window go without running its close rules.
            m_editor->hide();
            m_editor.reset();
        }
        GuiTest::TearDown();
    }

    std::unique_ptr<FrmQuestionEdit> m_editor;
};

} // namespace velmora::test
