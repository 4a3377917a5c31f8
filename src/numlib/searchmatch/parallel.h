#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace kelo::Sm {

// Runs job(0) to job(count - 1) on `threads` threads (0 for every core), the caller's among them. Between its own jobs
// the caller asks `proceed`; false abandons the jobs not yet begun, and is the result.
inline bool ForEachInParallel(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& job,
                              const std::function<bool()>& proceed)
{
    std::atomic<std::size_t> next = 0;
    const auto work = [&](const std::stop_token& stop) {
        for (std::size_t index = 0; !stop.stop_requested() && (index = next++) < count;)
            job(index);
    };
    const std::size_t crew = std::min<std::size_t>(count, threads > 0 ? threads : std::thread::hardware_concurrency());
    std::vector<std::jthread> workers;
    for (std::size_t i = 1; i < crew; ++i)
        workers.emplace_back(work);

    for (std::size_t index = 0; (index = next++) < count;) {
        if (!proceed())
            return false;
        job(index);
    }
    for (std::jthread& worker : workers)
        worker.join();
    return true;
}

} // namespace kelo::Sm
