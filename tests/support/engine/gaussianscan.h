#pragma once

// Noise-free scans with known answers.

#include "engine/model/scans.h"
#include "engine/services/work/loadedscans.h"
#include "platform/convert.h"

#include <cmath>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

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

/// Pure counting noise, always the same, about a level that falls from 450 to 150 counts over the scan: it has no
/// peaks.
inline Pattern CountingNoiseScan(float from, float to)
{
    Pattern noise = GaussianScan({}, from, to);
    noise.FileName = "noise.xy";
    std::mt19937 random(1);
    for (int i = 0; i < noise.NumPoints(); ++i)
        noise.Counts[i] = std::poisson_distribution<int>(300 * (1.5 - i / double(noise.NumPoints())))(random);
    noise.UpdateExtent();
    return noise;
}

/// The first three lines of silicon.
inline Pattern SiliconScan(double shift = 0)
{
    return GaussianScan({{28.44 + shift, 10000}, {47.30 + shift, 5500}, {56.12 + shift, 3000}});
}

/// The same lines as copper's K-alpha-1, each beside its K-alpha-2 line of half the height.
inline Pattern SiliconDoubletScan(double shift = 0)
{
    constexpr double Ka1 = 1.54056; // angstrom
    constexpr double Ka2 = 1.54439;
    const auto ka2 = [](double twoTheta) {
        constexpr double degree = std::numbers::pi / 180;
        return 2 * std::asin(Ka2 / Ka1 * std::sin(twoTheta * degree / 2)) / degree;
    };
    std::vector<Gaussian> lines;
    for (const auto& [twoTheta, height] : {std::pair{28.44, 10000.0}, {47.30, 5500.0}, {56.12, 3000.0}}) {
        lines.push_back({twoTheta + shift, height});
        lines.push_back({ka2(twoTheta + shift), height / 2});
    }
    return GaussianScan(lines);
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
