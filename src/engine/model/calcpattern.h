// The powder pattern calculated from a crystal structure: its reflections and its merged lines.
#pragma once

#include "numlib/lines/linerec.h"
#include "platform/list.h"

namespace kelo {

/// One calculated reflection. In a list, element 0 holds the list's own values (see ReflectionList).
struct CalcReflRec {
    int H = 0;
    int K = 0;
    int L = 0;
    int Multiplicity = 0;  // element 0: the number of the strongest reflection
    float D = 0;           // angstrom
    float TwoTheta = 0;    // degrees
    float A = 0;           // real part of the structure factor
    float B = 0;           // imaginary part
    float F = 0;           // |F|; element 0: the largest |F|. Whole pattern fitting: |F|^2 times the scale
    float Intensity = 0;   // on the calculation's absolute scale; element 0: 100 / the largest intensity
    float Lp = 1;          // Lorentz-polarisation factor
    float Absorption = 1;  // exactly 1 without absorption correction
    float Orientation = 1; // exactly 1 without preferred-orientation correction

    Miller Hkl() const { return {H, K, L}; }
    bool operator==(const CalcReflRec&) const = default;
};

/// Calculated reflections 1 to Count(), usually by falling d.
using ReflectionList = NumberedList<CalcReflRec>;

/// Merged lines 1 to Count(). A line's Tag is the number of further reflections merged into it (Friedel mates of
/// its representative not counted) and, in whole pattern fitting, AltIntensity is the line's source number.
/// Element 0: D is 0.01, the factor that turns Intensity into percent, and TwoTheta that of the strongest line.
using MergedLineList = NumberedList<LineRec>;

} // namespace kelo
