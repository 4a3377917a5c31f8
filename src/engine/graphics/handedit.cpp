/*
 * Moves the point under the pointer to the pointer's height and drags its neighbours along by a
 * shift that shrinks with distance, writing straight into the working counts.
 */
#include "engine/graphics/handedit.h"

#include "engine/model/scans.h"
#include "engine/services/view/visiblepoints.h"
#include "engine/surface/twips.h"
#include "platform/convert.h"

#include <cmath>

namespace kelo {

bool EditPatternAtMouse(const PlotMap& map, QPointF pointer)
{
    const int point = CurrentScan.PointAt(map.AngleAt(pointer.x()) - map.Shown(CurrentScan, 0));
    if (!map.Valid() || !WorkCounts.Has(point))
        return false;

    // An undo copy of another size does not match these points, so the working counts then serve
    // as the starting places.
    const CountArray& unedited = UndoCounts.size() == WorkCounts.size() ? UndoCounts : WorkCounts;
    const auto rowOf = [&](int index) { return map.YOf(double(unedited[index]) + CurrentScan.CountOffset); };
    const auto moveTo = [&](int index, double row) {
        const double counts = map.CountsAt(std::min(row, map.YOf(map.View().ViewLo))) - CurrentScan.CountOffset;
        WorkCounts[index] = ClampToInt(counts, 0, MaxCountCap);
    };
    // A pointer 100 twips off moves the nearest neighbours by 75, the next by 56, then 42, until a
    // pixel or less is left.
    const auto weakened = [](double shift) { return std::trunc(shift * 3 / 4); };

    double shift = weakened(std::round(pointer.y() - rowOf(point)));
    moveTo(point, pointer.y());
    for (int distance = 1; std::abs(shift) > TwipsPerPixel; ++distance, shift = weakened(shift)) {
        for (const int neighbour : {point - distance, point + distance}) {
            if (WorkCounts.Has(neighbour))
                moveTo(neighbour, rowOf(neighbour) + shift);
        }
    }
    return true;
}

} // namespace kelo
