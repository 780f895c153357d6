// The scan layer as a module: the program and the command-line tool do not
// link OpenCV, ZXing or Poppler, and load the module velmora_scan beside
// them (the build tree) or in their installed library folder only when a
// sheet is drawn or a scan read. Without the module those commands fail with
// a message, and the rest of the tool works as ever.

#include "tests/support/scangenerator.h"
#include "tests/support/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velmora {
namespace {

// The libraries only the scan layer needs, as ELF NEEDED entries name them.
const QRegularExpression kScanLibrary(QStringLiteral("^lib(opencv_|ZXing|poppler)"));

bool isElf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("\x7f" "ELF", 4);
}

// The libraries an ELF file names as needed, from readelf or objdump; empty
// when neither tool is there (tool is then empty too).
QStringList neededLibraries(const QString &path, QString &tool)
{
    struct Reader
    {
        const char *program;
        QStringList arguments;
        QRegularExpression line;
    };
    const Reader readers[] = {
        {"readelf", {QStringLiteral("-d")}, QRegularExpression(QStringLiteral("\\(NEEDED\\).*\\[([^\\]]+)\\]"))},
        {"objdump", {QStringLiteral("-p")}, QRegularExpression(QStringLiteral("^\\s*NEEDED\\s+(\\S+)"))},
    };
    for (const Reader &reader : readers) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(reader.program));
        if (found.isEmpty())
            continue;
        tool = found;
        QProcess process;
        process.start(found, reader.arguments + QStringList{path});
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return {};
        QStringList needed;
        for (const QString &line : QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            if (const QRegularExpressionMatch match = reader.line.match(line); match.hasMatch())
                needed.append(match.captured(1));
        }
        return needed;
    }
    tool.clear();
    return {};
}

TEST(ScanModule, OnlyTheModuleLinksTheScanLibraries)
{
    const QString module = QStringLiteral(VELMORA_SCAN_MODULE);
    if (!isElf(module))
        GTEST_SKIP() << "not an ELF build";
    QString tool;
    const QStringList moduleNeeds = neededLibraries(module, tool);
    if (tool.isEmpty())
        GTEST_SKIP() << "neither readelf nor objdump is installed";
    // The module names all three, which shows the list is read right.
    for (const char *library : {"libopencv_core", "libopencv_imgproc", "libZXing", "libpoppler-qt6"}) {
        EXPECT_FALSE(moduleNeeds.filter(QRegularExpression(QStringLiteral("^%1\\.").arg(library))).isEmpty())
            << library << " is not among " << qPrintable(moduleNeeds.join(QLatin1Char(' ')));
    }
    for (const QString &program : {QStringLiteral(VELMORA_CLI), QStringLiteral(VELMORA_PROGRAM)}) {
        SCOPED_TRACE(program.toStdString());
        const QStringList needs = neededLibraries(program, tool);
        EXPECT_FALSE(needs.filter(QStringLiteral("Qt6Core")).isEmpty())
            << qPrintable(needs.join(QLatin1Char(' ')));
        EXPECT_TRUE(needs.filter(kScanLibrary).isEmpty()) << qPrintable(needs.join(QLatin1Char(' ')));
    }
}

struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs program with the Proctor password on standard input; with glibc's
// loader the libraries it loads are listed in loaded.
ToolRun runTool(const QString &program, const QStringList &args, QString *loaded = nullptr)
{
    QTemporaryDir logs;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString log = logs.filePath(QStringLiteral("ld"));
    if (loaded != nullptr) {
        environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
        environment.insert(QStringLiteral("LD_DEBUG_OUTPUT"), log);
    }
    process.setProcessEnvironment(environment);
    process.start(program, args + QStringList{QStringLiteral("--password-stdin")});
    process.write("proctor\n");
    process.closeWriteChannel();
    ToolRun run;
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    if (loaded != nullptr) {
        loaded->clear();
        // One file per process: LD_DEBUG_OUTPUT.<pid>.
        for (const QFileInfo &file : QDir(logs.path()).entryInfoList(QDir::Files)) {
            QFile text(file.filePath());
            if (text.open(QIODevice::ReadOnly))
                *loaded += QString::fromLocal8Bit(text.readAll());
        }
    }
    return run;
}

