#pragma once

// Threads kept for drawing work that splits into independent shares.

#include <cstddef>
#include <functional>

namespace kelo {

/// Does `work` for every share from 0 to `shares` - 1, on the calling thread and on the helpers that are free. The
/// caller takes shares too and waits only for those a helper has begun, so a helper that is slow to wake never holds
/// it up; while another call is under way, the caller does every share itself. Every share is done; what the first
/// that fails throws is thrown here once all have ended.
void ShareOut(std::size_t shares, const std::function<void(std::size_t)>& work);

} // namespace kelo
