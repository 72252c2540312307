#pragma once

#include <cstddef>
#include <functional>

namespace quillet {

// Runs work(i, t) for every i < count on up to `threads` threads: the calling one (t = 0) and
// threads of its own (t from 1), each taking the next i as it is free; `t` names the thread, so
// that work can keep something of its own per thread. The first exception stops what has not
// begun and is rethrown once every thread has ended.
void runSideBySide(std::size_t count, int threads, const std::function<void(std::size_t, int)>& work);

}  // namespace quillet
