#pragma once

// The orders in which records are listed. All sorts are stable.

#include "numlib/cell/cellrec.h"
#include "numlib/figureorder.h"
#include "numlib/fit/fitrecords.h"
#include "numlib/lines/linerec.h"

#include <algorithm>
#include <functional>
#include <span>

namespace kelo {

/// Sorts by an ascending numeric key (a member or a function). Records whose key is NaN follow all others, also where
/// the key is a falling figure negated.
template <class Record, class Key>
void SortByKey(std::span<Record> records, Key key)
{
    std::ranges::stable_sort(records, [&](const Record& a, const Record& b) {
        return RisesBefore(std::invoke(key, a), std::invoke(key, b));
    });
}

/// By ascending 2-theta.
template <class Peak>
void SortPeak(std::span<Peak> peaks)
{
    SortByKey(peaks, &Peak::TwoTheta);
}

enum class LineOrder { FallingD = 0, FallingIntensity = 1, RisingTwoTheta = 2, FallingAltIntensity = 3 };

void SortLine(LineOrder order, std::span<LineRec> lines);

/// All ascending.
enum class ProfileOrder { TwoTheta, NetHeight, Area, Exponent, Mixing, Skewness };

void SortPFit(ProfileOrder order, std::span<FitProfileRec> profiles);

/// The best figure first, the highest system and space group first, or the smallest cell value first.
enum class CellOrder { Fom, FN, CrystalSystem, SpaceGroup, A, B, C, Alpha, Beta, Gamma, Volume };

void SortRecHKL(CellOrder order, std::span<CellRec> cells);

} // namespace kelo
