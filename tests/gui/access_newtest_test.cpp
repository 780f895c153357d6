// "Create New Test": its controls, the field checks with their focus rules,
// the file it writes and the New Test command of the main window.

#include "access/gui/frmnewtest.h"
#include "access/passwords.h"
#include "base/appstate.h"
#include "app/gui/frmmain.h"
#include "database/testfile.h"
#include "tests/gui/base/mainwindowfixture.h"
#include "widgets/dialogs.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

namespace velmora::test {
namespace {

using Kind = Dialogs::Kind;

class NewTestWindowTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        window = std::make_unique<FrmNewTest>();
        showActive(window.get());
    }

    void TearDown() override
    {
        window.reset();
        GuiTest::TearDown();
    }

    QWidget *focused() const { return QApplication::focusWidget(); }

    // Replaces the text of a box by typing.
    static void type(QLineEdit *box, const QString &text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }

    // Fills every entry with valid values.
    void fillValid()
    {
        type(window->txtTestName, QStringLiteral("Chapter 3"));
        type(window->txtAuthorName, QStringLiteral("J. Doe"));
        QTest::keyClicks(window->txtTestDescrip, QStringLiteral("About cells"));
        for (QLineEdit *box : window->txtAdminPass)
            type(box, QStringLiteral("Admin1"));
        for (QLineEdit *box : window->txtProctorPass)
            type(box, QStringLiteral("Proc1"));
        window->optMultiChoice->setChecked(true);
        window->optProcScreen->setChecked(true);
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const Dialogs::Shown &s : Dialogs::shown()) {
            if (s.kind == Kind::Message) {
                EXPECT_EQ(s.title, QStringLiteral("Velmora"));
                EXPECT_EQ(s.icon, Dialogs::Icon::Critical);
                EXPECT_EQ(s.buttons, Dialogs::Buttons::Ok);
                texts << s.text;
            }
        }
        return texts;
    }

    // Moves the focus into target with a mouse click, as the user does.
    static void clickInto(QWidget *target) { QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5)); }

    std::unique_ptr<FrmNewTest> window;
};

TEST_F(NewTestWindowTest, OpensEmptyWithItsDefaults)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Create New Test"));
    EXPECT_EQ(window->size(), QSize(386, 592));
    EXPECT_EQ(focused(), window->txtTestName);
    EXPECT_TRUE(window->optProctorYes->isChecked());
    EXPECT_FALSE(window->txtProctorNumQues->isEnabled());
    for (QRadioButton *o : {window->optMultiChoice, window->optWriteIn, window->optProcPrint, window->optProcScreen})
        EXPECT_FALSE(o->isChecked()) << o->objectName().toStdString();
    const struct
    {
        const char *name;
        int maxLength;
        bool masked;
    } boxes[] = {
        {"txtTestName", 40, false},      {"txtAuthorName", 40, false},    {"txtAdminPass(0)", 15, true},
        {"txtAdminPass(1)", 15, true},   {"txtProctorPass(0)", 15, true}, {"txtProctorPass(1)", 15, true},
        {"txtProctorNumQues", 3, false},
    };
    for (const auto &b : boxes) {
        auto *box = child<QLineEdit>(window.get(), QLatin1String(b.name));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->maxLength(), b.maxLength) << b.name;
        EXPECT_EQ(box->echoMode() == QLineEdit::Password, b.masked) << b.name;
        EXPECT_TRUE(box->text().isEmpty());
    }
    const struct
    {
        const char *name;
        const char *caption;
    } captions[] = {
        {"optMultiChoice", "Multiple Choice, including True/False"},
        {"optWriteIn", "Write-in answer, including fill-in-the-blank"},
        {"optProctorYes", "Yes"},
        {"optProctorNo", "No"},
        {"optProcPrint", "Printer or Screen"},
        {"optProcScreen", "Screen Only"},
        {"btnCreateTest", "Create Test"},
        {"btnCancel", "Cancel"},
    };
    for (const auto &c : captions)
        EXPECT_EQ(child<QAbstractButton>(window.get(), QLatin1String(c.name))->text(), QLatin1String(c.caption));
    EXPECT_TRUE(window->btnCreateTest->isDefault());

    // The description takes at most 250 characters, a line break counting two.
    QTest::keyClicks(window->txtTestDescrip, QString(260, QLatin1Char('d')));
    EXPECT_EQ(window->txtTestDescrip->toPlainText().size(), 250);
}

