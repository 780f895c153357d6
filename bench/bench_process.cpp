// Whole processes: the command-line tool's class set, answer key and scan
// grading, and the program's start-up up to the main window. Each run is timed from just
// before the process starts until it has been reaped.

#include "bench/benchenv.h"
#include "bench/childprocess.h"
#include "bench/scanfixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <benchmark/benchmark.h>

namespace velmora::bench {

namespace {

void RunProcess(benchmark::State &state, const QString &program, const QStringList &arguments, const QByteArray &input,
                const EnvironmentChanges &changes = {})
{
    qint64 peakKb = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        const ChildRun run = RunChild(program, arguments, input, changes);
        if (!run.started || run.exitCode != 0) {
            const QString why = run.started ? QStringLiteral("exit %1: %2").arg(run.exitCode).arg(run.errorOutput)
                                            : QStringLiteral("%1 could not be started").arg(program);
            SkipWithError(state, why.trimmed());
            break;
        }
        state.SetIterationTime(run.wallSeconds);
        peakKb = std::max(peakKb, run.peakMemoryKb);
        cpuSeconds += run.cpuSeconds;
    }
    if (peakKb > 0)
        state.counters["peak_MB"] = double(peakKb) / 1024;
    // Processor time a run, which other work on the machine disturbs less
    // than wall time.
    if (cpuSeconds > 0 && state.iterations() > 0)
        state.counters["cpu_ms"] = cpuSeconds * 1000 / double(state.iterations());
}

QByteArray PasswordLine(const QString &password)
{
    return password.toUtf8() + '\n';
}

// A class set: 30 papers of 40 questions with fresh serial numbers in one PDF.
void BM_CliClassSet(benchmark::State &state)
{
    const QString test = FixtureCopy(Fixtures().mixed40, QStringLiteral("classset.qdb"));
    RunProcess(state, QStringLiteral(VELMORA_CLI),
               {QStringLiteral("paper"), test, QStringLiteral("--count"), QStringLiteral("40"),
                QStringLiteral("--copies"), QStringLiteral("30"), QStringLiteral("-o"),
                ScratchPath(QStringLiteral("classset.pdf")), QStringLiteral("--password-stdin")},
               PasswordLine(kAdminPassword));
}
BENCHMARK(BM_CliClassSet)->Unit(benchmark::kMillisecond)->UseManualTime();

// The answer key of a 999-question write-in paper, as text on standard output.
void BM_CliKey999(benchmark::State &state)
{
    RunProcess(
        state, QStringLiteral(VELMORA_CLI),
        {QStringLiteral("key"), Fixtures().writeIn1000, QStringLiteral("238-999"), QStringLiteral("--password-stdin")},
        PasswordLine(kProctorPassword));
}
BENCHMARK(BM_CliKey999)->Unit(benchmark::kMillisecond)->UseManualTime();

// Grading a class set from its scans: 30 sheets of 40 questions in one
// 200-dpi PDF, read on every core, with nothing left to review (exit 0).
void BM_CliScan30(benchmark::State &state)
{
    const ScanFixtureSet &scans = ScanFixtures();
    if (!scans.error.isEmpty()) {
        SkipWithError(state, scans.error);
        return;
    }
    RunProcess(state, QStringLiteral(VELMORA_CLI),
               {QStringLiteral("scan"), scans.classSet.test, scans.classSet.pdf, QStringLiteral("--password-stdin")},
               PasswordLine(kProctorPassword));
}
BENCHMARK(BM_CliScan30)->Unit(benchmark::kMillisecond)->UseManualTime();

// The program's start-up through the probe (bench/startup_probe.cpp), off
// screen, under a single-copy name of its own.
void BM_Startup(benchmark::State &state)
{
    const QByteArray instance = "velmora-bench-" + QByteArray::number(QCoreApplication::applicationPid());
    RunProcess(state, QStringLiteral(VELMORA_STARTUP_PROBE), {}, {},
               {{"QT_QPA_PLATFORM", "offscreen"}, {"VELMORA_INSTANCE_NAME", instance}});
    // The probe leaves at once when its main window has painted: its lock
    // file and server name stay behind.
    QFile::remove(QDir(QDir::tempPath()).filePath(QString::fromLatin1(instance) + QStringLiteral(".lock")));
    QLocalServer::removeServer(QString::fromLatin1(instance));
}
BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

} // namespace velmora::bench
