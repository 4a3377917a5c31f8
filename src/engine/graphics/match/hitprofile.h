#pragma once

// The profile of a hit: a degree of the pattern around each of its lines, side by side, so that one glance tells
// whether every line has its peak.

#include "engine/graphics/match/matchplots.h"
#include "engine/model/cards.h"
#include "engine/services/view/visiblepoints.h"

namespace kelo {

/// Lines whose windows overlap share a region.
struct HitCutout {
    struct Region {
        PointInterval Points;
        double Left = 0;
        double Right = 0;
    };
    struct Marker {
        double X = 0;
        double Counts = 0;
    };

    std::vector<Region> Regions;
    std::vector<Marker> Markers;
    double TwipsPerPoint = 0;
};

/// As many of the hit's lines within the pattern as a pane of that width shows.
HitCutout SMCutout(const CardEntry& hit, double width);

/// That of the selected hit. Fills the surface.
void DrawHitProfile(Surface& surface, const MatchView& view);

} // namespace kelo
