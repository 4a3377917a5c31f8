#pragma once

// The controls of the atoms page for the selected atom's scattering factor.

#include "engine/structures/scattering.h"
#include "gui/kit/controls.h"

namespace kelo {

class TableView;

/// The scattering-factor entry of the selected atom, if it has one.
const ScatFactorRec* SelectedCurve();

/// The scattering factor of the selected atom, and of the atoms that share it unless Ctrl is held. Tab gets it the
/// focus from the grid, the arrows choose, and Enter gives the focus back.
ComboBox& SpeciesList(TableView& grid);

/// Delta-f' or Delta-f'' of the selected atom's element, which all its atoms share.
NumberField& AnomalousField(bool second);

/// The curve of the selected atom and its values, shown while the switch beside the grid is down.
Item ScatteringPanel(TableView& grid);

} // namespace kelo
