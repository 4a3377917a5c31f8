/*
 * Pairs resource numbers with the English texts that the bars show as labels, tips and messages.
 * Callers name a constant, so number and wording are kept in one place. `L>` and `R>` in a tip
 * stand for the left and right mouse button, so the wording has to follow the handlers of its
 * button. The constants have internal linkage, which lets several source files include this header
 * without a clash at link time.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// The main toolbar
constexpr ResText FetchRecentTip{530, "L>Fetch Recent File (Ctrl=Add) | R>Fetch by Name"};
// The left click steps to the next file and the right one to the previous, in the order in which
// the text names them.
constexpr ResText StepFileTip{531, "Next/Previous File on List (Ctrl+PageUp/Dn)"};
constexpr ResText PatternsTip{532, "L>Patterns (Ctrl=Thumbnails) | R>Read Dialog"};
constexpr ResText FloppyTip{544, "L>Read from Floppy | R>Copy to Floppy"};
// Ctrl drops the `FilePrint` menu under the button in place of printing at once.
constexpr ResText PrintTip{533, "L>Print (Ctrl=Menu) | R>Print Setup"};
constexpr ResText SaveWorkTip{534, "L>Save Work | R>Save Data Menu"};
// Also shown by the shorter row of buttons for the hidden toolbar, so the wording has to suit both
// places.
constexpr ResText FindPeaksTip{535, "L>Find Peaks (Ctrl+1) | R>Peak Dialog"};
// Starts out as the button's tip and stays while the filter to repeat is `PatternFilter::Smooth`;
// for another filter `RepeatFilterTip` gives its menu caption.
constexpr ResText SmoothTip{536, "L>Smooth All (Ctrl+2) | R>Smoothing Dialog"};
// Names no right click, as the right-click handler of this button is empty.
constexpr ResText AcceptDerivedTip{537, "Accept Derived Pattern or Swap Back (Ctrl+3)"};
constexpr ResText DifferenceTip{538, "L>Difference Pattern | R>Invert Difference"};
constexpr ResText CalibrateTip{539, "L>Theta-Calibrate | R>Calibration Dialog"};
constexpr ResText FitProfilesTip{540, "L>Fit Profiles (Ctrl=All) | R>Fitting Dialog"};
constexpr ResText BackgroundTip{541, "L>Fit BG (Ctrl=Strip Ka2) | R>BG Dialog"};
constexpr ResText SearchMatchTip{542, "L>Search/Match | R>S/M Dialog"};
// The right click retrieves by chemistry once the database is ready; until then it leads to the
// database setup.
constexpr ResText RetrievalTip{543, "L>PDF Retrieval | R>Chemistry Retrieval"};
constexpr ResText RunMacroTip{554, "L>Execute Active Macro (Ctrl+0) | R>Macro Dialog"};
constexpr ResText ResizeListTip{434, "Right-Click to Resize This List"};
constexpr ResText NewMacro{2121, "New Macro"};
constexpr ResText TaskMacro{2112, "Task Macro"};
constexpr ResText ShutDownTip{31015, "Depress to shut down or log off computer upon completion of tasks"};
constexpr ResText ToolbarHelpTip{40588, "Help on the Toolbars"};
constexpr ResText CardBoxTip{40589, "PDF Number, Mineral Name or Phase List to Overlay"};
// Shown when `RemovableDriveFolder` returns an empty path; the handler then ends without opening
// the dialog.
constexpr ResText NoRemovableDrive{40590, "No Removable Drive Found!"};
// Shown through `ShowStatus`, when `WorkModified` is false, in place of a save.
constexpr ResText NothingToSave{40591, "Nothing to Save!"};

// The scan line
constexpr ResText FileListingTip{545, "Show or Hide File Listing (R>Place at Right-Side)"};
// `%1` is the place of the wavelength: 1.54 gives `X-ray Anode (Wavelength=1.54A)`.
constexpr ResText AnodeTip{552, "X-ray Anode (Wavelength=%1A)"};
// The Å in this group lies outside ASCII, so the file has to keep the encoding that the compiler
// expects.
constexpr ResText Copper{360, "Copper (Lambda = %1 Å)"};
constexpr ResText Molybdenum{361, "Molybdenum (Lambda = %1 Å)"};
constexpr ResText Nickel{362, "Nickel (Lambda = %1 Å)"};
constexpr ResText Cobalt{363, "Cobalt (Lambda = %1 Å)"};
constexpr ResText Iron{364, "Iron (Lambda = %1 Å)"};
constexpr ResText Chromium{365, "Chromium (Lambda = %1 Å)"};
constexpr ResText Silver{366, "Silver (Lambda = %1 Å)"};
constexpr ResText UserSpecified{367, "User-Specified (Lambda = %1 Å)"};
constexpr ResText AnodeTitle{30212, "Change Radiation Anode and Wavelength"};
constexpr ResText MoreOrFewerRecent{1319, "List More or Fewer Recent Files"};
constexpr ResText AllRecentTip{40592, "List All Recent Files"};
constexpr ResText RecentFilesTip{40593, "Recent Files (Ctrl=Overlay, Shift=Another Kelo)"};
constexpr ResText TitleTip{40594, "Pattern Title"};
constexpr ResText SimulatedNameTip{40595, "File Name of the Simulated Pattern"};
constexpr ResText KeepZeroShiftTip{40596, "Keep the Zero Shift for New Patterns"};
constexpr ResText ZeroShiftTip{40597, "Two-Theta Zero Shift of the Display (deg)"};
constexpr ResText ZoomRangeTip{40598, "Range of the Zoom Window - Click to Set"};
constexpr ResText StickProfileTip{40599, "Profile on Sticks"};
constexpr ResText TwoThetaIs{1664, "2T="};
constexpr ResText ZeroShift{1666, "2T(0)"};
constexpr ResText PatternPaneTip{426, "L> Hide or Show Top Pattern Window | R>Marginless Window"};

// The overlay bar and palette
constexpr ResText NextScanTip{40600, "Next/Previous Overlay (Ctrl+Up/Dn)"};
constexpr ResText SwapScanTip{40601, "L>Swap Overlay (Ctrl+Tab) | R>Flash It"};
constexpr ResText ScaleScanTip{40602, "Scale Intensity (Ctrl=1.0/Auto)"};
constexpr ResText OffsetScanTip{40603, "Offset Intensity (Ctrl+~)"};
constexpr ResText ShiftScanTip{40604, "Offset 2-Theta Zero (Ctrl=0.0/Auto)"};
constexpr ResText AddScanTip{40605, "Add Two Patterns (Ctrl+)"};
constexpr ResText SubtractScanTip{40606, "Subtract Two Patterns (Ctrl-)"};
constexpr ResText EraseScanTip{40607, "L>Erase One (Ctrl+Del) | R>Erase All"};
constexpr ResText OverlayCountTip{40608, "Number of Overlays (L>Listing | R>Hide/Show)"};
constexpr ResText ScanOverlayList{40609, "Scan Overlay List"};
constexpr ResText PdfOverlayList{40026, "PDF Overlay List"};
constexpr ResText PlaceBarTip{629, "Place Top or Middle or Bottom"};
constexpr ResText HidePaletteTip{40610, "Hide the Overlay Palette"};
constexpr ResText LineWidthTip{40611, "Width of d-I Line Markers (Shift=Scan Trace)"};
constexpr ResText OverlayColorTip{40612, "Color of the PDF Overlay (Shift=Scan Overlay)"};

// The label box
constexpr ResText RightClickToHide{429, "Right-Click to Hide"};
// The `%` is literal here: with no digit behind it, it is no place marker such as `%1`.
constexpr ResText LabelThresholdTip{4805, "I% Threshold of Stick Labeling"};
constexpr ResText FontSizeTip{2779, "Font Size (points):"};
constexpr ResText LabelIdentityTip{411, "Toggle Phase ID or d-Spacing"};
constexpr ResText LabelIntensityTip{412, "Toggle I% of Lines or Peaks"};
constexpr ResText LabelHklTip{413, "Toggle hkl Indices or Asterisks"};
constexpr ResText LabelNumberTip{414, "Toggle Sequence Numbers"};
constexpr ResText LabelMarkerTip{415, "Toggle Line Markers"};
constexpr ResText LabelVerticalTip{410, "Toggle Vertical Labels"};
constexpr ResText SpotlightTip{4357, "L>Spotlight on Peaks | R>Widen or Narrow Spots"};
constexpr ResText FormulaOnlyTip{4820, "Show Chemical Formula Only for Minerals"};
constexpr ResText NoLegendsTip{4821, "Don't Show PDF Legends in Zoom Window"};
constexpr ResText LegendsLeftTip{4822, "Show PDF Legends in Upper-Left of Zoom Window"};
constexpr ResText LegendsMiddleTip{4823, "Show PDF Legends in Upper-Middle of Zoom Window"};
constexpr ResText LegendsRightTip{4824, "Show PDF Legends in Upper-Right of Zoom Window"};
constexpr ResText LegendNumbersTip{4807, "Use PDF# as Legends"};

// The status bar
constexpr ResText HidePatternTip{573, "Click to Hide Pattern"};
constexpr ResText ChangeAxisTip{575, "Click to Change Axis (Ctrl+X)"};
// Stands in while `Pointer.Readout.Angle` is empty; the next two do the same for spacing and
// intensity.
constexpr ResText UnknownAngle{1665, "2T=?"};
constexpr ResText UnknownSpacing{40613, "d=?"};
constexpr ResText UnknownIntensity{40614, "I=?"};
// Takes the log panel's place only with logging off, margins hidden and the view zoomed; a click
// then calls `ZoomFull`.
constexpr ResText Unzoom{929, "Unzoom"};

} // namespace kelo::Str
