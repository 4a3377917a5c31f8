/*
 * Gives the engine its user-visible texts, each as a compile-time pair of a number and an English
 * wording. Callers pass a constant to GetResText, or to ResTextSub and ResTextNum along with the
 * values for its markers, so a marker that is dropped or renumbered has to change together with
 * its callers. No number occurs twice here. As constexpr objects have internal linkage, several
 * sources can include the header without clashing definitions.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// Opening files
constexpr ResText FirstFileOnList{609, "First File on the List!"};
constexpr ResText LastFileOnList{610, "Last File on the List!"};
constexpr ResText MoreOrFewerRecent{1319, "List More or Fewer Recent Files"};
constexpr ResText AutoTestOtherTypes{30019, "Would you like to auto-test other file types?"};
constexpr ResText NoFileInDataFolder{30137, "No File Found in Data Folder!"};
// The markers stand out of numerical order: the peak count is %3 although it comes before %2, so
// values go by marker number, not by place in the sentence.
constexpr ResText OldScansLeftOut{88631, "Scans of [%1] Not Found or Unreadable, Left Out with Their %3 Peaks: %2"};
// Here %1 is the count and %2 the name in brackets, the reverse of OldScansLeftOut.
constexpr ResText OldPaintsLeftOut{88960, "%1 Painted Areas of [%2] Left Out: They Lie Beyond Its Scan"};
constexpr ResText OldPeaksLeftOut{92402, "%1 Peaks of [%2] Left Out: They Lie Beyond Its Scan"};
constexpr ResText FileLoadedIntoKelo{30252, "!!! File Loaded into Kelo..."};
constexpr ResText Reading{40059, "Reading [%1]"};
constexpr ResText ConvertScanToAnode{40353, "[%1] Scanned in Anode %2 - Convert to %3?"};
constexpr ResText Cps{630, "CPS"};
constexpr ResText Counts{631, "Counts"};
constexpr ResText OverlayTakesCounting{88673, "[%1] Read in %2 - Overlaid in %3 as the Pattern Is"};
// Counts and counts per second convert into each other only through the count time, so without one
// the overlay keeps its unit, %2, and %3 is the unit of the pattern alone.
constexpr ResText OverlayKeepsCounting{88674, "Warning: [%1] Read in %2 without a Count Time - Overlaid as It Stands, the Pattern in %3!"};

// The diffractometer link
constexpr ResText LinkEstablished{595, "DDE Link Established to Talvern!"};
constexpr ResText LinkNotEstablished{596, "Unable to Establish DDE Link to Talvern!"};
constexpr ResText NoScriptingOption{601, "Scripting Option not Available!"};
constexpr ResText LinkError{602, "DDE Link Error"};
constexpr ResText LinkClosedByPeer{40354, "DDE Link Closed by Talvern!"};
// The limits are written into the text, so a change of the accepted range must be made here too.
constexpr ResText InvalidMacroNumber{40355, "Invalid Task Macro Number [%1] - OK> 0 to 99"};

// Overlaid scans
constexpr ResText RemoveScanOverlay{40356, "Remove Scan Overlay"};
constexpr ResText SwapActiveOverlay{40357, "Swap Active Overlay"};
constexpr ResText SwappedCountsBelowZero{88672, "Warning: %1 of the %2 Counts of [%3] Lie Below 0 and Are Taken as 0!"};

// Erasing
constexpr ResText PeakListItem{172, "Peak &List"};
// The ampersand makes the letter after it the access key, here P.
constexpr ResText PeakPaintsItem{173, "Peak &Paints"};
constexpr ResText BackgroundItem{174, "&Background"};
constexpr ResText DerivedPatternItem{175, "&Derived Pattern"};
constexpr ResText ReflectionPlotItem{176, "&Reflection Plot"};
constexpr ResText PdfOverlaysItem{177, "&PDF Overlays"};
constexpr ResText ScanOverlaysItem{178, "Scan &Overlays"};
constexpr ResText FittedProfilesItem{179, "&Fitted Profiles"};
constexpr ResText OverlayProfilesItem{180, "&Overlay Profiles"};
constexpr ResText WorkToBeErased{616, "Current Work to be Erased - Proceed?"};

// Processing
constexpr ResText RevertScan{340, "&Revert Scan Pattern"};
constexpr ResText InvertScan{341, "&Invert Scan Pattern"};
constexpr ResText AutoDeadTime{1268, "Apply Dead Time Correction upon Reading Pattern Files"};
constexpr ResText OverlaysNotDeadTimeCorrected{88671, "%1 Overlaid Scan(s) not Corrected - Count Rate Too High!"};
constexpr ResText DeadTimeCorrectedTwice{88843, "Pattern Was Already Corrected for Dead Time - Corrected Twice!"};

// Work files and reports
constexpr ResText OverlayFileTip{40491, "PDF Overlay File"};
constexpr ResText ProfileFileTip{40492, "Profile Fit File"};
// The leading space lets it be appended directly to another word.
constexpr ResText FileWord{30000, " File"};
constexpr ResText AllFiles{40075, "All Files"};
constexpr ResText ReportFilesFilter{40493, "Kelo Report Files"};
constexpr ResText OtherListingsFilter{40494, "Other Listing Files"};
constexpr ResText SelectSampleFile{40495, "Select Report File to Browse"};

// Saving
constexpr ResText EnterCurveLabel{30200, "Please Enter Curve Label"};
constexpr ResText ImageCopied{40361, "Image Copied to Clipboard"};
constexpr ResText DataCopied{809, "Data Copied to Clipboard"};
constexpr ResText SavedThetaCurve{40496, "&Theta Calibration Curve"};
constexpr ResText SavedWidthCurve{40497, "&FWHM Curve of Peaks"};
constexpr ResText SavedAdditionPattern{40358, "&Addition Pattern"};
constexpr ResText SavedSubtractionPattern{40359, "&Subtraction Pattern"};
constexpr ResText SavedDifferencePattern{40360, "&Difference Pattern"};

// Copying the files of a pattern.
constexpr ResText UnableToCopy{49177, "Unable to Copy - %1"};
// Begins in lower case, so that it can fill the %1 of UnableToCopy.
constexpr ResText SameFileText{49178, "[%1] is the file itself"};
constexpr ResText NotRecycled{88782, "the recycle bin cannot take [%1], which is kept"};
constexpr ResText UnableToDelete{866, "Unable to Delete [%1] - File in Use or Read-Only!"};

constexpr ResText XmlDocument{874, "XML Document"};
constexpr ResText KindOwnStructure{40489, "QLV Kelo Crystal Structure"};
constexpr ResText KindCif{40488, "IUCr Crystallographic Info"};
constexpr ResText CellContentsKind{7181, "Kelo Unit Cell Content"};
constexpr ResText KindReflections{40037, "Reflection Listing"};
constexpr ResText KindDList{143, "d-I Listing File"};
constexpr ResText KindBonds{40486, "Bond Distance and Angle"};
// CompareIcsdPattern heads its log entry with this; 100 points or fewer give no R%.
constexpr ResText CalculateRFactor{10072, "Calculate R% from FIZ Data"};
// RecallByNumber logs this for a number that rounds to 0 or less in either box, but for one not
// found only in the GCS box.
constexpr ResText GcsdNotInIndex{3227, "GCSD #%1 Invalid or not in Index Files."};
constexpr ResText BondsHeader{48008, "Bond Distances and Angles of Near Coordination:"};

// Converting the ICSD
constexpr ResText CreatingGcsd{7056, "Creating GCSD files [%1] && [%2],"};
// Ends the sentence that CreatingGcsd leaves open at its comma; BuildCSDFromICSD joins the two
// with a line break.
constexpr ResText FastRetrievals{7057, "to enable fast retrievals from ICSD in Kelo..."};
constexpr ResText TakesAWhile{7076, "This process will take a while - proceed?"};
// Asked only when the existing set has entries. The second button is the default, so Enter keeps
// the file.
constexpr ResText OverwriteExisting{30154, "Overwrite Existing File [%1]"};
// Yes adds 120 MB to the 90 MB needed, 210 in all; No builds the compact sets alone; Cancel gives
// up the build.
constexpr ResText AlsoCreatePatterns{7058, "Do you also want to create their PDF d/I list files for S/M?"};
constexpr ResText CalcParametersUsed{7059, "Note: Current 'Calc' parameters will be used for PDF creation."};
// The three literals join into one, so each piece but the last must end in a space.
constexpr ResText AssignOxidationStates{7417, "Do you want to assign default oxidation states to neutral atoms in a "
                                              "structure phase? (elemental compounds and alloy phases will be "
                                              "excluded)"};
// Also shown for an ICSD file that exists but is shorter than 1048575 bytes.
constexpr ResText MissingFile{3134, "Missing File [%1]"};
// Shown before any lock is taken or card cleared. Free space counts in whole megabytes: for 90 MB,
// 92159 KB is refused and 92160 KB is enough.
constexpr ResText NoDiskSpace{2922, "Insufficient Disk Space to Create the Index Files!"};
// First and last log line of a run for the reference files alone; compact sets use CreatingGcsd,
// even when patterns are made too.
constexpr ResText IcsdIndexTitle{2950, "Create PDF Index Files from FIZ ICSD for Retrieval and S/M in Kelo"};

// Starting the program
constexpr ResText Initializing{30260, "Initializing..."};
constexpr ResText MustReinstall{30107, "You must reinstall Kelo."};
constexpr ResText ReinitializeKelo{30109, "Would you like to re-initialize Kelo?"};
constexpr ResText LibraryOutOfDate{30110, "Your KELO6.DLL file is not up to date!"};
constexpr ResText LowResources{30238, "Low System Resources?"};
constexpr ResText SlowIndex{30279, "Warning: virus checking may be interfering with PDF access!"};

} // namespace kelo::Str