// Of what is typed or pasted into the description only what fits is taken
// (250 characters, a line break counting two), wherever the caret is: the
// text already there stays, the caret ends after what was taken, and one
// undo takes the insertion back.
TEST_F(NewTestWindowTest, DescriptionTakesOnlyWhatFits)
{
    const QString a120(120, QLatin1Char('a'));
    const QString b120(120, QLatin1Char('b'));
    const QString digits = QStringLiteral("1234567890");
    const auto type = [](const QString &text) { return [text](QPlainTextEdit *box) { QTest::keyClicks(box, text); }; };
    const auto paste = [](const QString &text) {
        return [text](QPlainTextEdit *box) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        };
    };
    const auto enter = [](QPlainTextEdit *box) { QTest::keyClick(box, Qt::Key_Return); };
    const struct
    {
        const char *name;
        QString before;
        int anchor; // the selection runs from here to the caret
        int caret;
        std::function<void(QPlainTextEdit *)> insert;
        QString after;
        int caretAfter;
    } cases[] = {
        {"typed into a full text", a120 + digits + b120, 60, 60, type(QStringLiteral("x")), a120 + digits + b120, 60},
        {"pasted where part of it fits", a120 + b120, 120, 120, paste(QStringLiteral("0123456789XYZ")),
         a120 + QStringLiteral("0123456789") + b120, 130},
        {"pasted at the start", QString(245, QLatin1Char('c')), 0, 0, paste(QStringLiteral("HELLO WORLD")),
         QStringLiteral("HELLO") + QString(245, QLatin1Char('c')), 5},
        {"pasted over a selection", a120 + digits + b120, 120, 123, paste(QStringLiteral("XYZW12")),
         a120 + QStringLiteral("XYZ") + digits.mid(3) + b120, 123},
        {"pasted lines", a120 + digits.left(5) + b120, 5, 5, paste(QStringLiteral("xy\nz\nw")),
         QStringLiteral("aaaaaxy\nz") + a120.mid(5) + digits.left(5) + b120, 9},
        {"a line break where one character is free", a120 + digits.left(9) + b120, 10, 10, enter,
         a120 + digits.left(9) + b120, 10},
        {"a line break where two are free", a120 + digits.left(8) + b120, 10, 10, enter,
         a120.left(10) + QStringLiteral("\n") + a120.mid(10) + digits.left(8) + b120, 11},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QPlainTextEdit *box = window->txtTestDescrip;
        box->setPlainText(c.before);
        box->setFocus();
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(c.anchor);
        cursor.setPosition(c.caret, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
        c.insert(box);
        EXPECT_EQ(box->toPlainText(), c.after);
        EXPECT_EQ(box->textCursor().position(), c.caretAfter);
        box->undo();
        EXPECT_EQ(box->toPlainText(), c.before);
    }
}

// Enter presses the focused Cancel; anywhere else it presses Create Test.
TEST_F(NewTestWindowTest, EnterOnTheFocusedCancelCancels)
{
    window->btnCancel->setFocus();
    ASSERT_EQ(focused(), window->btnCancel);
    window->txtTestName->setFocus();
    EXPECT_TRUE(window->btnCreateTest->isDefault());
    QTest::keyClick(window->txtTestName, Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("A test name is required")});

    Dialogs::clear();
    window->btnCancel->setFocus();
    ASSERT_EQ(focused(), window->btnCancel);
    QTest::keyClick(window->btnCancel, Qt::Key_Return);
    processEvents();
    EXPECT_TRUE(Dialogs::shown().isEmpty()) << Dialogs::shownTexts().join('|').toStdString();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
}

