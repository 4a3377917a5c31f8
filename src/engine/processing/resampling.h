// Counts between the measured points.
#pragma once

#include "engine/model/pattern.h"

#include <span>

namespace kelo {

/// The count at a fractional point, counted from 0. Within a hundredth of a step of a point it is that point's own,
/// and beyond the ends that of the end.
int PointValueAt(std::span<const int> counts, double position);

/// The same at an angle.
inline int CountsAtAngle(const Pattern& scan, double angle)
{
    return PointValueAt(scan.Counts, (angle - scan.StartAngle) / scan.StepSize);
}

/// The factor that takes the largest of the values to `largest`; 0 where none is above 0.
double ScaleFactorTo(std::span<const double> values, int largest);

/// The values as counts, scaled so that the largest becomes `largest`.
CountArray ScaledTo(std::span<const double> values, int largest);

/// The scan's counts with each feature moved by `shiftAt(angle)` degrees.
CountArray ShiftedCounts(const Pattern& scan, auto shiftAt)
{
    CountArray shifted(scan.NumPoints());
    for (int i = 0; i < scan.NumPoints(); ++i)
        shifted[i] = PointValueAt(scan.Counts, i - double(shiftAt(scan.AngleAt(i))) / scan.StepSize);
    return shifted;
}

/// How many points a range of angles has at a step.
int PointsInRange(double from, double to, double step);

} // namespace kelo
