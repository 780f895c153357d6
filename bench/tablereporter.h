#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace velmora::bench {

// Google Benchmark's console output, followed by a table of every benchmark's
// median (the single run when there are no repetitions) against its target,
// with a verdict per row. Peak memory, where a benchmark counts it
// (counter "peak_MB"), gets a row of its own, and so does every counter with a
// figure target (FindFigureTargets).
class TableReporter : public benchmark::ConsoleReporter
{
public:
    TableReporter();

    void ReportRuns(const std::vector<Run> &reports) override;
    void Finalize() override;

    // Whether every figure with a target met it (and nothing failed).
    bool allMet() const { return m_allMet; }

private:
    struct Figures
    {
        double seconds = 0;
        double peakMegabytes = -1;
        std::map<std::string, double> counters;
        bool fromMedian = false;
        std::string error;
    };

    void printFigureRows(const std::string &name, const Figures &figures);
    void printRow(const std::string &what, const std::string &measured, const std::string &target,
                  const std::string &verdict);

    std::map<std::string, Figures> m_figures; // by benchmark function name
    std::vector<std::string> m_order;
    bool m_allMet = true;
};

} // namespace velmora::bench
