#include "app/gui/frmmain.h"

#include "access/gui/frmnewtest.h"
#include "access/gui/grantaccess.h"
#include "base/appstate.h"
#include "database/gui/frmcheckfile.h"
#include "database/opentest.h"
#include "database/testfile.h"
#include "editor/gui/exchangecommands.h"
#include "editor/gui/questioneditor.h"
#include "papers/gui/frmclassset.h"
#include "papers/gui/papercommands.h"
#include "sheets/gui/frmgradetyped.h"
#include "sheets/gui/sheetcommands.h"
#include "widgets/controls.h"
#include "widgets/dialogs.h"
#include "widgets/fonts.h"
#include "widgets/shapes.h"
#include "widgets/twips.h"
#include "widgets/windowstyle.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTimer>

namespace velmora {

namespace {

FrmMain *g_instance = nullptr;

const QString kNoTestLoaded = QStringLiteral("No Test Loaded");
const QString kOpenFilter = QStringLiteral("Velmora Questions (*.QDB)|*.QDB");
const QString kOpenSuffix = QStringLiteral("qdb");

QLabel *addLabel(QWidget *parent, const char *name, const QString &caption, QRect rect)
{
    auto *label = MakeNamed<QLabel>(parent, QLatin1String(name), caption);
    label->setGeometry(rect);
    return label;
}

QLineEdit *addDisplayField(QWidget *parent, const char *name, QRect rect)
{
    auto *field = MakeNamed<QLineEdit>(parent, QLatin1String(name));
    field->setGeometry(rect);
    field->setReadOnly(true);
    return field;
}

QAction *addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

// Texts keep their stored line breaks (CR LF); the display shows them as lines.
QString displayText(const QString &stored)
{
    QString text = stored;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace

FrmMain::FrmMain(QWidget *parent)
    : QMainWindow(parent)
    , m_exitProgram([] { QCoreApplication::exit(0); })
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Velmora - Copyright \u00A9 Velmora Software"));
    buildControls();
    buildMenus();
    g_instance = this;
}

FrmMain::~FrmMain()
{
    if (g_instance == this)
        g_instance = nullptr;
}

FrmMain *FrmMain::instance()
{
    return g_instance;
}

void FrmMain::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twipsSize(6285, 5595));
    setFormBackground(client);
    setCentralWidget(client);

    auto *shape1 = new RoundedFrame(client);
    shape1->setObjectName(QStringLiteral("Shape1"));
    placeTwips(shape1, 360, 600, 5535, 2055);
    auto *shape2 = new RoundedFrame(client);
    shape2->setObjectName(QStringLiteral("Shape2"));
    placeTwips(shape2, 360, 2880, 5535, 2535);

    QLabel *title = addLabel(client, "Label1", QStringLiteral("Current Test Info:"), twipsRect(480, 240, 2175, 255));
    title->setFont(namedFont(QStringLiteral("MS Sans Serif"), 12, true));
    addLabel(client, "Label2", QStringLiteral("Test Name:"), twipsRect(600, 840, 1335, 255));
    txtTestName = addDisplayField(client, "txtTestName", twipsRect(2040, 840, 3735, 285));
    txtTestName->setText(kNoTestLoaded);
    addLabel(client, "Label3", QStringLiteral("Creation Date:"), twipsRect(600, 1200, 1335, 255));
    txtCreationDate = addDisplayField(client, "txtCreationDate", twipsRect(2040, 1200, 3735, 285));
    addLabel(client, "Label4", QStringLiteral("Author:"), twipsRect(600, 1560, 1335, 255));
    txtAuthor = addDisplayField(client, "txtAuthor", twipsRect(2040, 1560, 3735, 285));
    addLabel(client, "Label5", QStringLiteral("Question Count:"), twipsRect(360, 1920, 1575, 255))
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);
    txtQuesCount = addDisplayField(client, "txtQuesCount", twipsRect(2040, 1920, 2775, 285));
    addLabel(client, "Label6", QStringLiteral("Test Description:"), twipsRect(2400, 3000, 1575, 255));
    auto *line1 = new LineShape(client, 480, 3300, 5760, 3300);
    line1->setObjectName(QStringLiteral("Line1"));

    txtTestDescription = new QPlainTextEdit(client);
    txtTestDescription->setObjectName(QStringLiteral("txtTestDescription"));
    placeTwips(txtTestDescription, 480, 3360, 5295, 1935);
    txtTestDescription->setReadOnly(true);
    txtTestDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    shape1->lower();
    shape2->lower();
}