// A password with a character that a test file cannot hold is refused by
// its own box, after the length check, naming which password it is.
TEST_F(NewTestWindowTest, PasswordATestFileCannotHoldIsRefusedInItsBox)
{
    const struct
    {
        const char *name;
        bool admin;
        QString password;
        QString message;
    } cases[] = {
        {"Administrator", true, QStringLiteral("\u03A9mega1"),
         QStringLiteral("The Administrator password contains the character \"\u03A9\" (U+03A9), which cannot be "
                        "stored in a test file.")},
        {"Proctor", false, QStringLiteral("pr\u20AC\u4E2D1"),
         QStringLiteral("The Proctor password contains the character \"\u4E2D\" (U+4E2D), which cannot be stored "
                        "in a test file.")},
        {"too short first", true, QStringLiteral("\u03A9ab"),
         QStringLiteral("An Administrator password of at least 4 characters must be created.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window = std::make_unique<FrmNewTest>();
        showActive(window.get());
        fillValid();
        const std::array<QLineEdit *, 2> &pair = c.admin ? window->txtAdminPass : window->txtProctorPass;
        for (QLineEdit *box : pair)
            box->setText(c.password);

        // Leaving the box runs its check.
        pair[0]->setFocus();
        Dialogs::clear();
        clickInto(pair[1]);
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(focused(), pair[0]);

        // Create Test stops at it, before the file name is asked.
        window->txtTestDescrip->setFocus();
        Dialogs::clear();
        window->btnCreateTest->click();
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(focused(), pair[0]);
        for (const Dialogs::Shown &s : Dialogs::shown())
            EXPECT_NE(s.kind, Kind::SaveFile);
    }
}

// A set number below 1 would leave proctors unable to print: refused by
// the number box's check, after its number check.
TEST_F(NewTestWindowTest, SetNumberBelowOneIsRefused)
{
    const struct
    {
        const char *entry;
        const char *message; // empty: accepted
    } cases[] = {
        {"0", "The number of questions must be at least 1."},
        {"-3", "The number of questions must be at least 1."},
        {"0.5", "The number of questions must be at least 1."}, // halves to even: 0
        {"0.6", ""},
        {"1", ""},
        {"-", "A number must be entered in the allowed number of proctor questions."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        window = std::make_unique<FrmNewTest>();
        showActive(window.get());
        fillValid();
        clickInto(window->optProctorNo);
        QTest::keyClicks(window->txtProctorNumQues, QLatin1String(c.entry));
        Dialogs::clear();
        clickInto(window->optProcPrint);
        const QStringList expected = *c.message ? QStringList{QLatin1String(c.message)} : QStringList{};
        EXPECT_EQ(messages(), expected);
        EXPECT_EQ(focused(), *c.message ? static_cast<QWidget *>(window->txtProctorNumQues)
                                        : static_cast<QWidget *>(window->optProcPrint));
        Dialogs::clear();
        window->btnCreateTest->click();
        EXPECT_EQ(messages(), expected);
        ASSERT_FALSE(Dialogs::shown().isEmpty());
        EXPECT_EQ(Dialogs::shown().last().kind, *c.message ? Kind::Message : Kind::SaveFile);
    }
}

TEST_F(NewTestWindowTest, CreateWithEverythingEmptyReportsOnlyTheName)
{
    // A click on "Create Test" leaves the name box: its check refuses and the
    // click does not happen, so the message is shown once.
    clickInto(window->btnCreateTest);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("A test name is required")});
    EXPECT_EQ(focused(), window->txtTestName);
    EXPECT_TRUE(window->isVisible());

    // The Enter key presses the default button, which runs all checks.
    Dialogs::clear();
    QTest::keyClick(window->txtTestName, Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("A test name is required")});
    EXPECT_EQ(focused(), window->txtTestName);
    EXPECT_TRUE(Dialogs::shown().size() == 1);
}

