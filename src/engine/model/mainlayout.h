// How the main window is arranged. Sizes are twips.
#pragma once

#include <QString>

#include <array>

namespace kelo {

enum class SideBarPlace { Left = -1, Hidden = 0, Right = 1 };

enum class OverlayBarPlace { BetweenPanes, Top, Bottom };

/// Where the names of the reference overlays stand, along the top of the zoom pane.
enum class LegendPlace { None, Left, Middle, Right };

/// Where the editing toolbar is docked.
enum class DockPlace {
    FullLeft,
    FullMiddle,
    FullRight,
    ZoomLeft,
    ZoomMiddle,
    ZoomRight,
    VerticalLeft,
    VerticalRight,
    MainToolbar,
    OverlayToolbar,
};

struct MainLayoutRec {
    // The panes.
    bool HidePatternPane = false;  // the overview pane
    bool PatternPaneBelow = false; // it lies under the zoom pane
    bool Marginless = false;
    bool ShowYAxis = false;         // the intensity ruler beside the zoom pane
    float FullPaneFraction = 0.12f; // the overview pane's share of the height
    float ListSplit = 0.5f;         // its share of its row while the side list is shown
    int DividerOption = 0;          // thickness of the splitters, 0..4
    bool VerticalMarker = true;
    bool EditingToolTips = true;
    LegendPlace LegendPosition = LegendPlace::Left;

    // The bars.
    bool SecondMenus = false;     // the menu bar repeats the submenus that are used most
    bool HideMainToolbar = false; // status texts then go to the scan line
    bool HideStatusBar = false;
    bool HideEditingToolbar = false;
    bool HideLabelBox = false; // the annotation toolbar
    bool HideToolbarMacro = true;
    bool FlipBoxOnTop = false; // the annotation toolbar lies at the top of the zoom pane
    bool PanToolLeft = false;
    DockPlace DockPosition = DockPlace::OverlayToolbar;
    OverlayBarPlace OverlayBarAlign = OverlayBarPlace::BetweenPanes;
    int CardBoxWidth = 1425; // twips, the card-number box of the main toolbar

    // The side bar with its two file lists.
    SideBarPlace SideBarSide = SideBarPlace::Left;
    int SideBarWidth = 1620;
    float FileListFraction = 0.5f; // the pattern list's share of the height
    int FileColumnWidth = 1290;
    bool ThumbnailShown = true;
    bool PatternListTyped = false; // the pattern list has files of one type only
    int PatternListSort = 0;       // 0, 1 by name, up or down; 2, 3 by the other column
    int OtherListSort = 0;
    QString FileListMask = "*.*"; // of the second list

    std::array<int, 3> ScanListWidths{}; // the first columns of the list of overlaid scans
    bool RangeWindowRolledUp = false;    // the display-range window
};

extern MainLayoutRec MainLayout;

/// What the main window's side list shows.
enum class SideList {
    Calibration = -8,
    LineHits = -6, // of the line-based search/match
    None = 0,
    Peaks = 1,
    PeakIdExtended = 2,
    PeakIdCompact = 3,
    PeakComparison = 4,
    PaintedPeaks = 5,
    Cards = 6,
    Hits = 7,
    Reflections = 8,
    Profiles = 9,
    Scans = 10,
    Overlays = 11,
    Structures = 99,
};

extern SideList ListMode;

} // namespace kelo
