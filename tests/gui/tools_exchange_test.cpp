#include "access/passwords.h"
#include "editor/gui/frmexportques.h"
#include "editor/gui/frmimportques.h"
#include "tests/gui/tools_fixture.h"
#include "tests/support/faultyfileaccess.h"
#include "tests/support/testutil.h"
#include "widgets/workprogress.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

using namespace velmora;
using namespace velmora::test;

namespace {

// A question-bank export as found in the wild: a category entry, HTML text
// with entities and CDATA, non-ASCII letters, and an essay that a test of
// this program cannot hold.
const QByteArray kMoodleCells = R"(<?xml version="1.0" encoding="UTF-8"?>
<quiz>
  <question type="category">
    <category><text>$course$/Biologie/Zelle</text></category>
  </question>
  <question type="multichoice">
    <name><text>Zellatmung</text></name>
    <questiontext format="html"><text><![CDATA[<p>Welches Organell liefert <b>ATP</b>?</p>]]></text></questiontext>
    <single>true</single>
    <answer fraction="100" format="html"><text>Mitochondrium</text></answer>
    <answer fraction="0" format="html"><text>Zellkern</text></answer>
    <answer fraction="0" format="html"><text>Ribosom</text></answer>
    <answer fraction="0" format="html"><text>Golgi-Apparat</text></answer>
  </question>
  <question type="essay">
    <name><text>Aufsatz</text></name>
    <questiontext format="html"><text>&lt;p&gt;Beschreibe die Zelle.&lt;/p&gt;</text></questiontext>
  </question>
  <question type="truefalse">
    <name><text>Siedepunkt</text></name>
    <questiontext format="html"><text>Wasser siedet auf Meeresh&#246;he bei 100&amp;nbsp;&#176;C.</text></questiontext>
    <answer fraction="100"><text>true</text></answer>
    <answer fraction="0"><text>false</text></answer>
  </question>
</quiz>
)";

const QByteArray kAikenPlanets = "Which planet is closest to the sun?\n"
                                 "A. Mercury\nB. Venus\nC. Earth\nD. Mars\nANSWER: A\n\n"
                                 "Wie viele Kontinente gibt es?\n"
                                 "A) f\xc3\xbcnf\nB) sechs\nC) sieben\nD) acht\nANSWER: C\n";

const QByteArray kGiftMixed = "::Q1:: Two and two make four. {T}\n\n"
                              "::Q2:: Name the largest planet. {=Jupiter}\n\n"
                              "::Q3:: Which is a mammal? {=whale ~shark ~trout ~eel}\n";

