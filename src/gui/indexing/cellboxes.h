// The boxes of the working cell that the cell windows share: edges, angles, crystal system, centring and space group.
#pragma once

#include "engine/indexing/reflectioncalc.h"
#include "gui/kit/controls.h"

namespace kelo {

/// Edge box 0..2 or angle box 3..5, named as in the cell windows. `changed` runs after a value was taken.
NumberField& CellBox(int index, std::function<void()> changed = {});

/// The crystal system, the centring and the space group of the working cell.
ComboBox& SystemChoice(std::function<void()> changed = {});
ComboBox& CentringChoice(std::function<void()> changed = {});
ComboBox& SpaceGroupChoice(std::function<void()> changed = {});

/// The box of one field of a cell window's formula and Z, which runs `changed` after each edit.
TextField& ContentsBox(const QString& name, QString& field, std::function<void()> changed);

/// A framed read-out of a cell window, as wide as its widest usual value, so that an empty one does not shrink to a
/// sliver and a value shown does not push its neighbours aside.
LabelField& ReadOut(LabelField& label, const QString& widest);

/// A limit of a cell window's 2-theta range, which `held` corrects when the box is left. It shows 2 decimals until the
/// user enters a limit, and then 4, so that the limit as corrected shows whole.
NumberField& RangeBox(const QString& name, float& limit, std::function<float(double)> held, bool& entered);

/// The centring that the working cell's lists have chosen.
CentringCode ChosenCentring();

} // namespace kelo