void FrmMain::buildMenus()
{
    mnuMainFile = menuBar()->addMenu(QStringLiteral("File"));
    mnuMainFile->setObjectName(QStringLiteral("mnuMainFile"));
    mnuNewTest = addItem(mnuMainFile, "mnuNewTest", QStringLiteral("New Test"));
    mnuOpenTest = addItem(mnuMainFile, "mnuOpenTest", QStringLiteral("Open Test"));
    mnuDelTest = addItem(mnuMainFile, "mnuDelTest", QStringLiteral("Delete Test"));
    mnuPrintTest = addItem(mnuMainFile, "mnuPrintTest", QStringLiteral("Print Test"));
    mnuExit = addItem(mnuMainFile, "mnuExit", QStringLiteral("Exit"));

    mnuEdit = menuBar()->addMenu(QStringLiteral("Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuAddQues = addItem(mnuEdit, "mnuAddQues", QStringLiteral("Add Question(s)..."));
    mnuDelQues = addItem(mnuEdit, "mnuDelQues", QStringLiteral("Delete Question..."));
    mnuEditQues = addItem(mnuEdit, "mnuEditQues", QStringLiteral("Edit Question..."));

    mnuScoring = menuBar()->addMenu(QStringLiteral("Scoring"));
    mnuScoring->setObjectName(QStringLiteral("mnuScoring"));
    mnuPrintScore = addItem(mnuScoring, "mnuPrintScore", QStringLiteral("Print Answer Key"));
    mnuScreenScore = addItem(mnuScoring, "mnuScreenScore", QStringLiteral("Screen Answer Key"));

    // Tools: what the companion tool does, for those who never open a terminal.
    mnuTools = menuBar()->addMenu(QStringLiteral("Tools"));
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    mnuPrintSheets = addItem(mnuTools, "mnuPrintSheets", QStringLiteral("Print Answer Sheets…"));
    mnuGradeScans = addItem(mnuTools, "mnuGradeScans", QStringLiteral("Grade Scanned Sheets…"));
    mnuTools->addSeparator();
    mnuPrintClassSet = addItem(mnuTools, "mnuPrintClassSet", QStringLiteral("Print Class Set…"));
    mnuGradeTyped = addItem(mnuTools, "mnuGradeTyped", QStringLiteral("Grade Typed Answers…"));
    mnuTools->addSeparator();
    mnuImportQues = addItem(mnuTools, "mnuImportQues", QStringLiteral("Import Questions…"));
    mnuExportQues = addItem(mnuTools, "mnuExportQues", QStringLiteral("Export Questions…"));
    mnuCheckFile = addItem(mnuTools, "mnuCheckFile", QStringLiteral("Check Test File…"));

    mnuHelpHDR = menuBar()->addMenu(QStringLiteral("Help"));
    mnuHelpHDR->setObjectName(QStringLiteral("mnuHelpHDR"));
    mnuMainHelp = addItem(mnuHelpHDR, "mnuMainHelp", QStringLiteral("Help"));
    mnuAbout = addItem(mnuHelpHDR, "mnuAbout", QStringLiteral("About"));

    setEditItemsEnabled(false);

    connect(mnuNewTest, &QAction::triggered, this, &FrmMain::mnuNewTest_Click);
    connect(mnuOpenTest, &QAction::triggered, this, &FrmMain::mnuOpenTest_Click);
    connect(mnuPrintTest, &QAction::triggered, this, &FrmMain::mnuPrintTest_Click);
    connect(mnuExit, &QAction::triggered, this, &FrmMain::mnuExit_Click);
    connect(mnuAddQues, &QAction::triggered, this, &FrmMain::mnuAddQues_Click);
    connect(mnuEditQues, &QAction::triggered, this, &FrmMain::mnuEditQues_Click);
    connect(mnuPrintSheets, &QAction::triggered, this, &FrmMain::mnuPrintSheets_Click);
    connect(mnuGradeScans, &QAction::triggered, this, &FrmMain::mnuGradeScans_Click);
    connect(mnuPrintClassSet, &QAction::triggered, this, &FrmMain::mnuPrintClassSet_Click);
    connect(mnuCheckFile, &QAction::triggered, this, &FrmMain::mnuCheckFile_Click);
    connect(mnuGradeTyped, &QAction::triggered, this, &FrmMain::mnuGradeTyped_Click);
    connect(mnuImportQues, &QAction::triggered, this, &FrmMain::mnuImportQues_Click);
    connect(mnuExportQues, &QAction::triggered, this, &FrmMain::mnuExportQues_Click);
    // Opening the "Scoring" title is the command: the menu closes again first,
    // so that the command's windows do not open under a popped-up menu.
    connect(mnuScoring, &QMenu::aboutToShow, this, [this] {
        QTimer::singleShot(0, this, [this] {
            mnuScoring->close();
            mnuScoring_Click();
        });
    });
}

void FrmMain::setEditItemsEnabled(bool enabled)
{
    mnuAddQues->setEnabled(enabled);
    mnuDelQues->setEnabled(enabled);
    mnuEditQues->setEnabled(enabled);
}

void FrmMain::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QMainWindow::changeEvent(event);
}

// The first showing counts as an activation too, also where no window
// manager hands the new window the focus.
void FrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    Form_Activate();
}

