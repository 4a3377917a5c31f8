#pragma once
// Taking the work, or a part of it, off the plot.

namespace kelo {

enum class ClearScope {
    ForNewPattern, ///< Hidden peaks stay, and reference overlays if the user wants that.
    Everything,
};

/// Clears all that was made of the current pattern or laid over it. The pattern itself stays.
void ClearPlot(ClearScope scope);

/// Takes off what was found on the current counts: the peaks, the painted areas, the background and the profiles.
void ClearPatternResults();

/// Removes all reference overlays.
void ClearPDF();

/// Returns the zoom pane to its usual tool.
void ResetZoomTool();

/// The items of the menu "Erase Display Item".
enum class DisplayItem {
    All,
    Peaks,
    Paints,
    Background,
    DerivedPattern,
    Reflections,
    ReferenceOverlays,
    ScanOverlays,
    Profiles, ///< Those in view.
    OverlayProfiles,
};

bool CanErase(DisplayItem item);

/// Asks first, if the user wants that.
void EraseDisplayItem(DisplayItem item);

} // namespace kelo
