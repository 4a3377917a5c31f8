#pragma once

#include "engine/model/pattern.h"

namespace kelo {

/// As many points as asked from `start` on in steps of `step`, each with the same counts.
inline Pattern LevelScan(const QString& name, float start, float step, int points, int counts)
{
    Pattern scan;
    scan.FileName = name;
    scan.StartAngle = start;
    scan.StepSize = step;
    scan.Counts.assign(std::size_t(points), counts);
    scan.UpdateExtent();
    return scan;
}

/// From 10 to 90 degrees in steps of 0.02, with 100 counts everywhere but for a spike of 1000 at 30 degrees.
inline Pattern FlatScan(const QString& name = "flat.xy")
{
    Pattern scan = LevelScan(name, 10, 0.02f, 4001, 100);
    scan.Counts[1000] = 1000;
    scan.UpdateExtent();
    return scan;
}

} // namespace kelo
