#pragma once

#include <cstddef>
#include <functional>

namespace kelo {

// The items from First up to, but not including, End. Batches are numbered from 0.
struct Batch {
    std::size_t Number = 0;
    std::size_t First = 0;
    std::size_t End = 0;
};

constexpr std::size_t BatchCount(std::size_t items, std::size_t batchSize)
{
    return (items + batchSize - 1) / batchSize;
}

// Works through `items` in batches, on `threads` threads (0 for every core), the caller's among them. Before each of
// its own batches the caller asks `proceed`, with the share begun; false abandons the rest, and is the result.
// What a batch throws is thrown here.
bool InParallel(std::size_t items, std::size_t batchSize, unsigned threads, const std::function<void(Batch)>& work,
                const std::function<bool(double)>& proceed);

} // namespace kelo