// Create Test runs the checks in their fixed order and stops at the first
// refusal, with the focus on the control to correct.
TEST_F(NewTestWindowTest, ChecksRunInOrderAndStopAtTheFirstRefusal)
{
    struct Case
    {
        const char *message;
        const char *focus;
        std::function<void(FrmNewTest &)> spoil;
    };
    const Case cases[] = {
        {"A test name is required", "txtTestName", [](FrmNewTest &w) { w.txtTestName->clear(); }},
        {"An author's name is required", "txtAuthorName", [](FrmNewTest &w) { w.txtAuthorName->clear(); }},
        {"An Administrator password of at least 4 characters must be created.", "txtAdminPass(0)",
         [](FrmNewTest &w) {
             w.txtAdminPass[0]->setText(QStringLiteral("abc"));
             w.txtAdminPass[1]->setText(QStringLiteral("xyz"));
         }},
        {"Administrator passwords do not match.", "txtAdminPass(1)",
         [](FrmNewTest &w) { w.txtAdminPass[1]->setText(QStringLiteral("admin1")); }},
        {"An Proctor password of at least 4 characters must be created.", "txtProctorPass(0)",
         [](FrmNewTest &w) {
             w.txtProctorPass[0]->clear();
             w.txtProctorPass[1]->clear();
         }},
        {"Proctor passwords do not match.", "txtProctorPass(1)",
         [](FrmNewTest &w) { w.txtProctorPass[1]->setText(QStringLiteral("Proc1 ")); }},
        {"A number must be entered in the allowed number of proctor questions.", "txtProctorNumQues",
         [](FrmNewTest &w) {
             w.optProctorNo->setChecked(true);
             w.txtProctorNumQues->setEnabled(true);
             w.txtProctorNumQues->setText(QStringLiteral("1x"));
         }},
        {"You must select a test type.", "optMultiChoice",
         [](FrmNewTest &w) {
             w.optMultiChoice->group()->setExclusive(false);
             w.optMultiChoice->setChecked(false);
             w.optMultiChoice->group()->setExclusive(true);
         }},
        {"You must choose the proctor scoring option.", "optProcPrint",
         [](FrmNewTest &w) {
             w.optProcScreen->group()->setExclusive(false);
             w.optProcScreen->setChecked(false);
             w.optProcScreen->group()->setExclusive(true);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        window = std::make_unique<FrmNewTest>();
        showActive(window.get());
        fillValid();
        c.spoil(*window);
        window->txtTestDescrip->setFocus();
        Dialogs::clear();
        window->btnCreateTest->click();
        EXPECT_EQ(messages(), QStringList{QLatin1String(c.message)});
        EXPECT_EQ(focused()->objectName(), QLatin1String(c.focus));
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(appState().hasStatus(STAT_LOADED));
        for (const Dialogs::Shown &s : Dialogs::shown())
            EXPECT_NE(s.kind, Kind::SaveFile);
    }
}

TEST_F(NewTestWindowTest, LeavingAFieldRunsItsCheckAndKeepsTheFocus)
{
    clickInto(window->txtAuthorName);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("A test name is required")});
    EXPECT_EQ(focused(), window->txtTestName);

    // A name of blanks passes; the password boxes check their length when left.
    Dialogs::clear();
    QTest::keyClicks(window->txtTestName, QStringLiteral("  "));
    clickInto(window->txtAdminPass[0]);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(focused(), window->txtAdminPass[0]);
    QTest::keyClicks(window->txtAdminPass[0], QStringLiteral("abc"));
    clickInto(window->txtAdminPass[1]);
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("An Administrator password of at least 4 characters must be created.")});
    EXPECT_EQ(focused(), window->txtAdminPass[0]);
    Dialogs::clear();
    QTest::keyClicks(window->txtAdminPass[0], QStringLiteral(" "));
    clickInto(window->txtAdminPass[1]);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(focused(), window->txtAdminPass[1]);

    // A confirmation that differs in letter case is refused and empties both boxes.
    QTest::keyClicks(window->txtAdminPass[1], QStringLiteral("ABC "));
    clickInto(window->txtProctorPass[0]);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Administrator passwords do not match.")});
    EXPECT_EQ(focused(), window->txtAdminPass[1]);
    EXPECT_TRUE(window->txtAdminPass[0]->text().isEmpty());
    EXPECT_TRUE(window->txtAdminPass[1]->text().isEmpty());

    // Tab leaves a field like a click does.
    Dialogs::clear();
    window->txtProctorPass[0]->setFocus();
    QTest::keyClicks(window->txtProctorPass[0], QStringLiteral("pp"));
    QTest::keyClick(window->txtProctorPass[0], Qt::Key_Tab);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("An Proctor password of at least 4 characters must be created.")});
    EXPECT_EQ(focused(), window->txtProctorPass[0]);
}

