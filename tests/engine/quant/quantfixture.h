#pragma once

#include "engine/core/quantities/angles.h"
#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/quantsetup.h"
#include "engine/model/scans.h"

namespace kelo {

struct QuantPeak {
    int Phase = 0;
    int Area = 0;
    int RefIntensity = 100; // per cent of the phase's strongest line
    float TwoTheta = 30;
};

/// Phases with an RIR and a density, and fitted profiles assigned to them that carry small variances.
inline void SetQuantPhases(std::initializer_list<std::pair<float, float>> rirsAndDensities,
                           std::initializer_list<QuantPeak> peaks)
{
    CurrentScan.StepSize = 0.02F;
    CurrentScan.StartAngle = 10;
    CurrentScan.EndAngle = 90;
    RefOverlay.Clear();
    for (const auto& [rir, density] : rirsAndDensities)
        RefOverlay.Add(
            {.Name = QString("Phase %1").arg(OverlayCount() + 1), .ScaleBase = 100, .RIR = rir, .Density = density});
    FitProfile.Clear();
    for (const QuantPeak& peak : peaks) {
        FitProfileRec& profile = FitProfile.Add({});
        profile.TwoTheta = peak.TwoTheta;
        profile.AreaCounts = peak.Area;
        profile.BackCounts = 100;
        profile.TopCounts = 100 + peak.Area / 5;
        profile.Fwhm = 0.1F;
        profile.Esd[EsdHeight] = float(peak.Area) / 5;
        profile.Esd[EsdFwhm] = 1e-6F;
        profile.Phase = peak.Phase;
        profile.RefIntensity = peak.RefIntensity;
        ++RefOverlay[peak.Phase].FitLines;
        // The line that it was fitted at, so that collecting the lines again gives it back.
        RefOverlay[peak.Phase].Lines.push_back({.D = TwoThetaToD(peak.TwoTheta), .Intensity = peak.RefIntensity});
    }
    for (OverlayRec& overlay : RefOverlay)
        std::ranges::sort(overlay.Lines, std::greater{}, &LineRec::D);
}

/// Mixtures after those there are of (weight fraction, counts) of the first phase, with the counts as variance.
inline void AddMixtures(std::initializer_list<std::pair<float, int>> mixtures)
{
    for (const auto& [weight, counts] : mixtures) {
        QuantSampleRec& mixture = QuantSamples.emplace_back();
        mixture.Use[0] = true;
        mixture.WtFrac[0] = weight;
        mixture.Meas[0][0] = counts;
        mixture.MeasVar[0][0] = float(counts);
        mixture.PatternFile = QString("m%1.xy").arg(counts);
    }
}

} // namespace kelo