class ExchangeTest : public ToolsTest
{
protected:
    // A test with a few questions of its own; returns its path.
    QString makeTest(const QString &name, int questions = 3)
    {
        const QString path = tempPath(name);
        AppState made;
        EXPECT_TRUE(testutil::CreateTest(made, path, testutil::MixedQuestions(questions), options));
        return path;
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = tempPath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Runs Import Questions from the menu on test with the Administrator
    // password; steps drive the import window, which is closed after.
    void importInto(const QString &test, const std::function<void(FrmImportQues &)> &steps)
    {
        chooseTest(test, {options.adminPassword});
        whenModal([steps](QWidget *modal) {
            auto *window = qobject_cast<FrmImportQues *>(modal);
            if (window == nullptr) {
                ADD_FAILURE() << "the import window is not shown";
                modal->close();
                return;
            }
            steps(*window);
            window->btnClose->click();
        });
        main->mnuImportQues->trigger();
    }

    static QStringList listed(const QListWidget *list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }

    testutil::TestOptions options;
};

// The window's import and velmora-cli import of the same file into copies
// of the same test leave the copies byte for byte the same; when some
// questions do not fit, "Yes" imports the others as --skip-unfit does and
// lists what was left out, "No" leaves the test as it was.
struct ImportCase
{
    const char *name;
    const char *fileName;
    QByteArray contents;
    int format;             // index in the format box; 0: by the file name
    Dialogs::Answer answer; // to the question about questions that do not fit
    bool asked;
    QStringList cliExtra;
    int imported;
};

class ImportAgreementTest : public ExchangeTest, public ::testing::WithParamInterface<ImportCase>
{
};

TEST_P(ImportAgreementTest, SameFileBytesAsTheCommandLine)
{
    const ImportCase &c = GetParam();
    const QString test = makeTest(QStringLiteral("window.qdb"));
    const QString cliTest = tempPath(QStringLiteral("cli.qdb"));
    ASSERT_TRUE(QFile::copy(test, cliTest));
    const QByteArray before = fileBytes(test);
    const QString source = writeFile(QString::fromLatin1(c.fileName), c.contents);

    if (c.asked)
        Dialogs::setNextAnswer(c.answer);
    QStringList leftOut;
    QString result;
    importInto(test, [&](FrmImportQues &w) {
        w.cboFormat->setCurrentIndex(c.format);
        Dialogs::setNextFileName(source);
        w.btnBrowse->click();
        w.btnImport->click();
        leftOut = listed(w.lstLeftOut);
        result = w.lblResult->text();
    });
    const int count = appState().recHeader.nQuesCount;
    main->CloseTest();
    EXPECT_EQ(count, 3 + c.imported) << result.toStdString();
    EXPECT_EQ(Dialogs::pendingAnswers(), 0);
    EXPECT_EQ(shownTexts(Dialogs::Kind::Message).size(), c.asked ? 1 : 0)
        << Dialogs::shownTexts().join(QStringLiteral(" | ")).toStdString();

    if (c.imported == 0) {
        EXPECT_EQ(fileBytes(test), before);
        EXPECT_EQ(result, QStringLiteral("No question was imported."));
        return;
    }
    const CliRun run =
        runCli(QStringList{QStringLiteral("import"), cliTest, source} + c.cliExtra, options.adminPassword);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(result.startsWith(QStringLiteral("Imported %1 questions").arg(c.imported))) << result.toStdString();
    EXPECT_EQ(fileBytes(test), fileBytes(cliTest));
    for (const QString &line : leftOut) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("line "))) << line.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(line)) << line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportAgreementTest,
    ::testing::Values(ImportCase{"MoodleSkippingTheEssay",
                                 "cells.xml",
                                 kMoodleCells,
                                 0,
                                 Dialogs::Answer::Yes,
                                 true,
                                 {QStringLiteral("--skip-unfit")},
                                 2},
                      ImportCase{"MoodleAllOrNothing", "cells.xml", kMoodleCells, 0, Dialogs::Answer::No, true, {}, 0},
                      ImportCase{"AikenChosenByName",
                                 "planets.txt",
                                 kAikenPlanets,
                                 3,
                                 Dialogs::Answer::Ok,
                                 false,
                                 {QStringLiteral("--format"), QStringLiteral("aiken")},
                                 2},
                      ImportCase{"GiftWriteInRefused",
                                 "mixed.gift",
                                 kGiftMixed,
                                 0,
                                 Dialogs::Answer::Yes,
                                 true,
                                 {QStringLiteral("--skip-unfit")},
                                 2}),
    [](const auto &info) { return std::string(info.param.name); });

// A file that cannot be read as a whole imports nothing and says why.
TEST_F(ExchangeTest, MalformedFileImportsNothing)
{
    const QString test = makeTest(QStringLiteral("malformed.qdb"));
    const QByteArray before = fileBytes(test);
    QByteArray broken = kMoodleCells;
    broken.replace("</quiz>", "");
    const QString source = writeFile(QStringLiteral("broken.xml"), broken);
    importInto(test, [&](FrmImportQues &w) {
        w.txtFile->setText(source);
        w.btnImport->click();
        EXPECT_EQ(w.lblResult->text(), QStringLiteral("No question was imported."));
        EXPECT_GT(w.lstLeftOut->count(), 0);
    });
    main->CloseTest();
    const QStringList messages = shownTexts(Dialogs::Kind::Message);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().endsWith(QStringLiteral("No question was imported.")));
    EXPECT_EQ(fileBytes(test), before);
}

// Cancelling a long import leaves the test file as it was.
TEST_F(ExchangeTest, CancelledImportLeavesTheTestAsItWas)
{
    const QString test = makeTest(QStringLiteral("long.qdb"));
    QByteArray many;
    for (int n = 1; n <= 600; ++n)
        many += QStringLiteral("Question %1 of many? {=right %1 ~wrong a ~wrong b ~wrong c}\n\n").arg(n).toUtf8();
    const QString source = writeFile(QStringLiteral("many.gift"), many);
    const QByteArray before = fileBytes(test);
    int reached = 0;
    importInto(test, [&](FrmImportQues &w) {
        QObject::connect(w.workProgress->prgWork, &QProgressBar::valueChanged, &w, [&w, &reached](int value) {
            reached = value;
            if (value >= 50)
                w.workProgress->btnCancelWork->click();
        });
        w.txtFile->setText(source);
        w.btnImport->click();
        EXPECT_TRUE(w.lblResult->text().startsWith(QStringLiteral("Cancelled"))) << w.lblResult->text().toStdString();
    });
    EXPECT_GE(reached, 50);
    EXPECT_LT(reached, 600);
    EXPECT_EQ(appState().recHeader.nQuesCount, 3);
    main->CloseTest();
    EXPECT_EQ(fileBytes(test), before);
}

// Export in each format writes the bytes velmora-cli export writes; Aiken,
// which holds multiple choice only, names the others and leaves them out once
// the user agrees, as --skip-unfit does.
struct ExportCase
{
    const char *name;
    int format; // index in the format box
    const char *fileName;
    QStringList cliExtra;
    bool asked;
};

