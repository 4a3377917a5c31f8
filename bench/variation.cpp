/*
 * Reads the variation options of a command line and applies them to a copy of a pattern, which
 * then becomes the current one. The steps build on each other in a fixed order: counts are scaled
 * and subdivided, then cut, coarsened and thinned, then stretched, and only then are the angles
 * shifted and K-alpha-2 stripped. The anode index and the K-alpha-2 flag come from the program's
 * current state, not from the options.
 */
#include "variation.h"

#include "engine/model/anodes.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/services/work/loadedscans.h"
#include "numlib/signal/kalpha2.h"
#include "platform/error.h"
#include "platform/numberparse.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace kelo {

Variation ReadVariation(const QStringList& arguments)
{
    const auto value = [&arguments](const char* option, double fallback) {
        const qsizetype at = arguments.indexOf(option);
        return at >= 0 ? Val(arguments.value(at + 1)) : fallback;
    };
    Variation variation;
    variation.Counts = value("--counts", variation.Counts);
    variation.StepParts = int(value("--step-parts", variation.StepParts));
    variation.StepTimes = int(value("--step-times", variation.StepTimes));
    variation.Zero = value("--zero", variation.Zero);
    variation.From = value("--from", variation.From);
    variation.To = value("--to", variation.To);
    variation.Fewer = value("--fewer", variation.Fewer);
    variation.StripKa2 = arguments.contains("--strip-ka2");
    variation.Cells = value("--cells", variation.Cells);
    // The negated comparison also refuses a NaN, which a plain test for zero or less would let
    // through.
    if (!(variation.Counts > 0) || variation.StepParts < 1 || variation.StepTimes < 1)
        throw Error(ErrorNumber::InvalidArgument,
                    "--counts takes a positive factor, --step-parts and --step-times a whole number");
    if (!(variation.Fewer > 0 && variation.Fewer <= 1))
        throw Error(ErrorNumber::InvalidArgument, "--fewer takes a share above 0 and at most 1");
    return variation;
}

void InstallVaried(const Pattern& plain, const Variation& variation)
{
    Pattern scan = plain;
    const int parts = variation.StepParts;
    CountArray counts;
    for (int point = 0; point < scan.NumPoints(); ++point) {
        // The last point has no right neighbour and gives only itself, so n points become (n - 1)
        // * parts + 1. With 2 parts, counts 10 and 20 become 10, 15, 20.
        for (int part = 0; part < parts && (part == 0 || point + 1 < scan.NumPoints()); ++part) {
            const double next = point + 1 < scan.NumPoints() ? scan.Counts[point + 1] : scan.Counts[point];
            const double share = double(part) / parts;
            counts.push_back(qRound(variation.Counts * (scan.Counts[point] * (1 - share) + next * share)));
        }
    }
    scan.StepSize /= float(parts);
    // A coarser step and a shorter range keep the points measured there; the same seed thins every pattern alike.
    const double first = variation.From > 0 ? variation.From : scan.StartAngle;
    const double last = variation.To > 0 ? variation.To : scan.StartAngle + (counts.Count() - 1) * scan.StepSize;
    std::mt19937 random;
    CountArray kept;
    int start = -1;
    // Steps count from the scan's first point, not from --from: a start of 10, a step of 0.02,
    // every 3rd point and --from 10.05 keep 10.06 first.
    for (int point = 0; point < counts.Count(); point += variation.StepTimes) {
        const double angle = scan.StartAngle + point * double(scan.StepSize);
        if (angle < first - 1e-6 || angle > last + 1e-6)
            continue;
        if (start < 0)
            start = point;
        int count = counts[point];
        if (variation.Fewer < 1)
            count = std::binomial_distribution<int>(std::max(count, 0), variation.Fewer)(random);
        kept.push_back(count);
    }
    // The interpolation below needs two points, as its left index is clamped to at most the count
    // less 2.
    if (kept.Count() < 2)
        throw Error(ErrorNumber::InvalidArgument, "the range of --from and --to leaves no scan");
    if (variation.Cells != 0) {
        // Each point takes the counts measured where the spacing is smaller by the share, on the straight line
        // between the measured points.
        const double step = scan.StepSize * variation.StepTimes;
        const double from = scan.StartAngle + start * double(scan.StepSize);
        CountArray stretched;
        for (int point = 0; point < kept.Count(); ++point) {
            const double angle = from + point * step;
            // By Bragg's law a larger spacing moves a line to a lower angle, so each point looks
            // up a higher one. With a share of 0.01, the point at 60 degrees takes the counts from
            // about 60.66.
            const double sine = std::sin(angle / 2 * std::numbers::pi / 180) * (1 + variation.Cells);
            const double place = (2 * std::asin(std::min(sine, 1.0)) * 180 / std::numbers::pi - from) / step;
            const int left = std::clamp(int(std::floor(place)), 0, kept.Count() - 2);
            // Places beyond the last kept point take its count.
            const double share = std::clamp(place - left, 0.0, 1.0);
            stretched.push_back(qRound(kept[left] * (1 - share) + kept[left + 1] * share));
        }
        kept = std::move(stretched);
    }
    // Must come before the step is coarsened, since start counts points of the finer step.
    scan.StartAngle += float(start * double(scan.StepSize) + variation.Zero);
    scan.StepSize *= float(variation.StepTimes);
    scan.Counts = std::move(kept);
    scan.Weights.clear();
    scan.UpdateExtent();
    scan.Anode = PlotState.AnodeIndex;
    // Read before the install and written back after it, so that the flag does not depend on what
    // the install sets.
    bool doublet = Ka2Present;
    if (doublet && variation.StripKa2) {
        PurgeKa2(DoubletOf(CurrentAnode()), scan.StartAngle, scan.StepSize, scan.Counts);
        doublet = false;
    }
    InstallPattern(std::move(scan), ScanOrigin::Derived);
    Ka2Present = doublet;
}

} // namespace kelo
