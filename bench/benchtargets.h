#pragma once

#include <string>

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

} // namespace velmora::bench
