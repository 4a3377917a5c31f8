#pragma once

// The strongest lines of a reference pattern in the short form that searches go through.

#include "numlib/lines/linerec.h"

#include <array>
#include <cstdint>
#include <span>

namespace kelo {

struct LineIndexRec {
    static constexpr int Capacity = 32;

    std::int16_t Count = 0;
    std::int16_t Flags = 0;
    std::array<std::int16_t, Capacity> Code{};      // as LineCode::Angle, the strongest line first
    std::array<std::int16_t, Capacity> Intensity{}; // 1 to 100

    bool operator==(const LineIndexRec&) const = default;
};

/// The first 32 lines of SortL16.
LineIndexRec LineIndexOf(std::span<const LineRec> lines);

/// Angle codes, both ends included.
struct CodeWindow {
    int Low = 0;
    int High = 0;

    bool IsSet() const { return High > Low; }
};

/// Whether the strongest line lies in the first window, the next in the second and the third in the third.
bool Top3L16(const LineIndexRec& lines, const std::array<CodeWindow, 3>& windows);

} // namespace kelo
