// Where the fitting window's model starts when it opens for a pattern: the pattern's own control file, or the
// reference overlays shown over the pattern, or the user's choice between them.
#pragma once

#include "engine/model/wholefit.h"
#include "numlib/fit/fitrecords.h"

namespace kelo {

enum class StartModel { Empty, ControlFile, Overlays, Ask };

/// The overlays that can become phases of the fit.
struct ShownOverlays {
    int Count = 0;         ///< reference overlays shown over the pattern; 0 while they are hidden
    bool Takeable = false; ///< one of them has a structure or indexed lines
};

/// The user chooses only when both are there; overlays that cannot become phases leave the control file unasked,
/// and more than 16 overlays count as none.
StartModel ChooseStartModel(const ShownOverlays& overlays, bool controlFileExists);

/// The default model's profile shape function: that of the profile fitting's set-up, unless the model's is the
/// Gaussian, which stays.
void TakeFitShape(WPFGlobalRec& global, ProfileShape fitShape);
/// The start of the first shape term for a shape function: the exponent of Pearson-VII, the Lorentzian fraction of
/// pseudo-Voigt, nothing for the Gaussian.
float DefaultShapeStart(WPFShape shape, float exponent, float mixing);

} // namespace kelo
