/*
 * Converts three peak angles to d-spacings and adds them as an indexed overlay.
 */
#pragma once

#include "engine/core/quantities/angles.h"
#include "engine/refdb/overlaystore.h"

namespace kelo {

/// Adds the overlay whose lines are the peaks of SiliconScan(shift).
inline void OverlaySilicon(double shift = 0, const QString& name = "Silicon")
{
    // The shift is added in degrees before the conversion: 0.1 puts the first line at 28.54. The
    // intensity fills two fields of the record.
    const auto line = [=](double twoTheta, int intensity, Miller hkl) {
        return LineRec{TwoThetaToD(twoTheta + shift), 0, intensity, hkl.H, hkl.K, hkl.L, intensity};
    };
    AddOverlay({.FileName = name,
                .Name = name,
                .MineralGroup = 1,
                .Lines = {line(28.44, 100, {1, 1, 1}), line(47.30, 55, {2, 2, 0}), line(56.12, 30, {3, 1, 1})},
                .HasHKL = true});
}

} // namespace kelo
