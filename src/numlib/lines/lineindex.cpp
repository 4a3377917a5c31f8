/*
 * Packs the strongest lines into fixed arrays, whose first three codes are then tested rank by
 * rank against windows.
 */
#include "numlib/lines/lineindex.h"

#include "numlib/lines/strongestlines.h"

namespace kelo {

LineIndexRec LineIndexOf(std::span<const LineRec> lines)
{
    LineIndexRec index;
    for (const LineCode& line : SortL16(lines).Codes) {
        index.Code[index.Count] = static_cast<std::int16_t>(line.Angle);
        index.Intensity[index.Count] = static_cast<std::int16_t>(line.Intensity);
        // Stopping at 32 keeps the next write inside the arrays.
        if (++index.Count == LineIndexRec::Capacity)
            break;
    }
    return index;
}

bool Top3L16(const LineIndexRec& lines, const std::array<CodeWindow, 3>& windows)
{
    for (int i = 0; i < 3; ++i) {
        const CodeWindow& window = windows[i];
        // An unset window passes even where the pattern has no such line; a set one then fails.
        if (window.IsSet() && (i >= lines.Count || lines.Code[i] < window.Low || lines.Code[i] > window.High))
            return false;
    }
    return true;
}

} // namespace kelo
