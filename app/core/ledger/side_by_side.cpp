/*
 * Shares the indexes below count between the calling thread and helper threads through one atomic
 * counter. The first exception is kept and rethrown only after every helper has joined.
 */
#include "app/core/ledger/side_by_side.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace quillet {

void runSideBySide(std::size_t count, int threads, const std::function<void(std::size_t, int)>& work) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex faultLock;
    std::exception_ptr fault;
    const auto run = [&](int t) {
        // next++ gives each index to exactly one thread. Once stop is set, no thread starts a new
        // index.
        for (std::size_t i; !stop && (i = next++) < count;) {
            try {
                work(i, t);
            } catch (...) {
                stop = true;
                std::lock_guard lock(faultLock);
                if (!fault) fault = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    try {
        // Example: with threads = 4 and count = 2 the bound is 2, so one helper starts. A threads
        // value below 1 counts as 1, which means no helpers.
        for (std::size_t t = 1; t < std::min<std::size_t>(std::size_t(std::max(threads, 1)), count); ++t) helpers.emplace_back(run, int(t));
    } catch (...) {
        // No more threads to be had: the work goes on those that started.
    }
    run(0);
    for (std::thread& t : helpers) t.join();
    if (fault) std::rethrow_exception(fault);
}

}  // namespace quillet
