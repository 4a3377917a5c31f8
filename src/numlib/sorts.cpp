/*
 * Turns the chosen order into one ascending number per record and leaves the sorting to SortByKey.
 * Where a field is to fall, it is negated. The cell orders pack a second criterion into the same
 * number by giving the first a larger weight. Records with equal keys keep their order.
 */
#include "numlib/sorts.h"

#include "numlib/indexing/indexcell.h"

#include <algorithm>
#include <cmath>

namespace kelo {

void SortLine(LineOrder order, std::span<LineRec> lines)
{
    SortByKey(lines, [order](const LineRec& line) -> double {
        switch (order) {
        case LineOrder::FallingIntensity:
            return -double(line.Intensity);
        case LineOrder::RisingTwoTheta:
            return line.TwoTheta;
        case LineOrder::FallingAltIntensity:
            return -double(line.AltIntensity);
        default:
            return -line.D;
        }
    });
}

void SortPFit(ProfileOrder order, std::span<FitProfileRec> profiles)
{
    SortByKey(profiles, [order](const FitProfileRec& profile) -> double {
        switch (order) {
        case ProfileOrder::NetHeight:
            return profile.NetHeight();
        case ProfileOrder::Area:
            return profile.AreaCounts;
        case ProfileOrder::Exponent:
            return profile.Exponent;
        case ProfileOrder::Mixing:
            return profile.Mixing;
        case ProfileOrder::Skewness:
            return profile.Skewness;
        default:
            return profile.TwoTheta;
        }
    });
}

void SortRecHKL(CellOrder order, std::span<CellRec> cells)
{
    SortByKey(cells, [order](const CellRec& cell) -> double {
        // Of two nearly equal values, that of the better cell comes first.
        const auto byValue = [&](double value, double scale) { return std::floor(value * scale) + cell.Fom; };
        switch (order) {
        case CellOrder::FN:
            return -1000.0 * cell.FN - cell.SpaceGroup;
        case CellOrder::CrystalSystem:
            // Space group numbers end at 230, so a step of one system, worth 1000, outweighs them.
            return -1000.0 * int(cell.CrystalSystem) - cell.SpaceGroup;
        case CellOrder::SpaceGroup:
            return -100.0 * cell.SpaceGroup + cell.Fom;
        case CellOrder::A:
        case CellOrder::B:
        case CellOrder::C:
            // Lengths of 5.430012 and 5.430018 both floor to 543001, so Fom decides, the smaller
            // first. The subtraction makes A, B and C the indices 0, 1 and 2, which needs them
            // consecutive in CellOrder.
            return byValue(cell.Lengths[int(order) - int(CellOrder::A)], 100000);
        case CellOrder::Alpha:
        case CellOrder::Beta:
        case CellOrder::Gamma:
            return byValue(cell.Angles[int(order) - int(CellOrder::Alpha)], 1000);
        case CellOrder::Volume:
            return byValue(cell.Volume, 1000);
        default:
            // Of equal figures, the cell that leaves fewer lines unindexed, and then the group of the higher entry.
            constexpr int MostCounted = 99;
            // The clamp holds the second term to 99000, below the 100000 that a whole unit of the
            // figure weighs.
            return 100000.0 * HitFigure(cell) + 1000.0 * std::clamp(cell.Unindexed, 0, MostCounted) - cell.SpaceGroup;
        }
    });
}

} // namespace kelo
