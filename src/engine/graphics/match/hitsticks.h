#pragma once

// Where the lines of a hit stand in the results window, and what is written beside them.

#include "engine/graphics/layers/overlaysticks.h"
#include "engine/model/cards.h"

#include <optional>

namespace kelo {

/// Ribbons and legends are shown for no more checked hits.
constexpr int MostTaggedHits = 16;

/// The numbers of those hits, in the order of the list.
std::vector<int> TaggedHits();

// These apply the hit's offset, ratio and scale while SMState.ApplyLineScaling is on.
float HitLineAngle(const CardEntry& hit, const LineRec& line);
double HitLineCounts(const CardEntry& hit, const LineRec& line);
float ShownHitScale(const CardEntry& hit);

/// The sticks of the lines within the map's angles, however weak they are.
std::vector<Stick> CalcHitSticks(const PlotMap& map, const CardEntry& hit);

/// The angle of the hit's first line that lies below `start` and is strong enough for SMParams.LowAngleAlert.
std::optional<float> StrongLineBelow(const CardEntry& hit, float start);

/// The hit's card number, or its name with its formula.
QString HitLegendText(const CardEntry& hit);

struct LineLabelItems {
    bool Phase = false;
    bool Hkl = false;
    bool Intensity = false;
};

/// For instance "Quartz(101)=100%".
QString LineLabelText(const CardEntry& hit, const LineRec& line, LineLabelItems items);

} // namespace kelo