class ExportAgreementTest : public ExchangeTest, public ::testing::WithParamInterface<ExportCase>
{
};

TEST_P(ExportAgreementTest, SameBytesAsTheCommandLine)
{
    const ExportCase &c = GetParam();
    const QString test = makeTest(QStringLiteral("export.qdb"), 6);
    const QString written = tempPath(QString::fromLatin1(c.fileName));
    chooseTest(test, {options.adminPassword});
    if (c.asked)
        Dialogs::setNextAnswer(Dialogs::Answer::Yes);
    whenModal([&](QWidget *modal) {
        auto *window = qobject_cast<FrmExportQues *>(modal);
        ASSERT_NE(window, nullptr);
        window->cboFormat->setCurrentIndex(c.format);
        Dialogs::setNextFileName(written);
        window->btnExport->click();
        EXPECT_FALSE(window->isVisible());
    });
    main->mnuExportQues->trigger();
    EXPECT_EQ(Dialogs::pendingAnswers(), 0);
    const QStringList messages = shownTexts(Dialogs::Kind::Message);
    ASSERT_EQ(messages.size(), c.asked ? 2 : 1);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("were exported")));

    const QString cliWritten = tempPath(QStringLiteral("cli-") + QString::fromLatin1(c.fileName));
    const CliRun run =
        runCli(QStringList{QStringLiteral("export"), test, QStringLiteral("-o"), cliWritten} + c.cliExtra,
               options.adminPassword);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(fileBytes(written).isEmpty());
    EXPECT_EQ(fileBytes(written), fileBytes(cliWritten));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportAgreementTest,
    ::testing::Values(ExportCase{"Gift", 0, "out.gift", {}, false}, ExportCase{"MoodleXml", 1, "out.xml", {}, false},
                      ExportCase{"Aiken",
                                 2,
                                 "out.txt",
                                 {QStringLiteral("--format"), QStringLiteral("aiken"), QStringLiteral("--skip-unfit")},
                                 true}),
    [](const auto &info) { return std::string(info.param.name); });

// The result line gives runs of numbers as ranges, so that it stays short.
TEST_F(ExchangeTest, ResultLineGivesNumberRanges)
{
    const QString test = makeTest(QStringLiteral("ranges.qdb"));
    QByteArray many;
    for (int n = 1; n <= 300; ++n)
        many += QStringLiteral("Statement %1 {T}\n\n").arg(n).toUtf8();
    const QString source = writeFile(QStringLiteral("ranges.gift"), many);
    QString result;
    importInto(test, [&](FrmImportQues &w) {
        w.txtFile->setText(source);
        w.btnImport->click();
        result = w.lblResult->text();
    });
    main->CloseTest();
    EXPECT_EQ(result, QStringLiteral("Imported 300 questions as numbers 4\u2013303."));
}

// An export in which no question fits the format writes no file and says so.
TEST_F(ExchangeTest, ExportWithNothingThatFitsWritesNoFile)
{
    const QString test = tempPath(QStringLiteral("writein.qdb"));
    testutil::TestOptions writeIn = options;
    writeIn.testType = TYPE_WRITEIN;
    AppState made;
    ASSERT_TRUE(testutil::CreateTest(made, test, testutil::WriteInQuestions(2), writeIn));
    const QString written = tempPath(QStringLiteral("none.txt"));
    chooseTest(test, {options.adminPassword});
    whenModal([&](QWidget *modal) {
        auto *window = qobject_cast<FrmExportQues *>(modal);
        ASSERT_NE(window, nullptr);
        window->cboFormat->setCurrentIndex(2);
        Dialogs::setNextFileName(written);
        window->btnExport->click();
        window->btnCancel->click();
    });
    main->mnuExportQues->trigger();
    main->CloseTest();
    const QStringList messages = shownTexts(Dialogs::Kind::Message);
    ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Question 1 left out: ")));
    EXPECT_TRUE(messages.first().endsWith(
        QStringLiteral("No question of the test can be written as Aiken; no file was written.")));
    EXPECT_FALSE(QFile::exists(written));
}

// A test loaded read-only cannot take imported questions.
TEST_F(ExchangeTest, ReadOnlyTestIsRefusedForImport)
{
    const QString test = makeTest(QStringLiteral("readonly.qdb"));
    FaultyFileAccess files;
    files.setReadOnly(true);
    appState().files = &files;
    chooseTest(test, {});
    main->mnuImportQues->trigger();
    EXPECT_EQ(shownTexts(Dialogs::Kind::Password), QStringList{});
    const QStringList messages = shownTexts(Dialogs::Kind::Message);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("is read-only"))) << messages.first().toStdString();
    EXPECT_FALSE(appState().hasStatus(STAT_LOADED));
    appState().files = nullptr;
}

} // namespace
