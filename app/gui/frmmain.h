#pragma once

#include "database/testfile.h"
#include "widgets/mainwindowops.h"

#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;

namespace velmora {

class LineShape;
class RoundedFrame;

// The main window: the summary of the loaded test and the program's commands.
class FrmMain : public QMainWindow, public MainWindowOps
{
    Q_OBJECT

public:
    explicit FrmMain(QWidget *parent = nullptr);
    ~FrmMain() override;

    // The program-wide main window, or null before it exists.
    static FrmMain *instance();

    // MainWindowOps
    bool ChooseTestFile() override;
    void discardTest() override;
    void setEditItemsEnabled(bool enabled) override;
    void showOpenedTest(bool enableEditing) override;
    QWidget *window() override { return this; }

    // Writes the loaded test back and resets the main window.
    void CloseTest();
    // Closes the loaded test; false (after its message) when the test could
    // not be written back and stays loaded.
    bool closeTestChecked();

    // How "Exit" ends the program; tests replace it.
    void setExitHandler(std::function<void()> handler) { m_exitProgram = std::move(handler); }

    // Commands
    void mnuNewTest_Click();
    void mnuOpenTest_Click();
    // Open Test on a file named from outside (at start, or handed over by a
    // later copy of the program) instead of one chosen in the file dialog.
    // A file that is missing or no test is refused before the open test is
    // closed; the password prompt of a handed-over file names it, as the
    // user did not just choose it.
    enum class OpenFrom { Start, OtherCopy };
    void openTestFrom(const QString &path, OpenFrom from = OpenFrom::Start);
    void mnuPrintTest_Click();
    void mnuExit_Click();
    void mnuAddQues_Click();
    void mnuEditQues_Click();
    void mnuScoring_Click();
    void mnuPrintSheets_Click();
    void mnuGradeScans_Click();
    void mnuPrintClassSet_Click();
    void mnuCheckFile_Click();
    void mnuGradeTyped_Click();
    void mnuImportQues_Click();
    void mnuExportQues_Click();

    // Display fields and menus
    QLineEdit *txtTestName = nullptr;
    QLineEdit *txtCreationDate = nullptr;
    QLineEdit *txtAuthor = nullptr;
    QLineEdit *txtQuesCount = nullptr;
    QPlainTextEdit *txtTestDescription = nullptr;
    QMenu *mnuMainFile = nullptr;
    QMenu *mnuEdit = nullptr;
    QMenu *mnuScoring = nullptr;
    QMenu *mnuTools = nullptr;
    QMenu *mnuHelpHDR = nullptr;
    QAction *mnuNewTest = nullptr;
    QAction *mnuOpenTest = nullptr;
    QAction *mnuDelTest = nullptr;
    QAction *mnuPrintTest = nullptr;
    QAction *mnuExit = nullptr;
    QAction *mnuAddQues = nullptr;
    QAction *mnuDelQues = nullptr;
    QAction *mnuEditQues = nullptr;
    QAction *mnuPrintScore = nullptr;
    QAction *mnuScreenScore = nullptr;
    QAction *mnuPrintSheets = nullptr;
    QAction *mnuGradeScans = nullptr;
    QAction *mnuPrintClassSet = nullptr;
    QAction *mnuGradeTyped = nullptr;
    QAction *mnuImportQues = nullptr;
    QAction *mnuExportQues = nullptr;
    QAction *mnuCheckFile = nullptr;
    QAction *mnuMainHelp = nullptr;
    QAction *mnuAbout = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void Form_Activate();
    // Shows the loaded test's header in the display fields.
    void showTestSummary();
    void resetTestSummary();
    // After a failed write-back: whether the user wants to end anyway.
    bool confirmEndWithoutSaving();
    // For a test loaded read-only: shows why it cannot be changed and returns true.
    bool refuseReadOnly();
    // Loads the test at path, telling what went wrong or was repaired.
    // magic: whether the caller has just checked it (checkTestFile).
    bool loadTestFile(const QString &path, MagicCheck magic = MagicCheck::Read);
    // Open Test once a test is loaded: the Administrator password, then the
    // summary. namedFile, when given, is named in the password prompt.
    void grantOpenedTest(const QString &namedFile = QString());

    std::function<void()> m_exitProgram;
};

} // namespace velmora
