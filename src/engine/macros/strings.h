/*
 * Holds the wording that the macro code puts in its messages, prompts and notes of work left
 * undone, each constant pairing a number with its English text. ResTextSub puts its arguments into
 * %1, %2 and %3 in that order, so a reworded text must keep its markers and what each stands for.
 * How a step gives a text decides what follows: through LeaveUndone the step fails and the run can
 * go on, while a text given through ShowMsg ends the run.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// Running.
constexpr ResText TaskMacro{2112, "Task Macro"};
constexpr ResText EndOfMacro{2113, "End of Task Macro"};
constexpr ResText CancelOfMacro{2118, "Cancel of Task Macro"};
constexpr ResText BeginOfMacro{2126, "Begin of Task Macro"};
constexpr ResText InvalidMacro{30155, "Macro File is Invalid/Missing!"};
constexpr ResText InvalidMacroStep{41341, "This line names no task: %1"};
// The calibration steps fill %1 with the name they looked for, or with the number when the step
// has no name: a step with only the number 7, when no curve 7 is stored, gives "Can't Find [7]".
// An external calibration with neither falls back on the task's own caption.
constexpr ResText CantFind{30146, "Can't Find [%1]"};
constexpr ResText KeloPrefix{831, "KELO: "};
constexpr ResText TooFewResolvedPeaks{818, "Insufficient Number of Resolved Peaks to Proceed!"};
constexpr ResText ListingPatternFiles{30225, "Listing Pattern Files"};
// Given when FindTask returns no handler, before anything of the step has run. The step counts as
// failed, so the outputs bound to it are passed over without a message of their own.
constexpr ResText TaskNotAvailable{41213, "Task [%1] is not Available in This Edition!"};
constexpr ResText NoPatternForTask{41214, "No Pattern is Loaded for Task [%1]!"};
constexpr ResText NoFilesForTask{41215, "No Pattern Files for Task [%1] in [%2]!"};
constexpr ResText NobodyToPrompt{41216, "Task [%1] can't Run in Batch Mode!"};
constexpr ResText NoLinesOfStandard{41217, "No Lines of Standard [%1] in the Scan Range!"};
constexpr ResText NoDatabaseForMacro{41218, "No Reference Database to Search!"};
constexpr ResText NothingOverlaid{41219, "Nothing was Overlaid from [%1]"};
constexpr ResText NoMatchInPattern{59198, "No Match Found in the Search of [%1]: its hit listings are not written"};
constexpr ResText NoMatchInPatternBecause{
    88710, "No Match Found in the Search of [%1], its hit listings are not written: %2"};
constexpr ResText SearchedDatabases{94860, "Searched %1"};
constexpr ResText DatabaseOfCards{94861, "%1 with %2 Card(s)"};
constexpr ResText SearchEndedByError{
    89810, "The Search of [%1] Ended by an Error, its hit listings are not written: %2"};
// A single scan never meets this; several must pass SameScanSet. The check comes before the psi
// angles are fixed and the LPA correction is applied, so a refused set keeps its counts as they
// were.
constexpr ResText NotOneSeries{41220, "The Loaded Scans can't be Fitted as One Series!"};
constexpr ResText NoStressFits{86133, "No Peak of the Tilt Scans of [%1] is Fitted: No Stress to Report"};
constexpr ResText PresetNotRead{40173, "Unable to Read [%1]"};
constexpr ResText OutputIsInput{41221, "Output Would Replace the Pattern File [%1]"};
constexpr ResText OutputKept{41222, "Existing File Kept [%1]"};
constexpr ResText NoStructureListHead{88990, "No Column is Headed GCSD# in the First Five Lines of [%1]"};
// The fallback reason, used only when a step fails, the run still goes on and
// MacroRun.ReasonsGiven has not moved: a count of 3 before and after the step brings this text,
// while 3 and then 4 means the step has explained itself.
constexpr ResText StepLeftUndone{86191, "Task [%1] could not be Done on [%2]"};
// Differs from NoStressFits in that peaks were fitted here, but no phi group gave a line. It is
// given only after every group has been analysed, because the doubts gathered on the way are noted
// with it.
constexpr ResText NoStressLine{86192, "The Tilt Scans of [%1] Give No Stress Line: No Stress to Report"};
// Reached only when fitted profiles exist, since NoProfilesForSize is tested first. The report and
// plot steps fit again on their own and can give it as well as the fitting step.
constexpr ResText NoSizeLine{88454, "The Profiles of [%1] Give No Size/Strain Line: No Significant Profile of the Phase Is Broader Than the Instrument\'s FWHM with an Error of Its Width - No Size or Strain to Report"};
// Given only when no lattice average was found, RefineLattice returned no fault text and no row of
// LatticeSet counts as a lattice row. A fault text takes precedence over it.
constexpr ResText NoIndexedPeaks{88448, "No Peak of [%1] Has Miller Indices, Own or from the Selected Overlay\'s Lines - No Lattice Constants to Calculate!"};
// %1 is the output, %2 the scan and %3 the parent task. With a task at step 1 and its outputs at 2
// and 3, RunWithOutputs consumes all three and the loop resumes at 4; an output that the loop
// itself meets, say because another task stands between, gets this text.
constexpr ResText OutputApartFromTask{
    89610, "Task [%1] was Skipped on [%2]: It Writes an Output of Task [%3] and Must Directly Follow That Task or Its Other Outputs"};
constexpr ResText MacroIncomplete{41223, "Task Macro [%1] has Left Work Undone:"};
constexpr ResText StepValuesUnread{90050, "Task [%1] was Skipped on [%2]: Its Values [%3] can\'t be Read"};
constexpr ResText StepValuesWithin{93400, "Task [%1] Runs with Values Brought within Their Ranges: %2"};
constexpr ResText RangeBeyondPattern{
    93409, "The Range %1 of the Whole Pattern Fit Lies Beyond the Pattern [%2] - Refined over %3"};
constexpr ResText RangeTooNarrow{
    94824, "The Range %1 of the Whole Pattern Fit Is Narrower Than 5° Within the Pattern [%2] - Refined over %3"};
// A note, not a failure: calibration goes on with %2. The step's number counts from 0, so 2 means
// the third standard in the file; a number outside the list gives CantFind instead.
constexpr ResText StandardNotHeld{
    93410, "The Standards Hold No [%1] - Calibrated with [%2], the Standard of the Step\'s Number"};
constexpr ResText DeadTimeCorrectsNothing{
    93411, "A Dead Time of %1 µs, Below 1 µs, Corrects Nothing: the Counts of [%2] Are Not Corrected"};
constexpr ResText RangeItemsUnread{
    93412, "The Range Line of Task Macro [%1] Holds Items That Are No Angles, Which Its Steps Leave Out: %2"};
constexpr ResText ConstantFwhmUnread{
    93413, "Task Macro Names a Constant FWHM of [%1], Which Is No Number: Its Steps Use the Constant FWHM of %2°!"};
constexpr ResText ConstantFwhmTooWide{
    93414, "Task Macro Names a Constant FWHM of %1°, Wider Than the Preferences Allow: Its Steps Use %2°!"};
constexpr ResText ConstantFwhmNotWide{
    94822, "Task Macro Names a Constant FWHM of %1°, Which No Line Has: Its Steps Use the Constant FWHM of %2°!"};
// %1 is the group's name when SpaceGroupTable holds it, else its bare number. An option of 0 names
// no group and passes. It is tested before the peaks are looked for, so that an empty search is
// not mistaken for a pattern without a cell.
constexpr ResText GroupNotSearched{
    93415, "Space Group %1 of the Indexing Is None That Its Ticked Crystal Systems Search: [%2] Is Not Indexed"};
constexpr ResText FwhmCurveMissing{88743, "Task Macro Names FWHM Curve %1, Which Is Not Stored: Its Steps Use the Constant FWHM of %2°!"};
constexpr ResText NoBackgroundCurve{88453, "Task [%1] Finds No Background Curve in [%2]: Stripping K-alpha2 or Removing the Background Clears It - Fit Background First!"};
constexpr ResText RangeInvalidForKa2{1713, "Data Range Invalid for K-alpha2 Stripping"};
constexpr ResText NoPeaksFound{621, "No Peaks Found [%1]"};
constexpr ResText NothingToSave{40591, "Nothing to Save!"};
constexpr ResText NoProfilesForSize{89420, "No Profile of [%1] is Fitted: No Size/Strain to Fit - Fit the Peak Profiles First!"};
constexpr ResText NoPhasesToReport{89421, "No Phase of [%1] to Report: the Phase ID Report Lists the Reference Overlays of the Pattern - Overlay Its Phases First, by a Search/Match!"};
constexpr ResText ResultsOfOtherKind{92400, "Characterization of [%1] Not Collected: a Run Collects the Results of One Kind, Fitted Profiles or Painted Peaks, as Its First Collecting Step Measured Them - Characterize One Way in a Macro!"};
constexpr ResText NoPhasesToWeigh{89300, "No Phase of [%1] to Weigh: the Rapid-Assay Weighs the Reference Overlays - Overlay the Phases First, by a Search/Match or a Quantification File!"};

// Editing.
constexpr ResText NewMacro{2121, "New Macro"};
constexpr ResText EnterMacroName{41224, "Enter Name to Save the Macro"};
constexpr ResText TooManyMacros{41225, "Unable to Save - Max %1 Macros Allowed!"};
constexpr ResText DeleteMacro{41226, "Delete the Current Macro?"};
constexpr ResText SaveMacro{41227, "Save the Current Macro?"};
constexpr ResText EnterNameToSave{30147, "Enter File Name to Save"};
constexpr ResText EnterListName{41228, "Enter Name of Listing File (Path Optional)"};
constexpr ResText EnterCardNumber{41229, "Enter PDF Number to Overlay"};
constexpr ResText EnterAngles{41230, "Enter Starting & Ending Angles"};
constexpr ResText RefineWithProfiles{86134, "Refine Peak Positions with Profile Fitting?"};
constexpr ResText LockInitialCell{86135, "Do you want to lock in the initial cell? (if not, you can use lattice calculator, pattern indexing, or PDF overlay to obtain initial cell for refinement)"};
constexpr ResText ApplyLpaCorrection{86136, "Apply LPA Correction to Data?"};
constexpr ResText AllSpaceGroups{49238, "All Space Groups"};
constexpr ResText Lock{1182, "Lock"};
constexpr ResText NothingToCharacterize{41231, "You need to define the peaks/ranges to characterize by either marking/painting peaks or overlaying d-I list (max %1 peaks/ranges allowed)."};
constexpr ResText NothingToPaint{41232, "You need to define the peaks/ranges to paint by auto-painting them on the current pattern under the Zoom menu."};
// In Qt captions the ampersand marks the access key, here L, then C and O in the next two; these
// letters must stay distinct wherever the captions share a window.
constexpr ResText LeastSquaresFit{40516, "&LS-Fit"};
constexpr ResText Create{949, "&Create"};
constexpr ResText Overlay{40310, "&Overlay"};
constexpr ResText WindowState{41233, "Window State:"};
constexpr ResText WindowHidden{41234, "Window Hidden"};
constexpr ResText WindowNormal{41235, "Window Normal"};
constexpr ResText WindowMinimized{41236, "Window Minimized"};
constexpr ResText WindowMaximized{41237, "Window Maximized"};

// Projects.
constexpr ResText GeneralUser{30264, "General"};
constexpr ResText EnterProjectId{41238, "Please Enter New Project ID"};
constexpr ResText InvalidProjectId{41239, "Invalid ID or ID Already in Use!"};
constexpr ResText InitializeForProject{41240, "Initialize Kelo for [%1]?"};

// Indexing and cell refinement
constexpr ResText TooFewPeaksToIndex{5221, "Insufficient Number of Peaks to Index!"};
// Used in two ways. Too few peaks or assigned lines leave the step undone, and the count must
// exceed MinPeaksToRefine: a minimum of 3 needs at least 4. A refinement that starts but does not
// succeed shows the same text as a message, which ends the run.
constexpr ResText TooFewPeaksToRefine{5120, "Insufficient Number of Peaks to Refine!"};
// Goes into the results list through AppendListResult when indexing ran but left no hits; the step
// still returns false.
constexpr ResText NoNewCell{49212, "No New Cell Found with Located Peaks or Current Parameters!"};
constexpr ResText PatternIndexingResults{49210, "Pattern Indexing Results"};

} // namespace kelo::Str
