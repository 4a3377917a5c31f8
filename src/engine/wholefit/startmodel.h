// Where the fitting window's model starts when it opens for a pattern: the pattern's own control file, or the
// reference overlays shown over the pattern, or the user's choice between them.
#pragma once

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

} // namespace kelo
