#pragma once

// The longest UI-thread stall while the benchmarks drive the event loop.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <ctime>
#include <functional>

namespace quillet::bench {

// The UI thread's own CPU time, in milliseconds: a turn's share of it is its work, whatever the
// machine's load took from the wall clock.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Drives the event loop until `done`; gives the longest single turn of it (the UI-thread stall)
// by the wall clock and, in `cpu`, by the thread's CPU time.
inline double spinUntil(const std::function<bool()>& done, double* cpu = nullptr) {
    double longest = 0;
    while (!done()) {
        QElapsedTimer turn;
        turn.start();
        const double cpuStart = threadCpuMs();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
        if (cpu) *cpu = std::max(*cpu, threadCpuMs() - cpuStart);
    }
    return longest;
}

}  // namespace quillet::bench