void FrmMain::Form_Activate()
{
    txtQuesCount->setText(QString::number(appState().recHeader.nQuesCount));
}

void FrmMain::closeEvent(QCloseEvent *event)
{
    if (!closeTestChecked() && !confirmEndWithoutSaving()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool FrmMain::confirmEndWithoutSaving()
{
    const QString text = QStringLiteral("The test %1 could not be written back. Close Velmora anyway?\r\n"
                                        "Changes to its header and question list since it was last saved will "
                                        "be lost.")
                             .arg(QDir::toNativeSeparators(appState().strTestPath));
    return Dialogs::message(this, text, Dialogs::Buttons::YesNo, Dialogs::Icon::Question) == Dialogs::Answer::Yes;
}

void FrmMain::mnuExit_Click()
{
    if (!closeTestChecked() && !confirmEndWithoutSaving())
        return;
    m_exitProgram();
}

void FrmMain::CloseTest()
{
    (void)closeTestChecked();
}

bool FrmMain::closeTestChecked()
{
    AppState &state = appState();
    if (!state.hasStatus(STAT_LOADED))
        return true;
    if (const Status status = closeTestFile(state); !status) {
        Dialogs::message(this,
                         status.message() + QStringLiteral("\r\n\r\nThe test stays open so that nothing is lost."),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return false;
    }
    resetTestSummary();
    return true;
}

void FrmMain::discardTest()
{
    AppState &state = appState();
    if (!state.hasStatus(STAT_LOADED))
        return;
    unloadTest(state);
    resetTestSummary();
}

void FrmMain::resetTestSummary()
{
    txtTestName->setText(kNoTestLoaded);
    txtCreationDate->clear();
    txtAuthor->clear();
    txtQuesCount->clear();
    txtTestDescription->clear();
    setEditItemsEnabled(false);
}

void FrmMain::showTestSummary()
{
    const TestHeader &header = appState().recHeader;
    txtTestName->setText(header.strTestName);
    txtCreationDate->setText(QLocale().toString(dateFromOleDate(header.dtCreated), QLocale::ShortFormat));
    txtAuthor->setText(header.strAuthorName);
    txtQuesCount->setText(QString::number(header.nQuesCount));
    txtTestDescription->setPlainText(displayText(header.strTestDescrip));
}

bool FrmMain::ChooseTestFile()
{
    if (!closeTestChecked())
        return false;

    const QString path = Dialogs::openFile(this, QStringLiteral("Open"), kOpenFilter, kOpenSuffix);
    if (!path.isEmpty() && QFileInfo(path).suffix().compare(kOpenSuffix, Qt::CaseInsensitive) != 0)
        return false;
    if (path.isEmpty())
        return false;
    return loadTestFile(path);
}

bool FrmMain::loadTestFile(const QString &path, MagicCheck magic)
{
    AppState &state = appState();
    state.strTestPath = path;
    QString notice;
    if (const Status status = openTestFile(state, path, OpenMode::Lock, &notice, magic); !status) {
        Dialogs::message(this, status.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return false;
    }
    // What loading found damaged and repaired is told once, as the test is opened.
    if (!notice.isEmpty())
        Dialogs::message(this, notice, Dialogs::Buttons::Ok, Dialogs::Icon::Information);
    return true;
}

bool FrmMain::refuseReadOnly()
{
    const AppState &state = appState();
    if (!state.isReadOnly())
        return false;
    Dialogs::message(this, state.readOnlyReason, Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    return true;
}

void FrmMain::mnuOpenTest_Click()
{
    if (ChooseTestFile())
        grantOpenedTest();
}

void FrmMain::openTestFrom(const QString &path, OpenFrom from)
{
    // Checked before the open test is closed, so that a wrong file costs nothing.
    if (const Status usable = checkTestFile(appState(), path); !usable) {
        Dialogs::message(this, usable.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return;
    }
    if (closeTestChecked() && loadTestFile(path, MagicCheck::Checked))
        grantOpenedTest(from == OpenFrom::OtherCopy ? QFileInfo(path).fileName() : QString());
}

void FrmMain::grantOpenedTest(const QString &namedFile)
{
    // Opening a test is for editing it.
    grantAccess(*this, Access::Administrator,
                AccessOption::ForChange | AccessOption::EnableEditing | AccessOption::JustOpened, namedFile);
}

void FrmMain::showOpenedTest(bool enableEditing)
{
    showTestSummary();
    if (enableEditing)
        setEditItemsEnabled(true);
}

void FrmMain::mnuNewTest_Click()
{
    if (!closeTestChecked())
        return;
    {
        FrmNewTest window(this);
        window.exec();
    }
    if (!appState().hasStatus(STAT_CREATED)) {
        Dialogs::message(this, QStringLiteral("A new test was not created"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Critical);
        return;
    }
    showOpenedTest(true);
    if (Dialogs::message(this, QStringLiteral("Do you wish to begin adding questions now?"), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Question) == Dialogs::Answer::Yes)
        showQuestionEditor(this);
}

void FrmMain::mnuPrintTest_Click()
{
    runPrintTest(*this);
}

void FrmMain::mnuScoring_Click()
{
    runScoring(*this);
}

void FrmMain::mnuPrintSheets_Click()
{
    runPrintSheets(*this);
}

void FrmMain::mnuGradeScans_Click()
{
    runGradeScans(*this);
}

void FrmMain::mnuPrintClassSet_Click()
{
    runPrintClassSet(*this, sheetDrawing());
}

void FrmMain::mnuCheckFile_Click()
{
    runCheckTestFile(this);
}

void FrmMain::mnuGradeTyped_Click()
{
    runGradeTyped(*this);
}

void FrmMain::mnuImportQues_Click()
{
    runImportQuestions(*this);
}

void FrmMain::mnuExportQues_Click()
{
    runExportQuestions(*this);
}

void FrmMain::mnuAddQues_Click()
{
    if (!refuseReadOnly())
        showQuestionEditor(this);
}

void FrmMain::mnuEditQues_Click()
{
    if (!refuseReadOnly())
        showQuestionEditor(this);
}

} // namespace velmora
