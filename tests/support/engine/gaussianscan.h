#pragma once

// Noise-free scans with known answers.

#include "engine/model/scans.h"
#include "engine/services/work/loadedscans.h"
#include "platform/convert.h"

namespace kelo {

struct Gaussian {
    double TwoTheta = 0;
    double Height = 0;
    double Fwhm = 0.2;
};

/// Copper radiation, a step of 0.02 degrees unless another is given, and a background of 100 counts.
inline Pattern GaussianScan(const std::vector<Gaussian>& peaks, float from = 20, float to = 60, double step = 0.02)
{
    Pattern scan;
    scan.FileName = "sample.xy";
    scan.Anode = 0;
    scan.StartAngle = from;
    scan.StepSize = float(step);
    for (int i = 0; i <= ToInt((to - from) / step); ++i) {
        double counts = 100;
        for (const Gaussian& peak : peaks)
            counts += peak.Height * std::exp2(-4 * std::pow((from + step * i - peak.TwoTheta) / peak.Fwhm, 2));
        scan.Counts.push_back(ToInt(counts));
    }
    scan.UpdateExtent();
    return scan;
}

/// The first three lines of silicon.
inline Pattern SiliconScan(double shift = 0)
{
    return GaussianScan({{28.44 + shift, 10000}, {47.30 + shift, 5500}, {56.12 + shift, 3000}});
}

inline void LoadSilicon(double shift = 0)
{
    InstallPattern(SiliconScan(shift));
}

/// The angle of the current pattern's largest count.
inline float AngleOfTop()
{
    return CurrentScan.AngleAt(int(std::ranges::max_element(WorkCounts) - WorkCounts.begin()));
}

} // namespace kelo
