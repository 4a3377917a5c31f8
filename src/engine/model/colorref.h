#pragma once

#include <cstdint>

namespace kelo {

/// A colour as files store it: 0x00BBGGRR, or 0x800000nn for system colour nn.
using ColorRef = std::uint32_t;

} // namespace kelo
