#pragma once

// Timing and spreads shared by the benchmark programs: every figure is printed as the min, median
// and max of its runs, and a ratio is taken run by run, so that a slow moment of the machine falls
// on both sides of one ratio.

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace quillet::bench {

inline double timeMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

inline Spread spreadOf(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

inline std::vector<double> runRatios(const std::vector<double>& ours, const std::vector<double>& floor) {
    std::vector<double> r;
    for (size_t i = 0; i < ours.size() && i < floor.size(); ++i) r.push_back(ours[i] / floor[i]);
    return r;
}

// "  <name>   min   median   max <unit>", the name in a column `width` wide.
inline void printSpread(const char* name, const std::vector<double>& values, const char* unit, int width = 50) {
    const Spread s = spreadOf(values);
    std::printf("  %-*s %8.2f %8.2f %8.2f %s\n", width, name, s.min, s.median, s.max, unit);
}

}  // namespace quillet::bench
