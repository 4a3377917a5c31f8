#pragma once

#include "engine/model/overlays.h"
#include "engine/refdb/overlaystore.h"
#include "support/engine/gaussianscan.h"

namespace kelo {

/// The lines of the peaks of SiliconScan, as a card would give them.
inline void OverlaySilicon(const QString& name = "Silicon", int number = 1402)
{
    AddOverlay({.IsCard = true,
                .Id = {27, number},
                .Name = name,
                .Formula = "Si",
                .Lines = {{.D = 3.1355F, .Intensity = 100, .H = 1, .K = 1, .L = 1},
                          {.D = 1.9201F, .Intensity = 55, .H = 2, .K = 2},
                          {.D = 1.6375F, .Intensity = 30, .H = 3, .K = 1, .L = 1}},
                .HasHKL = true,
                .RIR = 4.7F});
}

/// Scan n has peaks of 10000 / n counts, which lie further right than those of the scan before.
inline void LoadSeries(int scans)
{
    for (int number = 1; number <= scans; ++number) {
        const double shift = 0.5 * (number - 1);
        Pattern scan = GaussianScan({{28.44 + shift, 10000.0 / number, 0.4}, {47.3 + shift, 5000.0 / number, 0.4}});
        scan.FileName = QString("heat%1.xy").arg(number);
        scan.Title = QString("%1 K").arg(300 + 100 * number);
        number == 1 ? InstallPattern(scan) : AddOverlaidScan(scan);
        PatternRecs(number).CountOffset = 0;
    }
    UpdateScanRange();
}

} // namespace kelo
