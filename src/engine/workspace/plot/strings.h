/*
 * Gathers the texts for the plot's cursor tools, overlays, strong line markers and focusing, each
 * with its number.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText CursorOffTool{481, "Cursor Off (Docking Menu)"};
constexpr ResText MagnifierTool{482, "Magnify on Mouse"};
constexpr ResText PeakEditingTool{483, "Peak Editing Cursor"};
constexpr ResText PeakPaintTool{484, "Peak Paint Cursor (Ctrl=Auto, Shift=Full)"};
constexpr ResText BackgroundTool{485, "Background Curve Editing Cursor"};
constexpr ResText DataEditingTool{486, "Data Editing Cursor"};
constexpr ResText ProfileEditingTool{487, "Profile Edit Cursor (Ctrl=Fit All)"};
constexpr ResText Ka2CursorTool{488, "K-alpha2/beta Cursor"};
constexpr ResText LatticeCursorTool{489, "Bravais Lattice Cursor"};
constexpr ResText DragScansTool{490, "Drag Scan Overlays (Shift=2T(0), Ctrl=I%)"};
constexpr ResText DragOverlaysTool{491, "Drag PDF Overlays (Shift=2T(0), Ctrl=d/d(0))"};

constexpr ResText RemovePdfOverlay{40522, "Remove PDF Overlay"};
// The %1 is a placeholder for the count.
constexpr ResText HitCount{40133, "%1 Hits"};
// Also the first line of a new phase listing, which LoadPhaseListing skips.
constexpr ResText StrongLineMarkersTitle{40523, "Strong Line Markers"};
// FocusPattern shows it whenever there are no counts to offer, which includes having no scan at
// all.
constexpr ResText NoPeaksToFocus{40524, "No Peaks to Focus within the Scan!"};

} // namespace kelo::Str