// With real message boxes the refusal runs inside the focus change: the box
// takes the focus away and gives it back, which must not run another check.
TEST_F(NewTestWindowTest, RealMessageBoxKeepsTheFocusInTheRefusedField)
{
    Dialogs::setScripted(false);
    QStringList boxes;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->accept();
        }
    });
    closer.start(10);

    clickInto(window->txtAuthorName);
    QTest::qWait(100);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("A test name is required")});
    EXPECT_EQ(window->focusWidget(), window->txtTestName);

    // The refused click on "Create Test" does not press it afterwards.
    clickInto(window->btnCreateTest);
    QTest::qWait(100);
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(window->focusWidget(), window->txtTestName);
    EXPECT_FALSE(window->btnCreateTest->isDown());
    EXPECT_TRUE(window->isVisible());
    Dialogs::setScripted(true);
}

TEST_F(NewTestWindowTest, CancelRunsNoCheck)
{
    // The name box is empty and has the focus: Cancel still just closes.
    clickInto(window->btnCancel);
    processEvents();
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
}

TEST_F(NewTestWindowTest, RefusedConfirmationSendsTheFocusBackToThePassword)
{
    fillValid();
    window->txtAdminPass[1]->setText(QStringLiteral("admin1"));
    window->btnCreateTest->click();
    ASSERT_EQ(focused(), window->txtAdminPass[1]);
    // Leaving the confirmation for a control that runs no check (Cancel)
    // moves the focus on to the password box of the pair.
    window->btnCancel->setFocus();
    EXPECT_EQ(focused(), window->txtAdminPass[0]);
}

TEST_F(NewTestWindowTest, YesIsExemptWhileTheNumberBoxHasTheFocus)
{
    fillValid();
    clickInto(window->optProctorNo);
    EXPECT_TRUE(window->txtProctorNumQues->isEnabled());
    EXPECT_EQ(focused(), window->txtProctorNumQues);

    // Another control: the empty number is refused.
    clickInto(window->optWriteIn);
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("A number must be entered in the allowed number of proctor questions.")});
    EXPECT_EQ(focused(), window->txtProctorNumQues);
    EXPECT_FALSE(window->optWriteIn->isChecked());

    // "Yes": no check, the box is emptied and disabled.
    Dialogs::clear();
    QTest::keyClicks(window->txtProctorNumQues, QStringLiteral("ab"));
    clickInto(window->optProctorYes);
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    EXPECT_TRUE(window->optProctorYes->isChecked());
    EXPECT_FALSE(window->optProctorNo->isChecked());
    EXPECT_FALSE(window->txtProctorNumQues->isEnabled());
    EXPECT_TRUE(window->txtProctorNumQues->text().isEmpty());
    // Each pair is its own group: the other pairs keep their choice.
    EXPECT_TRUE(window->optMultiChoice->isChecked());
    EXPECT_TRUE(window->optProcScreen->isChecked());

    // The exemption ends with the number box's focus: "Yes" runs the check
    // of other controls again.
    window->txtTestName->clear();
    window->txtTestName->setFocus();
    clickInto(window->optProctorYes);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("A test name is required")});
    EXPECT_EQ(focused(), window->txtTestName);
}

