// The names of the Laue classes, and the March preferred-orientation factor.
#pragma once

#include "engine/model/structure.h"
#include "numlib/lines/linerec.h"

#include <QString>

#include <array>

namespace kelo {

/// "-1", "2/m", "mmm", "4/m", "4/mmm", "m3", "m3m", "-3", "-3m1", "6/m", "6/mmm", "-31m"; "-1" for any other code.
QString LaueSymbol(LaueClass code);

/// "[Tetragonal] Laue Group: 4/mmm" for the structure's space group.
QString LaueGroupText(const CellRec& cell);

/// 1/d^2 of (h, k, l) by the cell's reciprocal metric (CalcVolume first).
double ReciprocalLengthSq(const CellRec& cell, Miller hkl);

/// The squared cosine of the angle between two reciprocal vectors; 0 when one has no length.
double OrientationCos2(const CellRec& cell, Miller a, Miller b);

/// One preferred-orientation direction with its March ratio. A ratio of 1 or the direction 0 0 0 leaves it unused.
struct MarchDirection {
    float Ratio = 1;
    Miller Hkl;

    bool Used() const { return Ratio != 1 && (Hkl.H != 0 || Hkl.K != 0 || Hkl.L != 0); }
};

/// The March factor of a reflection: the mean of the March function (r^2 cos^2 + sin^2 / r)^-1.5 over the
/// reflections that the cell's Laue class makes equivalent to it, Friedel mates counted with their partner, for up
/// to two directions. The factor does not depend on the multiplicity the caller passes, so that a reflection listed
/// on its own (multiplicity 1) is corrected as a whole line is.
float MarchCorrection(const CellRec& cell, const MarchDirection& first, const MarchDirection& second, Miller hkl);

/// The directions of a structure's header.
std::array<MarchDirection, 2> MarchDirections(const StructRec& header);

/// Whether both directions are given and parallel (then the calculation must not start).
bool OrientationVectorsParallel(const StructRec& header);
/// The same, saying so.
bool OrientationsParallel(const StructRec& header);

} // namespace kelo
