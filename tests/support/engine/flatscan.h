#pragma once

#include "engine/model/pattern.h"

namespace kelo {

/// From 10 to 90 degrees in steps of 0.02, with 100 counts everywhere but for a spike of 1000 at 30 degrees.
inline Pattern FlatScan(const QString& name = "flat.xy")
{
    Pattern scan;
    scan.FileName = name;
    scan.StartAngle = 10;
    scan.StepSize = 0.02f;
    scan.Counts.assign(4001, 100);
    scan.Counts[1000] = 1000;
    scan.UpdateExtent();
    return scan;
}

} // namespace kelo
