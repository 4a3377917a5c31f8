// Correcting the angles for a sample that lies off the goniometer's axis. A displacement is given as the shift, in
// degrees, that it causes at 2-theta 0; at other angles the shift is that times cos(theta).
#pragma once

#include "engine/model/pattern.h"

#include <QStringList>

#include <optional>

namespace kelo {

CountArray DisplacedCounts(const Pattern& scan, float displacement);

/// Offers the corrected current pattern as a derived one, its description followed by the `doubts` of an estimate.
void ApplyDisplacement(float displacement, const QStringList& doubts = {});

/// Estimates it from the peaks and the selected overlay, and applies it unless it is 0; what the lines doubt of the
/// estimate follows it in the derived pattern's description, and is noted, or left in `doubts` where given.
float AutoDisplacement(QStringList* doubts = nullptr);

/// Asks in millimetres when the goniometer's radius is known, else in degrees. None for a cancel, and for 0.
std::optional<float> AskDisplacement(float proposal);

/// Estimate, question and correction in turn; what the lines doubt of the estimate is said before the question, in a
/// message that waits where the user works.
void CorrectDisplacement();

/// Whether displacements are given in millimetres, as they are while the goniometer's radius is known.
bool DisplacementInMillimetres();
/// The prompt, and a value in the prompt's unit.
QString DisplacementCaption();
QString DisplacementValueText(float displacement);
/// The prompt's unit per degree 2-theta: millimetres while the goniometer's radius is known, else 1.
double DisplacementUnitsPerDegree();

} // namespace kelo
