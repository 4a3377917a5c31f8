#include "numlib/parallel.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace kelo {

bool InParallel(std::size_t items, std::size_t batchSize, unsigned threads, const std::function<void(Batch)>& work,
                const std::function<bool(double)>& proceed)
{
    const std::size_t count = BatchCount(items, batchSize);
    std::atomic<std::size_t> next = 0;
    const auto takeBatches = [&](const std::function<bool(double)>& mayGoOn) {
        try {
            for (std::size_t number = 0; (number = next++) < count;) {
                if (mayGoOn && !mayGoOn(static_cast<double>(number) / static_cast<double>(count))) {
                    next = count;
                    return false;
                }
                work({number, number * batchSize, std::min((number + 1) * batchSize, items)});
            }
            return true;
        } catch (...) {
            next = count;
            throw;
        }
    };

    const std::size_t crew = std::min<std::size_t>(count, threads > 0 ? threads : std::thread::hardware_concurrency());
    std::vector<std::future<bool>> workers;
    for (std::size_t i = 1; i < crew; ++i)
        workers.push_back(std::async(std::launch::async, takeBatches, nullptr));
    const bool finished = takeBatches(proceed);
    for (std::future<bool>& worker : workers)
        worker.get();
    return finished;
}

} // namespace kelo
