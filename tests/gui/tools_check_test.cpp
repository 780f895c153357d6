#include "access/passwords.h"
#include "database/gui/frmcheckfile.h"
#include "tests/gui/tools_fixture.h"
#include "tests/support/testutil.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace velmora;
using namespace velmora::test;

namespace {

QString testData(const QString &name)
{
    return QDir(QStringLiteral(VELMORA_TEST_DATA)).filePath(name);
}

QString fuzzCorpus(const QString &name)
{
    return QDir(QStringLiteral(VELMORA_TEST_DATA "/../fuzz/corpus/check")).filePath(name);
}

// Check Test File lists exactly the lines velmora-cli check prints for the
// same file, without asking for a password and without loading the test.
struct CheckCase
{
    const char *name;
    QString path;
};

class CheckFileTest : public ToolsTest, public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(CheckFileTest, ListsWhatTheCommandLinePrints)
{
    const QString path = GetParam().path;
    QStringList findings;
    QString shownFile;
    Dialogs::setNextFileName(path);
    whenModal([&](QWidget *modal) {
        auto *window = qobject_cast<FrmCheckFile *>(modal);
        ASSERT_NE(window, nullptr);
        shownFile = window->lblFile->text();
        for (int i = 0; i < window->lstFindings->count(); ++i)
            findings << window->lstFindings->item(i)->text();
        window->btnClose->click();
    });
    main->mnuCheckFile->trigger();

    const CliRun run = runCli({QStringLiteral("check"), path});
    EXPECT_EQ(findings, QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    EXPECT_EQ(shownFile, QDir::toNativeSeparators(path));
    EXPECT_EQ(shownTexts(Dialogs::Kind::Password), QStringList{});
    EXPECT_EQ(shownTexts(Dialogs::Kind::Message), QStringList{});
    EXPECT_FALSE(appState().hasStatus(STAT_LOADED));
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckFileTest,
                         ::testing::Values(CheckCase{"Sound", testData(QStringLiteral("app_sample.qdb"))},
                                           CheckCase{"Truncated", testData(QStringLiteral("app_damaged.qdb"))},
                                           CheckCase{"NotATest", testData(QStringLiteral("app_notqdb.qdb"))},
                                           CheckCase{"Overlapping", fuzzCorpus(QStringLiteral("overlap.qdb"))},
                                           CheckCase{"BadLengths", fuzzCorpus(QStringLiteral("badlen.qdb"))}),
                         [](const auto &info) { return std::string(info.param.name); });

// A file that cannot be read is told in a message; no window opens.
TEST_F(ToolsTest, UnreadableFileIsTold)
{
    Dialogs::setNextFileName(tempPath(QStringLiteral("missing.qdb")));
    main->mnuCheckFile->trigger();
    const QStringList messages = shownTexts(Dialogs::Kind::Message);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("missing.qdb"))) << messages.first().toStdString();
    EXPECT_EQ(Dialogs::shown().last().icon, Dialogs::Icon::Critical);
}

// Each item asks for the password its command-line command needs, with the
// program's prompt, and a wrong one is refused before any window opens.
struct AccessCase
{
    const char *name;
    QAction *FrmMain::*item;
    QString refusal;
    QString passwordThatFails; // the other level's password, where it is not enough
};

class WrongPasswordTest : public ToolsTest, public ::testing::WithParamInterface<AccessCase>
{
};

TEST_P(WrongPasswordTest, IsRefused)
{
    const AccessCase &c = GetParam();
    const testutil::TestOptions options;
    const QString test = tempPath(QStringLiteral("access.qdb"));
    {
        AppState made;
        ASSERT_TRUE(testutil::CreateTest(made, test, testutil::MixedQuestions(4), options));
    }
    const QByteArray before = fileBytes(test);
    chooseTest(test, {c.passwordThatFails, QStringLiteral("wrong"), QStringLiteral("still wrong")});
    ((*main).*(c.item))->trigger();
    EXPECT_EQ(shownTexts(Dialogs::Kind::Password).size(), 3);
    EXPECT_EQ(shownTexts(Dialogs::Kind::Message), QStringList{c.refusal});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(appState().hasStatus(STAT_LOADED));
    EXPECT_EQ(fileBytes(test), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrongPasswordTest,
    ::testing::Values(AccessCase{"PrintClassSet", &FrmMain::mnuPrintClassSet, kAccessRefused, QStringLiteral("nope")},
                      AccessCase{"GradeTyped", &FrmMain::mnuGradeTyped, kAccessRefused, QStringLiteral("nope")},
                      AccessCase{"ImportProctor", &FrmMain::mnuImportQues, kAdminRefused, QStringLiteral("proctor")},
                      AccessCase{"ExportProctor", &FrmMain::mnuExportQues, kAdminRefused, QStringLiteral("proctor")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
