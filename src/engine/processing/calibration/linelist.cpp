/*
 * Places the stored lines of overlays and search hits at their angles in the current pattern.
 * LinesOfOverlays merges the lists that BuildLineList makes for single overlays, while HitLineList
 * works from a hit's own spacings.
 */
#include "engine/processing/calibration/linelist.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/model/anodes.h"
#include "engine/model/scans.h"

namespace kelo {

NumberedList<LineRec> BuildLineList(const OverlayRec& overlay, float low, float high)
{
    if (high <= low) {
        low = CurrentScan.StartAngle;
        high = CurrentScan.EndAngle;
    }
    NumberedList<LineRec> lines;
    const auto strongest = std::ranges::find(overlay.Lines, overlay.ScaleBase, LineIntensity);
    lines[0].TwoTheta = strongest == overlay.Lines.end() ? 45 : OverlayLineTwoTheta(overlay, *strongest);

    for (LineRec line : overlay.Lines) {
        line.TwoTheta = OverlayLineTwoTheta(overlay, line);
        // D is derived anew from the angle just set, so the two agree even where the overlay is
        // shown shifted.
        line.D = TwoThetaToD(line.TwoTheta);
        line.Intensity = LineIntensity(line);
        if (line.TwoTheta > low && line.TwoTheta < high)
            lines.Add(line);
    }
    return lines;
}

std::vector<LineRec> LinesOfOverlays(std::span<const int> overlays)
{
    std::vector<LineRec> lines;
    for (const int overlay : overlays) {
        for (LineRec line : BuildLineList(RefOverlay[overlay])) {
            line.Tag = overlay;
            lines.push_back(line);
        }
    }
    std::ranges::stable_sort(lines, {}, &LineRec::TwoTheta);
    return lines;
}

NumberedList<LineRec> HitLineList(const CardEntry& hit)
{
    NumberedList<LineRec> lines;
    for (LineRec line : hit.Lines) {
        // Bragg's law: with a half wavelength of 0.77, D 2 and DRatio 1.01 the sine is 0.77 / 2.02
        // = 0.381, so 44.8 degrees before the shift is added.
        line.TwoTheta = SinToTwoTheta(HalfLambda() / hit.DRatio / line.D) + hit.Shift2T;
        if (line.TwoTheta > CurrentScan.StartAngle && line.TwoTheta < CurrentScan.EndAngle)
            lines.Add(line);
    }
    return lines;
}

} // namespace kelo
