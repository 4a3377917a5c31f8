/*
 * Holds the wording of the results window, its captions, tips, messages and menu entries, as
 * compile-time constants that each pair a number with an English text. The numbers follow no
 * order, but none occurs twice here, and a new entry should keep it so. The texts describe mouse
 * buttons and keys that are handled elsewhere, so a change of behaviour there needs a change of
 * wording here.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// The window.
constexpr ResText MatchTitle{4300, "Search/Match Display"};
constexpr ResText MatchSubfiles{4024, "[ ] Subfiles to Search:"};
constexpr ResText MatchAllSubfiles{4070, "All Subfiles (No Deleted)"};
// The single ampersand suits text shown as it stands. On a Qt button or menu entry it would mark a
// shortcut letter and would have to be doubled to be seen, as in LineScalingTip.
constexpr ResText MatchInorganics{4071, "PDF & ICSD Inorganics"};
constexpr ResText MatchMinerals{4072, "PDF & ICSD Minerals"};
constexpr ResText MatchWithoutIcsd{4068, "Exclude ICSD Hits in RDB"};
constexpr ResText MatchWithoutOrganics{4069, "Exclude Organics in RDB"};
constexpr ResText LoadingMatchDisplay{626, "Loading S/M Display"};
constexpr ResText SMHitListing{4109, "S/M Hit Listing"};
constexpr ResText CopyToClipboard{161, "Copy to Clipboard"};
constexpr ResText NoMatchFound{4208, "No Match Found in the Search!"};
constexpr ResText NoSimilarPhase{4307, "No Similar Phase Found!"};
constexpr ResText NoUnmatchedPeaks{4309, "No Unmatched Peaks Found!"};
// RulerFrame paints this in the narrow strip left of the upper pane, and only while SMHighFrame is
// off. The strip is as high as the plot and one line of text wide, so a longer caption may not
// fit.
constexpr ResText HitProfileCaption{4362, "Hit-Profile"};
constexpr ResText DividerTip{558, "Drag to Resize, DblClick to Widen or Narrow"};

// The command toolbar.
constexpr ResText CloseMatchTip{4310, "Close S/M Window"};
// L> introduces what the left button does and R> what the right one does, with a bar between them.
// Tips for buttons with two actions keep this form throughout.
constexpr ResText PrintListTip{4311, "L>Print Hit List | R>Setup Printer"};
constexpr ResText SaveHitsTip{4312, "L>Save Hit List | R>Export Hit List"};
constexpr ResText CopyHitsTip{4313, "L>Copy Hit List | R>Load Hit List"};
constexpr ResText AnalyzeHitsTip{4314, "L>Factor Analysis | R>Scatter-Plot"};
constexpr ResText HitChemistryTip{4315, "L>Hit Chemistry | R>Filter List"};
constexpr ResText HitCalibrationTip{4316, "L>Theta Calibration | R>Dialog"};
constexpr ResText ToggleRawTip{4317, "Toggle BG-Removed and Raw Pattern"};
constexpr ResText SearchAgainTip{4318, "L>Search Again | R>S/M Dialog"};
constexpr ResText RetrievalTip{543, "L>PDF Retrieval | R>Chemistry Retrieval"};

// The graph toolbar and the boxes beside it.
constexpr ResText LineScalingTip{4330, "Apply I%, Offset && d/d(0)(F2)"};
// The key in brackets is plain text and binds nothing, so a shortcut that moves has to be changed
// here as well. No two tips of this group name the same key.
constexpr ResText LineIdTip{4331, "Show Line ID (F3)"};
constexpr ResText LineHklTip{4332, "Show Line hkl (F4)"};
constexpr ResText LineIntensityTip{4333, "Show Line I% (F5)"};
constexpr ResText VerticalFont{2804, "Vertical Font"};
constexpr ResText MineralFormulaTip{4304, "Show Chemical Formula for Minerals (F7)"};
constexpr ResText ResidualTip{4305, "Show Residual Pattern after Checked Hits"};
constexpr ResText MainOverlaysTip{4308, "Show PDF Overlays of Main Window (F9)"};
constexpr ResText SimulateCheckedTip{4334, "Simulate Pattern of Checked Hits (F10)"};
constexpr ResText SimulationDialogTip{4335, "Show Pattern Simulation Dialog"};
constexpr ResText LegendsLeftTip{4336, "Left <- ID Legends (Ctrl+<)"};
constexpr ResText LegendsRightTip{4337, "ID Legends -> Right (Ctrl+>)"};
constexpr ResText LegendNumbersTip{4807, "Use PDF# as Legends"};
// The switch alone may show nothing: RulerFrame::Refresh also wants at least one checked hit
// before it makes the band visible.
constexpr ResText HitRibbonsTip{4365, "Show Ribbons of Checked Hits (F11)"};
// The ruler needs margins too. With MainLayout.Marginless set, RulerFrame leaves it out whatever
// ShowAxisScaling says.
constexpr ResText AxisScalingTip{4364, "Show Two-Theta Axis Scaling (F12)"};
constexpr ResText SpotlightTip{4357, "L>Spotlight on Peaks | R>Widen or Narrow Spots"};
constexpr ResText CardEntryTip{551, "PDF Overlay: Recall by PDF-# or Mineral Name"};
// Easily confused with MatchZeroToolTip further down, which is the one MatchViewTools gives to its
// first button.
constexpr ResText MatchZeroTip{591, "Two-Theta Zero Offset (Check to Keep for New File)"};
constexpr ResText PlaceBarTip{629, "Place Top or Middle or Bottom"};
constexpr ResText ReadListTip{4303, "Read List From File"};
constexpr ResText LabelSizeTip{40730, "Font Size of Line Labels"};

// The buttons beside the lists.
constexpr ResText CalculateFomTip{4346, "L>Calculate FOM | R>Calculate All"};
constexpr ResText UnmatchedPeaksTip{4340, "List Unmatched Peaks after Checked Hits"};
constexpr ResText LineHeightTip{4345, "Scale d-I Line Height"};
constexpr ResText LineZeroTip{4344, "Offset d-I Line Zero"};
constexpr ResText LineRatioTip{4343, "Scale d-I Lines in D"};
// A key in brackets before the bar alters the left click only.
constexpr ResText EraseHitTip{4341, "L>Erase (Ctrl=Exclude) | R>Erase Unchecked"};
constexpr ResText TrimGroupTip{4355, "Trim & Restore Group"};
constexpr ResText TrimList{3030, "Trim Hit List Using Boolean Filters"};
constexpr ResText RestoreHitsTip{4222, "Restore Hit List"};
constexpr ResText SimilarPhasesTip{4306, "L>List Similar Phases | R>Choose Subfile to Search"};
constexpr ResText SortLikelyTip{3354, "Sort List on Most-Likely"};
constexpr ResText SortCheckedTip{3353, "Sort List on Checked Hits (Ctrl/R-Click>Toggle Checks)"};
constexpr ResText ExitMatchTip{4319, "L>Close S/M Window | R>Toolbar Layout"};
constexpr ResText SearchOnPeakTip{4221, "Double Click to Search on the Peak"};
constexpr ResText HitColumnsTip{40731, "Show Fewer or More Columns"};
constexpr ResText ClearHitsTip{40732, "Double Click to Empty the List"};

// Around the panes.
constexpr ResText MatchZeroToolTip{567, "Ctrl=Offset Two-Theta Zero"};
// The reset is the Ctrl branch of spreadScans, which puts its level back to 0.
constexpr ResText MatchStackTip{565, "Offset Overlays (Ctrl=Reset)"};
// The keys named in this tip and the next three reach the step functions through the Tool overload
// that passes on press.Keys, so wording and functions have to change together.
constexpr ResText MatchAutoScaleTip{564, "Auto Scale in Range (Shift=Offset, Ctrl=Reset)"};
constexpr ResText MatchZoomYTip{563, "Zoom in Y (Ctrl=Slow)"};
constexpr ResText MatchZoomXTip{562, "Zoom in X (Ctrl=Slow)"};
constexpr ResText MatchPanTip{561, "Pan Left/Right (Ctrl=Slow, Shift=Page)"};
// Follows LastOrExactRange, where the primary way calls ZoomBack and the other opens the xZoom
// window.
constexpr ResText MatchRangeTip{560, "L>Full/Last Range | R>Exact Range"};
// The two halves belong to two separate flags: the left click flips SMHighFrame, and the right
// click flips ShowHighPane, which hides the whole upper row.
constexpr ResText FlipViewTip{40733, "L>Overview or Hit-Profile | R>Show or Hide the Top Pane"};
// A double click to the left of either pane also cycles the scale, so the button isn't the only
// way to the left action.
constexpr ResText FlipAxisTip{40734, "L>Linear, Square-Root or Log Scale | R>Show or Hide the Y-Axis"};
constexpr ResText OverviewStartTip{40735, "Start Angle of the Overview"};
constexpr ResText OverviewResetTip{40736, "Start with the Pattern"};
constexpr ResText LowAngleAlertTip{40737, "Show the Hit's Strong Lines below the Start Angle"};
constexpr ResText RibbonLineWidthTip{40738, "Set Line Width of Reflection Markers"};
// Serves both the width button and the swatches, which is why it speaks of width or colour. The
// right click hides the bar from either: the button has its own handler, and the swatches let the
// press through to StickBarMargin.
constexpr ResText StickBarTip{40739, "L>Width or Color of the Lines | R>Hide"};
constexpr ResText CardPanelSizeTip{40740, "Narrow or Wide Card"};

// The status bar.
constexpr ResText ToolbarLayoutTip{40741, "Toolbar Layout"};
constexpr ResText HitsAtBottomTip{4320, "Hit List at Bottom"};
constexpr ResText HitsAtLeftTip{4321, "Hit List at Left Side"};
constexpr ResText HitsAtRightTip{4322, "Hit List at Right Side"};
constexpr ResText AcceptedListTip{4323, "L>Show PDF Hits | R>Copy S/M Hits"};
constexpr ResText HitCardTip{4342, "Show PDF Card"};
constexpr ResText HitStructureTip{4367, "Browse Crystal Structure Data"};
constexpr ResText Unzoom{929, "Unzoom"};
constexpr ResText LogOff{576, "LOG=OFF"};
constexpr ResText LogOn{577, "LOG=ON"};

// The menus.
constexpr ResText Chemistry{252, "&Chemistry..."};
// The ampersand marks the letter that Qt underlines and takes as the key for the entry, here S.
constexpr ResText Stoichiometry{253, "&Stoichiometry..."};
constexpr ResText Miscellaneous{254, "&Miscellaneous..."};
constexpr ResText UnitCellData{255, "&Unit Cell Data..."};
// The mark falls on the second word because &Chemistry already has the C in this group, and two
// entries of one menu shouldn't share a letter.
constexpr ResText TrimColor{256, "Color &Information..."};
constexpr ResText HitsOfSameChemistry{4347, "Same &Chemistry"};
constexpr ResText HitsOfSameName{4352, "Same Phase &Names"};
// The sign in brackets is the one UncommonClass carries, as the (+) of the next entry is that of
// CommonClass. A new sign has to be put into both places, or the menu and the legend no longer
// match.
constexpr ResText TrimUncommon{4027, "Exclude (?) Phases"};
constexpr ResText TrimToCommon{4026, "S/M (+) Phases Only"};
constexpr ResText TrimToLight{3906, "&Light Elements"};
constexpr ResText TrimToCommonElements{3905, "&Common Elements"};
constexpr ResText SimilarPhases{4351, "&Similar Phases"};
constexpr ResText MineralGroup{4350, "&Mineral Group"};
constexpr ResText AddToUserfile{246, "Add to d-I &Userfile..."};

// The legend of the classes.
constexpr ResText ClassLegendTitle{40692, "Color Hits by PDF Categories"};
constexpr ResText ByCellType{40744, "Cell Type"};
constexpr ResText DataSourceCaption{3335, "Data Source"};
constexpr ResText PdfClass{3333, "Kelo's PDF Class"};
constexpr ResText ApplyClassColors{40745, "Apply Colors"};
constexpr ResText Diffractometer{3160, "Diffractometer"};
constexpr ResText Calculated{3168, "Calculated"};
constexpr ResText Densitometer{3164, "Densitometer"};
constexpr ResText FilmVisual{3165, "Film/Visual"};
constexpr ResText CommonClass{3175, "Common(+)"};
constexpr ResText IntermediateClass{3176, "Intermediate"};
constexpr ResText UncommonClass{3177, "Uncommon(?)"};
// One entry covers two crystal systems, hexagonal and trigonal.
constexpr ResText LegendHexagonal{40746, "Hex/Trigonal"};

} // namespace kelo::Str
