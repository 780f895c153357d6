#pragma once

#include <string>
#include <vector>

namespace velmora::bench {

// What a benchmark measures and the figure it must stay under.
struct Target
{
    const char *benchmark; // function name of the benchmark
    const char *what;      // for the table
    double seconds;        // median wall time must stay under this
    double peakMegabytes;  // peak memory of the process must stay under this; 0: reported only
};

// The target of a benchmark; nullptr for one without.
const Target *FindTarget(const std::string &benchmark);

// A figure other than time that a benchmark counts (a Google Benchmark
// counter), with the bound it must reach.
struct FigureTarget
{
    const char *benchmark;
    const char *counter;
    const char *what;   // for the table
    const char *format; // printf format of the figure, e.g. "%.2f %%"
    double bound;
    bool atLeast; // the figure must be at least bound; otherwise at most
};

// The figure targets of a benchmark, in table order.
std::vector<const FigureTarget *> FindFigureTargets(const std::string &benchmark);

} // namespace velmora::bench
