#pragma once

// Results in the program's XML documents. The writers take the document's path, and answer whether it was saved.

#include "engine/core/command.h"

namespace kelo {

/// The items of the menu "Save in XML".
enum class XmlContent {
    PrimaryPattern = 1,
    DerivedPattern,
    BackgroundCurve,
    PatternOverlays,
    FittedProfiles,
    FittedPeaks,
    MarkedPeaks,
    PaintedPeaks,
    ReferenceOverlays,
};

/// What can be loaded back from the document that the current pattern came from.
enum class XmlResults { Peaks = 1, LineList, Overlays, Fits };

namespace Command {

inline Query<bool, XmlContent, const QString&> SaveXmlFile{"SaveXmlFile"};
inline Query<bool, XmlResults, const QString&> LoadXmlResults{"LoadXmlResults"};

} // namespace Command

} // namespace kelo
