/*
 * Gives the reports their fixed texts as compile-time constants, each pairing a number with an
 * English text. Report code takes an entry by name and uses it as a title, caption, job name or
 * message, and a text with %1, %2 or %3 needs those markers filled first. No number occurs twice
 * in this header, and the order of the entries carries no meaning. FileName, ProcLabel and
 * NoteLabel are also defined in the same namespace by the stress reports' strings, so a source
 * file can include only one of the two headers.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText PeakSearchReport{4950, "Peak Search Report"};
// TitleOf falls back on this when the caller gives an empty title, so it can head atom tables,
// bond lists and reflection lists alike.
constexpr ResText CrystalStructureTitle{845, "Crystal Structure"};
constexpr ResText ReflectionListing{843, "Reflection Listing"};
// Only names the print job in PrintStructureLists; the heading on the page comes from the caller's
// caption.
constexpr ResText BondListing{7096, "Bond Distance and Angle"};
// StructureListPages appends the bond limits directly, joined by slashes, so the trailing space is
// the only gap before the first number.
constexpr ResText BondTag{7109, "Bond: "};
// Stands at the right of every bond list heading, whether or not a row is marked. PrintRightText
// measures it first, so a longer text leaves less room for the heading at the left.
constexpr ResText AbnormalDistance{7111, "* Abnormal Distance"};
// Fills the second cell of an uncertainty row. IsEsdRow recognises such a row by its blank first
// cell, not by this text, so rewording it does not affect the pairing with the atom above.
constexpr ResText EsdTag{45212, "(esd)"};
constexpr ResText ListCopied{606, "List Copied to Clipboard"};
constexpr ResText ExtendedReport{4973, "Peak ID Extended Report"};
constexpr ResText CompactReport{4974, "Peak ID Compact Report"};
constexpr ResText ComparisonReport{4977, "Peak Comparison Report"};
constexpr ResText PaintReport{841, "Peak Paint Report"};
constexpr ResText CalibrationReport{1850, "Theta Calibration Report"};
constexpr ResText PeakIdReport{40573, "Peak ID Report"};
constexpr ResText ProfileFittingReport{6042, "Profile Fitting Report"};
constexpr ResText PdfOverlayList{40026, "PDF Overlay List"};
constexpr ResText CardListReport{40574, "PDF Hit Listing"};
constexpr ResText HitListReport{40027, "S/M Hit Listing"};
constexpr ResText ScanPeaksNotListed{94600, "No Peaks of [%1] Are Listed: Find Peaks in All Overlays (Overlay in Analyze > Find Peaks, F2) to Compare Them!"};
// %1 is the number of scans that fit, %2 the number left out and %3 the first of those. With room
// for 5 of 8 scans, %1 is 5, %2 is 3 and %3 names the sixth.
constexpr ResText ScansNotPrinted{95120, "The Page Has Room for the First %1 Overlaid Scans: %2 from [%3] On Are Not Printed - Print in Landscape or Save the Report for All"};
// Takes the same three values in the same order as ScansNotPrinted, but without the advice to
// print in landscape.
constexpr ResText ScansNotPrintedAcross{95125, "The Page Has Room for the First %1 Overlaid Scans: %2 from [%3] On Are Not Printed - Save the Report for All"};
constexpr ResText PhasesNotListed{95460, "Only the First %1 Shown Phases Are Listed: %2 from [%3] On Are Left Out, and No Peak Shows Their Lines"};
constexpr ResText ScansNotCompared{94931, "Only the First %1 Overlaid Scans Are Compared: %2 from [%3] On Are Left Out"};
constexpr ResText HitsKeptFrom{88480, "Hits Kept from %1: Their FOM, I% and 2T(0) Are of That Pattern"};
constexpr ResText PhaseIdReport{40035, "Phase ID Report"};
// Here %2 is the total, not the number left out as in PhasesNotListed: with 4 of 10 phases on the
// page, %1 is 4 and %2 is 10.
constexpr ResText PhasesNotOnPage{95462, "Only %1 of the %2 Identified Phases Are on the Page: Those from [%3] On Are Left Out - Clear \'Plot on Report Page\' to List Them All"};

constexpr ResText TwoTheta{1650, "2-Theta"};
constexpr ResText TwoT{1663, "2T"};
constexpr ResText ZeroShift{1666, "2T(0)"};
constexpr ResText Background{1660, "BG"};
constexpr ResText Height{1661, "Height"};
constexpr ResText Area{1662, "Area"};
constexpr ResText Fwhm{1648, "FWHM"};
constexpr ResText PhaseId{3331, "Phase ID"};
constexpr ResText Delta{1851, "Delta"};
constexpr ResText DeltaD{1861, "Del-d"};
constexpr ResText UnmatchedLine{40575, "Unmatched Line"};
constexpr ResText LineShifts{40576, "Line Shifts of Individual Phases:"};

constexpr ResText CentroidAngle{750, "Centroid-A"};
constexpr ResText CentroidD{751, "Centroid-d"};
constexpr ResText LeftAngle{752, "Left Angle"};
constexpr ResText RightAngle{753, "Right Angle"};
constexpr ResText LeftCounts{754, "Left Counts"};
constexpr ResText RightCounts{755, "Right Counts"};
constexpr ResText AreaTimesStep{756, "Area(I*Step)"};
constexpr ResText AreaCounts{757, "Area(Counts)"};
constexpr ResText PeakHeight{758, "Peak Height"};
// The value can follow directly, as the text ends in a space; RangeOfFit and ErrorWindow end at
// the equals sign and need a space added.
constexpr ResText TotalArea{30410, "Total Area = "};
constexpr ResText AmorphousPeak{40577, "Amorphous Peak"};
constexpr ResText FwhmThreshold{40578, "FWHM-Threshold"};

constexpr ResText MeanDelta{1852, "|Delta 2-Theta| = "};
constexpr ResText ReferenceLines{1854, "Reference Lines = "};
constexpr ResText RangeOfFit{1856, "Two-Theta Range of Fit ="};
constexpr ResText ErrorWindow{1857, "Two-Theta Error Window ="};
constexpr ResText OutlierRejection{1858, "Outlier Rejection at %1 sigmas"};
constexpr ResText UseAllPeaks{5105, "Use All Peaks"};

constexpr ResText FileId{40579, "File ID"};
constexpr ResText WeightPercent{1659, "Wt%"};
constexpr ResText Tag{40580, "Tag"};
constexpr ResText LineCount{3531, "#d/I"};
constexpr ResText PdfNumber{3334, "PDF-#"};
// Filling %1 with the Tag caption gives "Tag-Column: ", ready for the explanation to follow.
constexpr ResText ColumnLegend{30400, "%1-Column: "};
constexpr ResText CommonPatterns{30411, "Common/Good Patterns"};
constexpr ResText UncommonPatterns{30412, "Uncommon/Non-Ambient Patterns"};
constexpr ResText IntermediatePatterns{30413, "Intermediate Patterns"};
constexpr ResText Deleted{3535, "Deleted"};
constexpr ResText Calculated{3168, "Calculated"};
constexpr ResText Diffractometer{3160, "Diffractometer"};
constexpr ResText Densitometer{3164, "Densitometer"};
constexpr ResText FilmVisual{3165, "Film/Visual"};
constexpr ResText OtherUnknown{3166, "Other/Unknown"};
constexpr ResText UseChemistryFilter{4001, "Use Chemistry Filter"};
constexpr ResText DefaultSearchMatch{4008, "Default Search_Match"};

constexpr ResText ClientGroup{40581, "Client Information:"};
constexpr ResText AnalystGroup{40582, "Analyst Information:"};
constexpr ResText PartyName{40583, "Name:"};
constexpr ResText PartyVoice{40584, "Voice:"};
constexpr ResText PartyFax{40585, "Fax:"};
constexpr ResText PartyMail{40586, "E-Mail:"};
constexpr ResText PartySample{40587, "Sample ID:"};

constexpr ResText FileName{1047, "File Name"};
constexpr ResText ScanId{625, "Scan ID"};
constexpr ResText TaskMacro{2112, "Task Macro"};
constexpr ResText Characterization{2157, "Peak Characterization"};
constexpr ResText ProfileItem{2160, "Profile Item"};
constexpr ResText FittedProfile{2162, "Fitted Profile %1"};
constexpr ResText RangeNumber{2163, "Range %1"};
constexpr ResText RangeToCharacterize{2165, "Two-Theta Range to Characterize"};

constexpr ResText Sequence{2003, "Sequence #"};

constexpr ResText ChemicalFormula{3332, "Chemical Formula"};
constexpr ResText Mac{8014, "MAC"};
constexpr ResText Lac{8020, "LAC"};
constexpr ResText NormalisedWeight{8012, "Wt(n)%"};
constexpr ResText NormalisedVolume{8013, "Vol(n)%"};
constexpr ResText ProcLabel{834, "PROC: "};
constexpr ResText CalculationUsing{8008, "Calculation Using:"};
constexpr ResText PeakArea{1643, "Peak Area"};
constexpr ResText OrientationCorrection{8053, "Preferred Orientation Correction"};
constexpr ResText BrindleyCorrection{8009, "Brindley Correction"};
constexpr ResText Microns{47307, "microns"};
constexpr ResText NoteLabel{837, "NOTE: "};
constexpr ResText MacMeaning{8016, "Mass Absorption Coefficient (cm^2/g)"};
// The linear coefficient is the mass coefficient times the density, hence the different unit: 50
// cm^2/g at 2 g/cm^3 gives 100 1/cm.
constexpr ResText LacMeaning{8021, "Linear Absorption Coefficient (1/cm)"};
constexpr ResText ParticleSize{8010, "Average Particle Size in Microns"};
constexpr ResText InternalPlotTitle{8040, "Internal Standard Calibration Plot"};
constexpr ResText ExternalPlotTitle{8050, "External Standard Calibration Plot"};
constexpr ResText SpikingPlotTitle{8051, "Spiking Plot - I(s)/I(?) vs Wt% of Phase(s) Added to the Mixture"};
constexpr ResText SlopeOfPlot{8044, "Slope of Calibrated Plot = "};
constexpr ResText OriginalContent{8052, "Wt% of Phase(s) in the Original Mixture"};
constexpr ResText WithIntercept{47301, "Y=A+B*X"};
constexpr ResText InternalStandard{8005, "Internal Standard"};
constexpr ResText SpikingPhase{8073, "Spiking Phase"};
constexpr ResText ReferencePhase{8074, "Reference Phase"};
constexpr ResText NoneChosen{1580, "None"};
constexpr ResText OthersAmorphous{47308, "Others + Amorphous"};
constexpr ResText NewQuantAnalysis{8011, "New Quantitative Analysis"};
constexpr ResText DefaultQuantTitle{8000, "Quantitative Analysis from Profile-Fitted Peaks"};

// The similar-file search.
constexpr ResText FindSimilarTitle{41967, "Find Similar Pattern Files with Thumbnails"};
// Like the captions after it, this has no colon or trailing space, so a value set on the same line
// needs its own separator.
constexpr ResText Mismatch{41968, "Mismatch"};
constexpr ResText Date{1051, "Date"};
constexpr ResText Folder{41969, "Folder"};
constexpr ResText CurrentPattern{41970, "Current Pattern"};

} // namespace kelo::Str
