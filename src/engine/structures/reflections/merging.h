// Calculated reflections scaled, cut and merged into powder lines; the reference intensity ratio; the summaries.
#pragma once

#include "engine/model/calcpattern.h"
#include "engine/model/structure.h"
#include "platform/restext.h"

#include <QString>

namespace kelo {

/// What merging does: below 0 merge only (lines keep their sums); 0 to 2 in full, with I/Ic; 3 and above whole
/// pattern fitting (no I/Ic, no reflection dropped).
struct MergeSettings {
    int Kind = 0;
    float MinIntensityPct = 0.01F; // MinIntensityPct of the structure
    double Wavelength = 1.5405929; // angstrom, for the d of a line
    int Anode = 0;
    bool ThetaCompSlit = false;
};

/// The structure's "Minimum I% =", or 0.01 when that is 0 and its group, the entry of the space-group table, is P1 or
/// P-1, whose reflections are not merged by symmetry.
float MinIntensityPct(const StructRec& header, int entry);

/// Fills element 0 (largest |F|, 100 / largest intensity, the strongest) and, unless the kind is 3 or above or the
/// list has no intensity, drops the reflections below the minimum percentage.
void ScaleReflections(int kind, float minIntensityPct, ReflectionList& reflections);

/// Merges reflections (by rising 2-theta) that lie within 0.001 degree of a line's first one, scales the lines to
/// 10000 for the strongest and drops those below the minimum. Returns the I/Ic (0 for kinds 3 and above).
float MergeReflections(const MergeSettings& settings, ReflectionList& reflections, MergedLineList& lines);

/// The indices are exact negatives.
bool IsFriedelPair(Miller a, Miller b);

/// I/Ic from the summed intensity of the strongest line, on the calculation's absolute scale.
float CalcRIR(float strongest, int anode, bool thetaCompSlit);

/// "I/Ic" for the built-in anodes, "I/Io" for the user anode; with "=" appended when asked.
QString RIRLabel(int anode, bool withEquals);

/// "b(i,j)", "B(i,j)", "U(i,j)", or "Biso".
QString ThermalLabel(ThermalKind kind);

/// The summary line above a list: resource `text` with %1 the count, %2 the range, %3 the cut-off (and I/Ic).
QString CalcSummaryText(const StructRec& header, bool withRIR, ResText text, int count, int anode);

} // namespace kelo