class NewTestFileTest : public NewTestWindowTest
{
protected:
    // Fills the window, answers the save dialog with name and presses Create Test.
    void create(const QString &name)
    {
        Dialogs::setNextFileName(name);
        window->btnCreateTest->click();
    }
};

TEST_F(NewTestFileTest, WritesTheHeaderOfTheEntries)
{
    struct Case
    {
        const char *number; // empty: "Yes"
        bool printer;
        bool writeIn;
        qint32 options;
        qint16 setNumber;
        qint16 type;
    };
    const Case cases[] = {
        {"", false, false, 0, 0, TYPE_MULTI},
        {"25", true, true, OPT_FIXEDNUM | OPT_PROCPRINT, 25, TYPE_WRITEIN},
        {"1.5", false, false, OPT_FIXEDNUM, 2, TYPE_MULTI},
        {"2.5", false, false, OPT_FIXEDNUM, 2, TYPE_MULTI},
        {"0.6", false, false, OPT_FIXEDNUM, 1, TYPE_MULTI},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        appState() = AppState{};
        window = std::make_unique<FrmNewTest>();
        showActive(window.get());
        fillValid();
        QTest::keyClick(window->txtTestDescrip, Qt::Key_Return);
        QTest::keyClicks(window->txtTestDescrip, QStringLiteral("line 2"));
        if (c.printer)
            window->optProcPrint->setChecked(true);
        if (c.writeIn)
            window->optWriteIn->setChecked(true);
        if (*c.number) {
            clickInto(window->optProctorNo);
            QTest::keyClicks(window->txtProctorNumQues, QLatin1String(c.number));
        }
        const QString path = tempPath(QStringLiteral("new%1.QDB").arg(n++));
        Dialogs::clear();
        create(path);
        ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
        const QList<Dialogs::Shown> &shown = Dialogs::shown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].kind, Kind::SaveFile);
        EXPECT_EQ(shown[0].title, QStringLiteral("New Test Filename"));
        EXPECT_EQ(shown[0].filter, QStringLiteral("Question Database (*.QDB)|*.QDB"));
        EXPECT_EQ(shown[0].defaultSuffix, QStringLiteral("QDB"));
        EXPECT_EQ(window->result(), QDialog::Accepted);
        EXPECT_EQ(appState().lngStatus, STAT_CREATED | STAT_LOADED);
        EXPECT_EQ(appState().strTestPath, path);

        const QByteArray bytes = fileBytes(path);
        ASSERT_EQ(bytes.size(), 4884);
        EXPECT_TRUE(bytes.startsWith(QByteArray("XYZ\x1a", 4)));
        EXPECT_EQ(bytes.mid(884), QByteArray(4000, '\0'));
        AppState reread;
        ASSERT_TRUE(loadTest(reread, path).isOk());
        const TestHeader &h = reread.recHeader;
        EXPECT_EQ(h.strTestName, QStringLiteral("Chapter 3").leftJustified(40));
        EXPECT_EQ(h.strAuthorName, QStringLiteral("J. Doe").leftJustified(40));
        EXPECT_EQ(h.strTestDescrip, QStringLiteral("About cells\r\nline 2").leftJustified(250));
        EXPECT_EQ(dateFromOleDate(h.dtCreated), QDate::currentDate());
        EXPECT_EQ(h.lngTestOptions, c.options);
        EXPECT_EQ(h.nSetNumQues, c.setNumber);
        EXPECT_EQ(h.nTestType, c.type);
        EXPECT_EQ(h.nQuesCount, 0);
        EXPECT_EQ(h.nLastPrintNum, 0);
        EXPECT_EQ(h.nAdminPassCode, (6 + 38) * 38);
        EXPECT_EQ(DecodePassword(h.nAdminPassCode, h.strAdminPass, kAdminKey), QStringLiteral("Admin1"));
        EXPECT_EQ(DecodePassword(h.nProctorPassCode, h.strProctorPass, kProctorKey), QStringLiteral("Proc1"));
    }
}

