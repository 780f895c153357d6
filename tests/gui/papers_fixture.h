#pragma once

// Shared fixture of the printing and scoring GUI tests: a stand-in main
// window, a paper destination that records instead of printing, test files
// made with the core procedures, and a way to act on the modal print dialog.

#include "database/testfile.h"
#include "papers/gui/frmprinttest.h"
#include "papers/gui/paperdestination.h"
#include "papers/layout.h"
#include "papers/recordingsurface.h"
#include "tests/core/papers_fixtures.h"
#include "tests/gui/base/guitestbase.h"
#include "tests/support/testutil.h"
#include "widgets/mainwindowops.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace velmora::test {

class FakeMainWindow : public MainWindowOps
{
public:
    bool ChooseTestFile() override
    {
        ++chooseCalls;
        (void)closeTestFile(appState());
        return !nextFile.isEmpty() && loadTest(appState(), nextFile).isOk();
    }
    void discardTest() override
    {
        ++discardCalls;
        unloadTest(appState());
    }
    void setEditItemsEnabled(bool enabled) override { editItems = enabled; }
    void showOpenedTest(bool enableEditing) override
    {
        ++shownCalls;
        if (enableEditing)
            editItems = true;
    }
    QWidget *window() override { return &owner; }

    QString nextFile; // what ChooseTestFile loads; empty: the user cancels
    int chooseCalls = 0;
    int discardCalls = 0;
    int shownCalls = 0;
    std::optional<bool> editItems;
    QWidget owner;
};

// Records every paper it is given; fails with failWith when that is set.
class RecordingDestination : public PaperDestination
{
public:
    Status print(AppState & /*state*/, const Paper &drawn) override
    {
        if (!failWith.isEmpty())
            return Status::error(failWith);
        auto paper = std::make_shared<RecordingSurface>();
        const Status printed = printPapers(*paper, {drawn});
        papers.append(paper);
        return printed;
    }

    QList<std::shared_ptr<RecordingSurface>> papers;
    QString failWith;
};

class PapersTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        setPaperDestination(&destination);
    }

    void TearDown() override
    {
        setPaperDestination(nullptr);
        GuiTest::TearDown();
    }

    // Writes a test file with the questions and returns its path; nothing is loaded.
    QString createTest(const QList<QuestionRecord> &questions, const testutil::TestOptions &options = {},
                       const QString &name = QStringLiteral("papers.qdb"))
    {
        const QString path = tempPath(name);
        AppState made;
        const Status created = testutil::CreateTest(made, path, questions, options);
        EXPECT_TRUE(created) << created.message().toStdString();
        return path;
    }

    // Loads the test at path as if it had been opened with the given access.
    void load(const QString &path, qint32 access)
    {
        const Status loaded = loadTest(appState(), path);
        ASSERT_TRUE(loaded) << loaded.message().toStdString();
        appState().lngStatus |= access;
    }

    FrmPrintTest *printDialog() { return main.owner.findChild<FrmPrintTest *>(QStringLiteral("frmPrintTest")); }

    // Acts on the print dialog as soon as it is shown modally. A dialog that
    // steps leave open is cancelled afterwards, and dialogLeftOpen says so.
    void onPrintDialog(std::function<void(FrmPrintTest &)> steps)
    {
        dialogSeen = false;
        dialogLeftOpen = false;
        QTimer::singleShot(0, &main.owner, [this, steps] {
            auto *dialog = qobject_cast<FrmPrintTest *>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                ADD_FAILURE() << "the print dialog is not shown";
                return;
            }
            dialogSeen = true;
            steps(*dialog);
            if (dialog->isVisible()) {
                dialogLeftOpen = true;
                dialog->btnCancel->click();
            }
        });
    }

    // The serial number printed on a paper ("" when none).
    static QString SerialOf(const RecordingSurface &paper)
    {
        for (const QString &text : paper.texts()) {
            if (text.startsWith(QStringLiteral("Serial #: ")))
                return text.mid(10);
        }
        return {};
    }

    FakeMainWindow main;
    RecordingDestination destination;
    bool dialogSeen = false;
    bool dialogLeftOpen = false;
};

} // namespace velmora::test
