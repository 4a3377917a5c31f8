// How the crystal structure window opens the simulation window for the profile of its lines.
#pragma once

namespace kelo {

/// Opens the simulation window beside the structure window, without a dialog's hold on the program also while the
/// search/match results are open. Its file name, title and range are those of the pattern, not of a reference
/// overlay's lines, as if there were no overlays; it offers no run of the overlays until they, the peaks or the hits
/// change.
bool ShowSimulationForStructure();

} // namespace kelo
