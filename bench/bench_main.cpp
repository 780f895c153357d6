// The benchmarks of velmora-bench. Every benchmark uses the fixture files
// made at start in a temporary folder (bench/fixtures.h) and prints, after
// Google Benchmark's own output, a table of medians against their targets.
// Exit status 0 when every target was met, 1 otherwise.

#include "bench/benchenv.h"
#include "bench/tablereporter.h"
#include "widgets/fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;

    // Measuring text needs fonts and so a GUI application, but never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    velmora::installFonts();

    QTemporaryDir folder;
    if (!folder.isValid()) {
        QTextStream(stderr) << "Cannot create a temporary folder: " << folder.errorString() << '\n';
        return 2;
    }
    QElapsedTimer made;
    made.start();
    velmora::bench::FixtureSet fixtures;
    if (velmora::Status s = velmora::bench::CreateFixtureSet(folder.path(), fixtures); !s) {
        QTextStream(stderr) << s.message() << '\n';
        return 2;
    }
    velmora::bench::SetFixtures(fixtures, folder.path());
    QTextStream(stdout) << "Fixtures made in " << made.elapsed() << " ms\n";

    velmora::bench::TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.allMet() ? 0 : 1;
}
