// Window placement: every window the program opens lies wholly on the
// available area of its owner's screen, also when the owner sits at a screen
// edge.

#include "access/gui/frmnewtest.h"
#include "app/gui/frmmain.h"
#include "app/gui/frmsplash.h"
#include "database/testfile.h"
#include "editor/gui/frmmultiquesview.h"
#include "editor/gui/questioneditor.h"
#include "papers/gui/frmprinttest.h"
#include "papers/gui/frmscore.h"
#include "tests/gui/base/guitestbase.h"
#include "widgets/frmpassword.h"
#include "widgets/frmquietmsg.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <optional>

namespace velmora::test {
namespace {

// A window that is gone once it has been closed.
template <typename T> T *shownOnce(T *window)
{
    // WA_DeleteOnClose makes Qt delete the widget once it is closed. The windows created with new
    // in the table below are then freed when shownFrame closes them.
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

// Each test gets a freshly loaded sample test and a shown main window to act as the owner of every
// window it opens.
class PlacementTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The test loads a copy of the fixture file, so the shared sample is not changed. If
        // loading fails, the Status message is printed with the assertion.
        const Status loaded = loadTest(appState(), copyFixture(QStringLiteral("app_sample.qdb")));
        ASSERT_TRUE(loaded) << loaded.message().toStdString();
        // STAT_ADMIN is ORed into lngStatus, so any status bits that loadTest already set are
        // kept.
        appState().lngStatus |= STAT_ADMIN;
        owner.emplace();
        // A handler that does nothing replaces the owner's exit handler.
        owner->setExitHandler([] {});
        showActive(&*owner);
    }

    void TearDown() override
    {
        (void)closeTestFile(appState());
        // The owner is destroyed after the test file is closed and before the base fixture tears
        // down.
        owner.reset();
        GuiTest::TearDown();
    }

    // Opens a window with open(owner) and returns the frame it is shown with.
    // The window is closed again as soon as it shows, so that a modal one
    // hands control back.
    QRect shownFrame(const QString &name, const std::function<void(QWidget *)> &open)
    {
        // A default QRect is invalid. It stays invalid until the poll records a shown frame, and
        // qWaitFor below waits for exactly that.
        QRect frame;
        // A timer is needed because an open that calls exec() does not return until its window
        // closes. The timer fires inside exec's own event loop, measures the window and closes it,
        // which ends exec.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->objectName() == name && window->isVisible()) {
                    // Pending move and resize events are delivered first, so frameGeometry
                    // reflects where the window finally settled.
                    processEvents();
                    frame = window->frameGeometry();
                    // The timer is stopped before closing so that the window is measured only
                    // once.
                    poll.stop();
                    window->close();
                    return;
                }
            }
        });
        poll.start();
        // For exec-based opens this returns only after the poll has closed the window. For
        // show-based opens it returns at once, and qWaitFor then spins events until the poll finds
        // the window.
        open(&*owner);
        // If the window is not seen within 3000 ms, frame stays invalid. QRect::contains is false
        // for a null rect, so the caller's check fails as well.
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.isValid(); }, 3000)) << name.toStdString() << " not shown";
        return frame;
    }

    // Held in an optional so that SetUp can construct it after the test file is loaded and
    // TearDown can destroy it at a chosen point.
    std::optional<FrmMain> owner;
};

TEST_F(PlacementTest, WindowsStayOnTheScreenBesideAnOwnerAtItsEdges)
{
    struct Window
    {
        const char *name;
        std::function<void(QWidget *owner)> open;
    };
    // Each name must equal the objectName of the top-level window that open produces, because
    // shownFrame finds the window by that name. The splash is created without the owner.
    const Window windows[] = {
        {"frmQuestionEdit", [](QWidget *o) { showQuestionEditor(o); }},
        {"frmQuietMsg",
         [](QWidget *o) { FrmQuietMsg::showMessage(o, QStringLiteral("Question number 9 does not exist.")); }},
        {"frmPassword", [](QWidget *o) { (void)PromptForPassword(o, QStringLiteral("Enter the password")); }},
        {"frmNewTest", [](QWidget *o) { FrmNewTest(o).exec(); }},
        {"frmPrintTest", [](QWidget *o) { FrmPrintTest(o).exec(); }},
        {"frmMultiQuesView", [](QWidget *o) { FrmMultiQuesView(o).exec(); }},
        {"frmScore", [](QWidget *o) { shownOnce(new FrmScore(o))->showKey(AnswerKey{}); }},
        {"frmSplash", [](QWidget *) { shownOnce(new FrmSplash)->show(); }},
    };

    // The available area excludes taskbars and docks. It is read once, because both corners keep
    // the owner on this screen.
    const QRect available = owner->screen()->availableGeometry();
    const QSize ownerSize = owner->frameGeometry().size();
    const struct
    {
        const char *corner;
        QPoint at;
    } corners[] = {
        {"top left", available.topLeft()},
        {"bottom right", available.bottomRight() - QPoint(ownerSize.width(), ownerSize.height()) + QPoint(1, 1)},
    };

    for (const auto &corner : corners) {
        owner->move(corner.at);
        processEvents();
        // This checks that the move really took effect; if the position were clamped, the corner
        // would not be exercised.
        ASSERT_EQ(owner->frameGeometry().topLeft(), corner.at) << corner.corner;
        for (const Window &window : windows) {
            const QRect frame = shownFrame(QLatin1String(window.name), window.open);
            EXPECT_TRUE(available.contains(frame))
                << window.name << " beside an owner at the " << corner.corner << ": frame (" << frame.x() << ", "
                << frame.y() << ") " << frame.width() << " x " << frame.height() << " outside (" << available.x()
                << ", " << available.y() << ") " << available.width() << " x " << available.height();
            // Events left over from closing one window are handled before the next window opens.
            processEvents();
        }
    }
}

