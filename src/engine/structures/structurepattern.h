// The pattern calculated from the current structure, as the structure window and the main window's sticks show it.
#pragma once

#include "engine/structures/calculation/powder.h"

namespace kelo {

/// The last calculation of the current structure; empty until one succeeds.
inline CalcResult StructurePattern;

enum class CalcOutcome {
    Calculated,
    NoSpaceGroup,
    NoAtoms,
    NoCell,
    NoReflections, // none in the 2-theta range
    NoIntensity,   // reflections, but every |F| is 0: atoms without scattering factors
    Stopped,
};

/// What the calculation would lack; Calculated when it can run.
CalcOutcome StructureCalcFault(const Structure& structure);

/// Calculates the current structure's pattern with the program's radiation. A structure that cannot be calculated,
/// or one without reflections, leaves the last result as it was; Step and Quiet show no gauge. On success the merged
/// lines become the main window's calculated sticks. Then Changed::Structure.
CalcOutcome CalcStructurePattern(CalcPurpose purpose);

/// The message of an outcome; empty for Calculated.
QString CalcOutcomeText(CalcOutcome outcome);

/// The merged lines as sticks of the main window, in tenths of a thousandth of the strongest.
void ShowStructureSticks(const CalcResult& result);

/// Empties the result and the sticks.
void ClearStructurePattern();

} // namespace kelo