TEST_F(NewTestFileTest, FileNameRules)
{
    fillValid();
    // Cancelling the save dialog keeps the window open with the entries.
    create(QString());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->txtTestName->text(), QStringLiteral("Chapter 3"));
    EXPECT_TRUE(messages().isEmpty());

    // Another extension is refused and nothing is written.
    const QString txt = tempPath(QStringLiteral("chapter.txt"));
    create(txt);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("You must use the .QDB file extension")});
    EXPECT_FALSE(QFile::exists(txt));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(appState().hasStatus(STAT_LOADED));

    // A name without extension gets ".QDB" from the dialog; letter case of the extension does not matter.
    create(tempPath(QStringLiteral("chapter")));
    EXPECT_TRUE(QFile::exists(tempPath(QStringLiteral("chapter.QDB"))));
    EXPECT_EQ(appState().strTestPath, tempPath(QStringLiteral("chapter.QDB")));
    EXPECT_EQ(window->result(), QDialog::Accepted);
}

TEST_F(NewTestFileTest, CreationFailureIsReportedAndNothingIsLoaded)
{
    fillValid();
    const QString path = tempPath(QStringLiteral("missing-folder/new.QDB"));
    create(path);
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("new.QDB"))) << shown[0].toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(appState().hasStatus(STAT_LOADED));
    EXPECT_FALSE(appState().hasStatus(STAT_CREATED));
}

// The New Test command of the main window.
class NewTestCommandTest : public WithMainWindow<>
{
protected:

    // Fills the window that New Test opens and presses Create Test, saving as path.
    // then runs before the click, to script what follows the window.
    static void createInModal(const QString &path, const std::function<void()> &then = {})
    {
        whenModal([path, then](QWidget *modal) {
            auto *w = qobject_cast<FrmNewTest *>(modal);
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->txtTestName->text().isEmpty()) << "a fresh window every time";
            QTest::keyClicks(w->txtTestName, QStringLiteral("Unit 1"));
            QTest::keyClicks(w->txtAuthorName, QStringLiteral("Ann"));
            for (QLineEdit *box : w->txtAdminPass)
                QTest::keyClicks(box, QStringLiteral("Admin1"));
            for (QLineEdit *box : w->txtProctorPass)
                QTest::keyClicks(box, QStringLiteral("Proc1"));
            QTest::mouseClick(w->optWriteIn, Qt::LeftButton);
            QTest::mouseClick(w->optProcPrint, Qt::LeftButton);
            Dialogs::setNextFileName(path);
            if (then)
                then();
            QTest::mouseClick(w->btnCreateTest, Qt::LeftButton);
        });
    }
};

TEST_F(NewTestCommandTest, CancelReportsThatNoTestWasCreated)
{
    const QString loaded = copyFixture(QStringLiteral("app_sample.qdb"));
    Dialogs::setNextFileName(loaded);
    Dialogs::setNextPassword(QStringLiteral("Secret1"));
    main->mnuOpenTest->trigger();
    appState().recHeader.nLastPrintNum = 44;
    Dialogs::clear();

    whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    main->mnuNewTest->trigger();
    ASSERT_EQ(Dialogs::shown().size(), 1);
    const Dialogs::Shown &s = Dialogs::shown()[0];
    EXPECT_EQ(s.text, QStringLiteral("A new test was not created"));
    EXPECT_EQ(s.title, QStringLiteral("Velmora"));
    EXPECT_EQ(s.icon, Dialogs::Icon::Critical);
    EXPECT_EQ(s.buttons, Dialogs::Buttons::Ok);
    EXPECT_EQ(appState().lngStatus, 0);
    EXPECT_EQ(main->txtTestName->text(), QStringLiteral("No Test Loaded"));
    // The test loaded before New Test was written back and stays closed.
    AppState reread;
    ASSERT_TRUE(loadTest(reread, loaded).isOk());
    EXPECT_EQ(reread.recHeader.nLastPrintNum, 44);
}

