#pragma once
// Timing and memory figures shared by the benchmarks.

#include <sys/resource.h>

#include <algorithm>
#include <vector>
#include <QElapsedTimer>

namespace frota::bench {

inline double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The process's peak resident memory so far.
inline double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Repeated timings of one measurement.
struct Stats {
    std::vector<double> ms;
    double median() const
    {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double best() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
};

} // namespace frota::bench