// The command-line tool copied into a folder of its own, with the module
// beside it, in the installed library folder, or nowhere; each copy keys a
// paper, draws its sheet and reads a scan of it.
TEST(ScanModule, TheToolLoadsTheModuleForSheetsAndScansOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AppState state;
    const QString test = dir.filePath(QStringLiteral("quiz.qdb"));
    ASSERT_TRUE(testutil::CreateTest(state, test,
                                     {testutil::MultipleChoice(QStringLiteral("2+2?"), QStringLiteral("4"),
                                                               QStringLiteral("3"), QStringLiteral("5"),
                                                               QStringLiteral("22")),
                                      testutil::TrueFalse(QStringLiteral("The sky is blue."), true),
                                      testutil::MultipleChoice(QStringLiteral("3*3?"), QStringLiteral("9"),
                                                               QStringLiteral("6"), QStringLiteral("33"),
                                                               QStringLiteral("1"))}));
    test::ScanPlan plan;
    plan.papers = {{238, 3}};
    plan.distort = false;
    plan.turnedShare = 0;
    plan.pencilSheets = false;
    plan.checkShare = plan.erasureShare = plan.faintAloneShare = plan.doubleShare = 0;
    QList<test::GeneratedPage> pages;
    ASSERT_TRUE(test::generateScans(state, plan, pages));
    const QString scan = dir.filePath(QStringLiteral("scan.pdf"));
    ASSERT_TRUE(test::writeScanPdf(pages, scan));

    const QString moduleName = QFileInfo(QStringLiteral(VELMORA_SCAN_MODULE)).fileName();
    const struct
    {
        const char *name;
        const char *moduleFolder; // relative to the tool's folder; null: no module
    } layouts[] = {
        {"beside", "."},
        {"installed", VELMORA_SCAN_MODULE_DIR},
        {"absent", nullptr},
    };
#ifdef __GLIBC__
    const bool seesLoads = true;
#else
    const bool seesLoads = false;
#endif
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.name);
        const QString bin = dir.filePath(QStringLiteral("%1/bin").arg(QString::fromLatin1(layout.name)));
        ASSERT_TRUE(QDir().mkpath(bin));
        const QString tool = QDir(bin).filePath(QFileInfo(QStringLiteral(VELMORA_CLI)).fileName());
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_CLI), tool));
        if (layout.moduleFolder != nullptr) {
            const QString folder = QDir::cleanPath(bin + QLatin1Char('/') + QString::fromLatin1(layout.moduleFolder));
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SCAN_MODULE), QDir(folder).filePath(moduleName)));
        }

        QString loaded;
        const ToolRun key = runTool(tool, {QStringLiteral("key"), test, QStringLiteral("238-3")}, &loaded);
        EXPECT_EQ(key.exitCode, 0) << qPrintable(key.err);
        if (seesLoads) {
            EXPECT_TRUE(loaded.contains(QStringLiteral("libQt6Core"))) << "the loader's list was not read";
            EXPECT_FALSE(loaded.contains(QStringLiteral("velmora_scan")));
            EXPECT_FALSE(loaded.contains(QRegularExpression(QStringLiteral("lib(opencv_|ZXing|poppler)"))));
        }

        const QString sheets = QDir(bin).filePath(QStringLiteral("sheets.pdf"));
        const ToolRun drawn =
            runTool(tool, {QStringLiteral("sheets"), test, QStringLiteral("238-3"), QStringLiteral("-o"), sheets},
                    &loaded);
        const ToolRun scanned = runTool(tool, {QStringLiteral("scan"), test, scan, QStringLiteral("--json")});
        if (layout.moduleFolder == nullptr) {
            const QString message = QStringLiteral("Answer sheets and scans need the module velmora_scan, which could "
                                                   "not be loaded: ");
            EXPECT_EQ(drawn.exitCode, 1);
            EXPECT_TRUE(drawn.err.startsWith(message)) << qPrintable(drawn.err);
            EXPECT_FALSE(QFile::exists(sheets));
            EXPECT_EQ(scanned.exitCode, 1);
            EXPECT_TRUE(scanned.err.startsWith(message)) << qPrintable(scanned.err);
            EXPECT_TRUE(scanned.out.isEmpty());
            continue;
        }
        EXPECT_EQ(drawn.exitCode, 0) << qPrintable(drawn.err);
        EXPECT_GT(QFileInfo(sheets).size(), 0);
        if (seesLoads) {
            EXPECT_TRUE(loaded.contains(moduleName)) << "the module was not loaded";
            EXPECT_TRUE(loaded.contains(QStringLiteral("libopencv_core")));
        }
        EXPECT_EQ(scanned.exitCode, 0) << qPrintable(scanned.err);
        const QJsonArray graded =
            QJsonDocument::fromJson(scanned.out).object().value(QStringLiteral("sheets")).toArray();
        ASSERT_EQ(graded.size(), 1) << scanned.out.constData();
        EXPECT_EQ(graded.first().toObject().value(QStringLiteral("serial")).toString(), QStringLiteral("238-3"));
    }
}

} // namespace
} // namespace velmora
