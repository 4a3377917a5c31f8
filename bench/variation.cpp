#include "variation.h"

#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/services/work/loadedscans.h"
#include "platform/error.h"
#include "platform/numberparse.h"

#include <algorithm>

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
    variation.Zero = value("--zero", variation.Zero);
    if (!(variation.Counts > 0) || variation.StepParts < 1)
        throw Error(ErrorNumber::InvalidArgument, "--counts takes a positive factor and --step-parts a whole number");
    return variation;
}

void InstallVaried(const Pattern& plain, const Variation& variation)
{
    Pattern scan = plain;
    const int parts = variation.StepParts;
    CountArray counts;
    for (int point = 0; point < scan.NumPoints(); ++point) {
        for (int part = 0; part < parts && (part == 0 || point + 1 < scan.NumPoints()); ++part) {
            const double next = point + 1 < scan.NumPoints() ? scan.Counts[point + 1] : scan.Counts[point];
            const double share = double(part) / parts;
            counts.push_back(qRound(variation.Counts * (scan.Counts[point] * (1 - share) + next * share)));
        }
    }
    scan.Counts = std::move(counts);
    scan.Weights.clear();
    scan.StepSize /= float(parts);
    scan.StartAngle += float(variation.Zero);
    scan.UpdateExtent();
    scan.Anode = PlotState.AnodeIndex;
    const bool doublet = Ka2Present;
    InstallPattern(std::move(scan), ScanOrigin::Derived);
    Ka2Present = doublet;
}

} // namespace kelo
