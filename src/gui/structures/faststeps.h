#pragma once

#include "engine/structures/sitesteps.h"

#include <QWidget>

namespace kelo {

/// Steps are offered while a pattern has been calculated, and its last calculation was fast (FastCalcSeconds).
bool CanStepFast();

/// Whether Alt with the arrows steps the value of that cell of the atom grid now: the occupancy, a coordinate that
/// the atom's site leaves free, or B while the structure has no anisotropic values.
bool CanStepAtomParam(int row, int column);

/// Steps the value of the field of `window` that has the focus, and recalculates; a beep when it cannot.
void FastStep(const QWidget& window, StepKey key);

/// Shift, Ctrl or Alt with the mouse wheel over `window` steps its focused field as Alt with the arrows does, when
/// that field can be stepped now; the wheel is left alone otherwise.
void StepWithWheel(QWidget& window);

/// Goes back to the cell as the structure was shown (StepResetCell), and recalculates.
void RestoreCell();

} // namespace kelo