TEST_F(NewTestCommandTest, CreatedTestIsShownAndOffersTheEditor)
{
    // A test with questions was loaded before: the new one starts empty.
    Dialogs::setNextFileName(copyFixture(QStringLiteral("app_sample.qdb")));
    Dialogs::setNextPassword(QStringLiteral("Secret1"));
    main->mnuOpenTest->trigger();
    ASSERT_EQ(appState().recHeader.nQuesCount, 2);
    Dialogs::clear();

    const QString path = tempPath(QStringLiteral("unit1.QDB"));
    createInModal(path);
    Dialogs::setNextAnswer(Dialogs::Answer::No);
    main->mnuNewTest->trigger();

    QStringList questions;
    for (const Dialogs::Shown &s : Dialogs::shown()) {
        if (s.kind == Kind::Message) {
            questions << s.text;
            EXPECT_EQ(s.buttons, Dialogs::Buttons::YesNo);
            EXPECT_EQ(s.icon, Dialogs::Icon::Question);
            EXPECT_EQ(s.title, QStringLiteral("Velmora"));
        }
    }
    EXPECT_EQ(questions, QStringList{QStringLiteral("Do you wish to begin adding questions now?")});
    EXPECT_EQ(appState().lngStatus, STAT_CREATED | STAT_LOADED);
    EXPECT_EQ(appState().recHeader.nQuesCount, 0);
    EXPECT_TRUE(
        std::all_of(appState().lngQuesPos.begin(), appState().lngQuesPos.end(), [](qint32 p) { return p == 0; }));
    EXPECT_EQ(main->txtTestName->text(), QStringLiteral("Unit 1").leftJustified(40));
    EXPECT_EQ(main->txtAuthor->text(), QStringLiteral("Ann").leftJustified(40));
    EXPECT_EQ(main->txtCreationDate->text(), QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    EXPECT_EQ(main->txtQuesCount->text(), QStringLiteral("0"));
    EXPECT_TRUE(main->mnuAddQues->isEnabled());
    EXPECT_TRUE(main->mnuDelQues->isEnabled());
    EXPECT_TRUE(main->mnuEditQues->isEnabled());
    EXPECT_EQ(fileBytes(path).size(), 4884);

    // Print Test and Scoring see a loaded test without access bits.
    EXPECT_FALSE(appState().hasStatus(STAT_ADMIN));
    EXPECT_FALSE(appState().hasStatus(STAT_PROCTOR));

    // Closing writes the header again; the file stays as created.
    const QByteArray created = fileBytes(path);
    main->CloseTest();
    EXPECT_EQ(fileBytes(path), created);
}

TEST_F(NewTestCommandTest, YesOpensTheQuestionEditorOverTheMainWindow)
{
    QString editorName;
    QWidget *editorParent = nullptr;
    createInModal(tempPath(QStringLiteral("unit2.QDB")), [&] {
        whenModal([&](QWidget *editor) {
            editorName = editor->objectName();
            editorParent = editor->parentWidget();
            // Leaves the editor without its own close checks: only its opening matters here.
            if (auto *dialog = qobject_cast<QDialog *>(editor))
                dialog->reject();
        });
    });
    Dialogs::setNextAnswer(Dialogs::Answer::Yes);
    main->mnuNewTest->trigger();
    EXPECT_EQ(editorName, QStringLiteral("frmQuestionEdit"));
    EXPECT_EQ(editorParent, &*main);
    EXPECT_EQ(Dialogs::pendingAnswers(), 0);
    EXPECT_TRUE(appState().hasStatus(STAT_LOADED));
}

} // namespace
} // namespace velmora::test
