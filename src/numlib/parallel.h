#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>

namespace kelo {

// The items from First up to, but not including, End. Batches are numbered from 0.
struct Batch {
    std::size_t Number = 0;
    std::size_t First = 0;
    std::size_t End = 0;
};

// The cores this process may run on (at least 1).
unsigned UsableCores();

constexpr std::size_t BatchCount(std::size_t items, std::size_t batchSize)
{
    return (items + batchSize - 1) / batchSize;
}

// Works through `items` in batches, on `threads` threads (0 for every core), the caller's among them. Before each of
// its own batches the caller asks `proceed`, with the share begun; false abandons the rest, and is the result.
// What a batch throws is thrown here.
bool InParallel(std::size_t items, std::size_t batchSize, unsigned threads, const std::function<void(Batch)>& work,
                const std::function<bool(double)>& proceed);

// Batches that may each take long, on `threads` threads of their own (0 for every core), while the caller only
// watches: about every `interval`, and once when they are done, it asks `proceed` with the share of the weight of the
// batches finished, each weighing as `weight` says (null: all alike). False abandons the batches not begun, raises
// `stop` for those under way, which may then end early, and is the result once they have. What a batch throws is
// thrown here.
bool InParallelWatched(std::size_t items, std::size_t batchSize, unsigned threads,
                       const std::function<void(Batch, const std::atomic<bool>& stop)>& work,
                       const std::function<bool(double)>& proceed, std::chrono::milliseconds interval,
                       const std::function<double(Batch)>& weight = {});

} // namespace kelo
