#include "bench/tablereporter.h"

#include "bench/benchtargets.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace velmora::bench {

namespace {

constexpr int kWhatWidth = 58;

std::string Format(const char *format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Milliseconds with three significant digits or so.
std::string Duration(double seconds)
{
    const double ms = seconds * 1e3;
    if (ms < 10)
        return Format("%.2f ms", ms);
    if (ms < 100)
        return Format("%.1f ms", ms);
    return Format("%.0f ms", ms);
}

std::string Megabytes(double megabytes)
{
    return Format("%.1f MB", megabytes);
}

} // namespace

TableReporter::TableReporter()
    : benchmark::ConsoleReporter(OO_Tabular)
{
}

void TableReporter::ReportRuns(const std::vector<Run> &reports)
{
    for (const Run &run : reports) {
        const bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !isMedian)
            continue;
        const std::string &name = run.run_name.function_name;
        if (std::find(m_order.begin(), m_order.end(), name) == m_order.end())
            m_order.push_back(name);
        Figures &figures = m_figures[name];
        if (figures.fromMedian && !isMedian)
            continue; // single repetitions arrive before their median
        if (run.error_occurred) {
            figures.error = run.error_message;
            continue;
        }
        figures.fromMedian = isMedian;
        figures.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        for (const auto &[counter, value] : run.counters)
            figures.counters[counter] = value.value;
        const auto peak = run.counters.find("peak_MB");
        if (peak != run.counters.end())
            figures.peakMegabytes = peak->second.value;
    }
    ConsoleReporter::ReportRuns(reports);
}

void TableReporter::printRow(const std::string &what, const std::string &measured, const std::string &target,
                             const std::string &verdict)
{
    std::string cell = what;
    cell.resize(std::max<std::size_t>(cell.size(), kWhatWidth), ' ');
    GetOutputStream() << cell << "  " << std::string(std::max<int>(0, 10 - int(measured.size())), ' ') << measured
                      << "  " << std::string(std::max<int>(0, 10 - int(target.size())), ' ') << target << "  "
                      << verdict << '\n';
}

void TableReporter::printFigureRows(const std::string &name, const Figures &figures)
{
    for (const FigureTarget *target : FindFigureTargets(name)) {
        const std::string bound = (target->atLeast ? ">= " : "<= ") + Format(target->format, target->bound);
        const auto found = figures.counters.find(target->counter);
        if (found == figures.counters.end()) {
            printRow(target->what, "-", bound, "FAILED: not counted");
            m_allMet = false;
            continue;
        }
        const double value = found->second;
        const bool met = target->atLeast ? value >= target->bound : value <= target->bound;
        m_allMet = m_allMet && met;
        printRow(target->what, Format(target->format, value), bound, met ? "met" : "MISSED");
    }
}

void TableReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::ostream &out = GetOutputStream();
    out << '\n';
    printRow("Benchmark (median)", "measured", "target", "verdict");
    printRow(std::string(kWhatWidth, '-'), "----------", "----------", "-------");
    for (const std::string &name : m_order) {
        const Figures &figures = m_figures[name];
        const Target *target = FindTarget(name);
        const std::string what = target != nullptr ? target->what : name;
        if (!figures.error.empty()) {
            printRow(what, "-", target != nullptr ? Duration(target->seconds) : "-", "FAILED: " + figures.error);
            m_allMet = false;
            continue;
        }
        if (target == nullptr) {
            printRow(what, Duration(figures.seconds), "-", "");
        } else {
            const bool met = figures.seconds < target->seconds;
            m_allMet = m_allMet && met;
            printRow(what, Duration(figures.seconds), Duration(target->seconds), met ? "met" : "MISSED");
        }
        printFigureRows(name, figures);
        if (figures.peakMegabytes < 0)
            continue;
        const std::string memoryWhat = "  peak memory of the process";
        if (target == nullptr || target->peakMegabytes <= 0) {
            printRow(memoryWhat, Megabytes(figures.peakMegabytes), "-", "");
        } else {
            const bool met = figures.peakMegabytes < target->peakMegabytes;
            m_allMet = m_allMet && met;
            printRow(memoryWhat, Megabytes(figures.peakMegabytes), Megabytes(target->peakMegabytes),
                     met ? "met" : "MISSED");
        }
    }
    out.flush();
}

} // namespace velmora::bench