// Messages that list questions: a long list goes into a scrollable area of a
// box that stays on the screen with its buttons reachable; a short message is
// the plain message box. The scripted seam tells what went into that area.
TEST_F(PlacementTest, LongListsScrollInsideABoxThatStaysOnTheScreen)
{
    QStringList questions;
    // 300 long lines are enough that the detail area must scroll, which is checked below through
    // the scroll bar's maximum.
    for (int n = 1; n <= 300; ++n)
        questions << QStringLiteral("Question %1 of the file: its answer text is too long for this test.").arg(n);
    const QString list = questions.join(QStringLiteral("\r\n"));
    struct Case
    {
        const char *what;
        QString text;
        Dialogs::Buttons buttons;
        QString head; // shown above the list
        QString tail; // shown below it
    };
    // The cases are a list with text both above and below it, a list with text only above it, and
    // one line without breaks made of 40 questions joined by spaces.
    const Case cases[] = {
        {"import question",
         QStringLiteral("300 of the questions in the file do not fit this test:\r\n%1\r\n\r\nImport the 5 "
                        "questions that fit and leave these out?")
             .arg(list),
         Dialogs::Buttons::YesNo, QStringLiteral("300 of the questions in the file do not fit this test:"),
         QStringLiteral("Import the 5 questions that fit and leave these out?")},
        {"export result", QStringLiteral("5 questions were exported to \"x.txt\".\r\n\r\nLeft out:\r\n") + list,
         Dialogs::Buttons::Ok, QStringLiteral("5 questions were exported to \"x.txt\"."), QString()},
        {"one long line", QStringList(questions.mid(0, 40)).join(QLatin1Char(' ')), Dialogs::Buttons::Ok, QString(),
         QString()},
    };
    const QRect available = owner->screen()->availableGeometry();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Dialogs::clear();
        // A Yes answer is queued so that the scripted message returns without user input and
        // records what it would have shown.
        Dialogs::setNextAnswer(Dialogs::Answer::Yes);
        (void)Dialogs::message(&*owner, c.text, c.buttons, Dialogs::Icon::Question);
        ASSERT_EQ(Dialogs::shown().size(), 1);
        const QString detail = Dialogs::shown()[0].detail;
        EXPECT_EQ(Dialogs::shown()[0].text, c.text);
        EXPECT_TRUE(detail.contains(questions.constFirst()));
        EXPECT_TRUE(detail.contains(QStringLiteral("Question 40 of the file")));
        // An empty head or tail is skipped because every string contains the empty string, which
        // would make EXPECT_FALSE fail.
        if (!c.head.isEmpty())
            EXPECT_FALSE(detail.contains(c.head));
        if (!c.tail.isEmpty())
            EXPECT_FALSE(detail.contains(c.tail));
        Dialogs::clear();

        // This builds the real widget rather than the scripted record, so that its geometry and
        // children can be inspected.
        const std::unique_ptr<QDialog> box =
            Dialogs::createMessageBox(&*owner, c.text, c.buttons, Dialogs::Icon::Question, QStringLiteral("Velmora"));
        box->show();
        processEvents();
        const QRect frame = box->frameGeometry();
        EXPECT_TRUE(available.contains(frame))
            << "box " << frame.width() << " x " << frame.height() << " at (" << frame.x() << ", " << frame.y() << ")";
        auto *area = box->findChild<QPlainTextEdit *>(QStringLiteral("txtDetail"));
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->toPlainText(), detail);
        EXPECT_TRUE(area->isVisible());
        // A maximum above 0 means the text is taller than the visible part of the area.
        EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
        QString shownTexts;
        for (const QLabel *label : box->findChildren<QLabel *>())
            shownTexts += label->text() + QLatin1Char('|');
        // Label texts are joined with '|' separators. An empty head or tail always matches here.
        EXPECT_TRUE(shownTexts.contains(c.head)) << shownTexts.toStdString();
        EXPECT_TRUE(shownTexts.contains(c.tail)) << shownTexts.toStdString();
        auto *buttons = box->findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        // Ok yields one button and YesNo yields two.
        ASSERT_EQ(buttons->buttons().size(), c.buttons == Dialogs::Buttons::Ok ? 1 : 2);
        for (QAbstractButton *button : buttons->buttons()) {
            EXPECT_TRUE(button->isVisible());
            const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
            EXPECT_TRUE(available.contains(onScreen)) << button->text().toStdString();
        }
        buttons->buttons().constFirst()->click();
        // The first button in the box must be the one that accepts it.
        EXPECT_EQ(box->result(), QDialog::Accepted);
    }

    // A short message keeps the plain message box.
    const std::unique_ptr<QDialog> plain =
        Dialogs::createMessageBox(&*owner, questions.mid(0, 5).join(QStringLiteral("\r\n")), Dialogs::Buttons::YesNo,
                                  Dialogs::Icon::Question, QStringLiteral("Velmora"));
    // A successful qobject_cast shows the short text produced a plain QMessageBox, not the box
    // with a detail area.
    EXPECT_NE(qobject_cast<QMessageBox *>(plain.get()), nullptr);
    EXPECT_EQ(plain->findChild<QPlainTextEdit *>(QStringLiteral("txtDetail")), nullptr);
    // detailOf returns no detail for the five-line text, matching the absence of txtDetail above.
    EXPECT_TRUE(Dialogs::detailOf(questions.mid(0, 5).join(QStringLiteral("\r\n"))).isEmpty());
}

} // namespace
} // namespace velmora::test
