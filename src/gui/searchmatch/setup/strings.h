/*
 * Holds the texts of the search/match set-up window, each a constant that pairs a number with its
 * English wording. The window's frame and its pages take them by name, and GetResText turns one
 * into a string where code has to add to it. A single "&" marks the access key of a label, and
 * "&&" stands for a visible ampersand. Several texts describe mouse buttons or keys, so they have
 * to change together with the handlers they describe.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText SearchSetupTitle{40669, "Phase ID - Search/Match (S/M)"};
// The star of a page with changed settings is not part of these four titles; MarkedTabs adds it
// behind them each time it shows its value.
constexpr ResText GeneralTab{4050, "&General"};
constexpr ResText SearchTabAdvanced{4051, "&Advanced"};
constexpr ResText SearchTabExclusion{4052, "&Exclusion"};
constexpr ResText SearchTabHits{4053, "&Hits"};
// Explains the star, and is therefore set only on tabs that carry one; the others get an empty
// tip.
constexpr ResText NonDefaultTip{40670, "* Non-Default Settings"};
// L and R are the mouse buttons. The left click acts at once, the right one asks before it resets
// everything.
constexpr ResText ResetTip{40370, "L>Reset One Page | R>Reset All"};
constexpr ResText StepMainWindow{40084, "Main Window"};
// Belongs to the check box in the corner of the tabs, which is visible only while SearchContext is
// CardListOwner::None.
constexpr ResText HitsInMainTip{40671, "Check to Show Hits in Main Window"};
// Names entry 0 of the preset list, which stands for the defaults and has no file of its own.
// Choosing it clears the preset name.
constexpr ResText DefaultSearchMatch{4008, "Default Search_Match"};
constexpr ResText EnterNameToSave{30147, "Enter File Name to Save"};
constexpr ResText DeletePresetTip{40672, "Delete the Selected File"};

constexpr ResText SubfilesToSearch{40673, "[ ] Subfiles to Search:"};
// Shown when OK is pressed with nothing chosen to search; the window then stays open for the user
// to tick something.
constexpr ResText TickSubfilesToSearch{87603, "Tick the Subfiles to Search!"};
constexpr ResText SearchFilters{40674, "[ ] Search/Match Filters:"};
constexpr ResText UncheckFiltersTip{40675, "Click to Uncheck All Filters"};
// The filters are off by default, so ticking this one puts a star on the General tab.
constexpr ResText UseChemistryFilter{4001, "Use Chemistry Filter"};
constexpr ResText UseFluorescentData{40676, "Use Fluorescent Data"};
constexpr ResText UseStoichiometryFilter{40677, "Use Stoichiometry Filter"};
constexpr ResText UseCellDataFilter{40678, "Use Cell Data Filter"};
constexpr ResText UsePdfDataFilter{40679, "Use PDF Data Filter"};
constexpr ResText UsePdfColorFilter{40680, "Use PDF Color Filter"};
constexpr ResText SinglePhaseSearch{40681, "Do Single Phase S/M"};
constexpr ResText SevereOrientationSearch{40682, "Severe Orientation S/M"};
constexpr ResText FilmDataSearch{40683, "S/M for XRD Film Data"};
constexpr ResText StrongestLineInFocus{40684, "100% Line in S/M Focus"};
constexpr ResText IgnoreDataOutsideFocus{40685, "Ignore Data outside Focus"};
// Duplicates, deleted phases, ICSD hits and organics are excluded by default, so unticking one of
// these stars the tab. Isotypical and metallic phases are the reverse: there the tick is the
// change.
constexpr ResText ExcludeDuplicatePhases{4029, "Exclude Duplicate Phases"};
constexpr ResText ExcludeIsotypicalPhases{40686, "Exclude Isotypical Phases"};
constexpr ResText ExcludeMetallicPhases{40687, "Exclude Metallic Phases"};
constexpr ResText ExcludeDeletedPhases{40688, "Exclude 'Deleted' Phases"};
constexpr ResText ExcludeIcsdHits{40689, "Exclude ICSD Hits in RDB"};
constexpr ResText ExcludeRdbOrganics{40690, "Exclude Organics in RDB"};
constexpr ResText DemoteExcessiveLines{40691, "Demote if Excessive Lines"};
constexpr ResText EraseExistingHits{40625, "Erase Existing PDF Hits"};
constexpr ResText ClassLegendTitle{40692, "Color Hits by PDF Categories"};
// Major phases are the default focus and what a reset returns to; minor or trace phases star the
// General tab.
constexpr ResText FocusOnMajor{40693, "S/M Focus on Major Phases"};
constexpr ResText FocusOnMinor{40694, "S/M Focus on Minor Phases"};
constexpr ResText FocusOnTrace{40695, "S/M Focus on Trace Phases"};
// A focus on the pattern, not on a kind of phase: neither a reset nor a preset replaces it, and it
// does not star the tab.
constexpr ResText FocusOnZoom{40696, "S/M Focus on Zoom Window"};
constexpr ResText FocusOnPainted{40697, "S/M Focus on Painted Peaks"};
constexpr ResText AutomaticMatchingLines{40698, "Automatic Matching Lines"};
constexpr ResText MatchingLinesTip{40699, "Threshold of Matching Lines"};
constexpr ResText PromoteFilteredHits{40700, "Promote Filtered Hits by %"};
constexpr ResText ElementSetTip{40640, "Preset Chemistry Filters"};

constexpr ResText AnalysisAfterSearch{40701, "Analysis after S/M:"};
constexpr ResText NoAnalysis{40702, "No Analysis after S/M"};
constexpr ResText FactorAnalyzeHits{40703, "Factor-Analyze Hit List"};
// The doubled ampersand shows as one; a single one would be taken as the mark of an access key and
// vanish.
constexpr ResText AnalyzeAndTrimHits{40704, "Analyze && Trim Hit List"};
constexpr ResText SearchRemainingPeaks{40705, "S/M Remaining Peaks"};
constexpr ResText PdfClassFilter{40706, "Kelo's PDF Class Filter:"};
constexpr ResText ExcludeNoClass{40707, "Exclude None"};
constexpr ResText ExcludeUncommonClass{40708, "Exclude (?) Phases"};
constexpr ResText CommonClassOnly{40709, "S/M (+) Phases Only"};
constexpr ResText UseClassWeighting{40710, "Use ZPC Weighting"};
constexpr ResText SensitivitiesAndThresholds{40711, "S/M Sensitivities && Thresholds:"};
// This label and those below end in a sign because the value is read on from it; the sign also
// tells whether a limit itself is included, as "<=" does and ">" does not.
constexpr ResText ErrorWindow{40459, "Two-Theta Error Window ="};
constexpr ResText GaugeIntensity{40712, "Intensity Matching ="};
constexpr ResText GaugeTwoTheta{40713, "Two-Theta Matching ="};
constexpr ResText GaugeSolidSolution{40714, "Solid Solution Range(%) ="};
// This limit and the cutoff below star the Advanced tab only if the smaller of them is under 40.
constexpr ResText GaugeMaxHits{40715, "Max # of Hits per S/M ="};
constexpr ResText GaugeFomCutoff{40661, "Figure-of-Merit Cutoff ="};
constexpr ResText GaugeColorFom{40716, "Color Hits of FOM <="};
constexpr ResText GaugeLowAngle{40717, "Alert Low Angle Peak% >"};
constexpr ResText HitColorTip{40718, "Click to Change Color"};
constexpr ResText ColorKeyTip{40719, "Color File-ID or PDF-# in List View"};

// Names the gestures that remove a phase, so it must keep step with the list's handlers.
constexpr ResText ApplyExclusionList{40720, "Apply (double click or delete key to remove a phase from list)"};
constexpr ResText ExclusionHint{40721, "To exclude a phase, hold Ctrl down while erasing it from S/M display."};

// The Hits tab is starred only if this is on and the listing has entries.
constexpr ResText PromoteFrequentHits{40722, "Promote the Following Frequent Hits by %="};
constexpr ResText ListingFileTip{40723, "Hit Listing File - Enter New Name if Desired"};
constexpr ResText CopyListingTip{40724, "Copy Hit List to Clipboard"};
constexpr ResText BrowseListingTip{40725, "Browse the Selected File"};
// Ctrl reaches from the selected entry downwards here, but over the whole listing in the tip for
// compacting.
constexpr ResText EraseListedTip{40726, "Erase One (Ctrl=All Below)"};
constexpr ResText ShowCardTip{40653, "Show PDF Card"};
constexpr ResText CompactListingTip{40727, "Compact Selected Hit (Ctrl=All)"};
constexpr ResText SearchListingTip{40728, "Search/Match Current Hit List"};
constexpr ResText OverlayTip{40729, "Overlay Selected Hits in Zoom Window"};

} // namespace kelo::Str
