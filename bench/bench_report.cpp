// The report of a graded set: results of three scan runs joined, the
// statistics worked out and the report written as a PDF.

#include "bench/benchenv.h"
#include "sheets/gradingoutput.h"
#include "sheets/render/reportpdf.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace velmora::bench {

namespace {

constexpr int kQuestions = 40;

// A class whose students answer as students do: the abler a student and the
// easier a question, the likelier the right answer; a wrong answer is one of
// the three others.
ScanResults gradedRun(int run, int sheets)
{
    QRandomGenerator random(quint32(1000 + run));
    ScanResults results;
    results.testName = QStringLiteral("Physics 3B");
    for (int s = 0; s < sheets; ++s) {
        GradedSheet sheet;
        sheet.source = QStringLiteral("room%1.pdf").arg(run + 1);
        sheet.sourcePage = s + 1;
        sheet.serial = QStringLiteral("%1-%2").arg(run * sheets + s + 1).arg(kQuestions);
        sheet.student = QStringLiteral("%1").arg(20260000 + run * sheets + s);
        sheet.outOf = kQuestions;
        const double ability = random.generateDouble();
        for (int q = 0; q < kQuestions; ++q) {
            SheetAnswer answer;
            answer.position = q + 1;
            answer.number = qint16(q * 7 % 97 + 1);
            answer.status = MarkStatus::Ok;
            const double easiness = 0.2 + 0.7 * double((q * 37) % kQuestions) / kQuestions;
            answer.right = random.generateDouble() < 0.5 * (ability + easiness);
            answer.choice = answer.right ? 1 : 2 + int(random.bounded(3));
            answer.correct = QStringLiteral("B");
            answer.marked = answer.right ? QStringLiteral("B") : QStringLiteral("D");
            sheet.score += answer.right ? 1 : 0;
            sheet.answers << answer;
        }
        results.sheets << sheet;
    }
    return results;
}

void BM_Report300(benchmark::State &state)
{
    QList<ResultsFile> files;
    for (int run = 0; run < 3; ++run)
        files.append({QStringLiteral("room%1.json").arg(run + 1), resultsJson(gradedRun(run, 100))});
    qint64 bytes = 0;
    for (auto _ : state) {
        GradeReport report;
        if (Status merged = mergeResults(files, report); !merged) {
            SkipWithError(state, merged.message());
            break;
        }
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        if (Status written = writeGradeReportPdf(report, pdf); !written) {
            SkipWithError(state, written.message());
            break;
        }
        bytes = pdf.size();
        state.counters["sheets"] = double(report.sheets.size());
    }
    state.counters["pdf_kB"] = double(bytes) / 1024;
}
BENCHMARK(BM_Report300)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

} // namespace velmora::bench
