/*
 * Keeps the numbered texts that the file services show, log or write into reports. GetResText
 * turns an entry into a string, and ResTextSub fills %1, %2 and so on with its arguments in order,
 * so the marks must keep their meaning when a text is reworded. Many entries are pieces that code
 * joins directly, and whether a piece brings its own colon, blank or equals sign has to agree with
 * the code that joins it.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// Files
constexpr ResText OutputFile{406, "Output File"};
constexpr ResText RecycleBinSlow{593, "Warning: your recycle-bin may have too much stuff!"};
constexpr ResText UnableToDelete{866, "Unable to Delete [%1] - File in Use or Read-Only!"};
constexpr ResText UnableToSave{30133, "Unable to Save - %1"};
constexpr ResText InvalidOrObsolete{30135, "[%1] is invalid or obsolete!"};
constexpr ResText CompanionKept{95591, "[%1] Exists and Is Not Rewritten upon Printing - Save the Report to Replace It"};
constexpr ResText InvalidFilenameSpec{30142, "Invalid Filename Specification!"};
constexpr ResText CantFind{30146, "Can't Find [%1]"};
// WriteNotes fills in the path that was really written, which for a shipped pattern is the one in
// the work folder.
constexpr ResText UpdateNote{40014, "Update note in [%1]"};
// ReadProfileFile also shows this for a file that holds no profiles at all, and when no scan is
// loaded.
constexpr ResText NoProfilesInRange{40015, "[%1] has no profiles within the range of this pattern!"};
// Shown only when all the peaks and areas that count for the scan lie outside it; a single one
// inside lets the file through.
constexpr ResText NoPeaksInPatternRange{92401, "[%1] has no peaks within the range of this pattern!"};
constexpr ResText PresetOutOfRange{88921, "Preset [%1]: Value(s) %2 Out of Range, Left as They Were"};

// The activity log
constexpr ResText Launch{400, "Launch"};
constexpr ResText LogOff{576, "LOG=OFF"};
constexpr ResText LogOn{577, "LOG=ON"};
constexpr ResText LogKindOff{1320, "Processing Log File - OFF"};
constexpr ResText LogKindPerUser{1321, "Write 'User/Project-ID.LOG'"};
constexpr ResText LogKindPerPattern{1322, "Write 'Pattern FileName.LOG'"};
constexpr ResText LogKindDaily{1323, "Write Daily Processing Log"};
constexpr ResText LogKindWeekly{1324, "Write Weekly Processing Log"};
constexpr ResText LogKindMonthly{1325, "Write Monthly Processing Log"};
constexpr ResText LogKindYearly{1326, "Write Yearly Processing Log"};
constexpr ResText StartingKelo{30250, "!!! Starting Kelo..."};
constexpr ResText ClosingKelo{30251, "!!! Closing Kelo..."};
constexpr ResText LogSwitchedOff{40016, "Processing Log Switched Off - %1"};
constexpr ResText DerivedPattern{702, "Derived Pattern"};
constexpr ResText RawPattern{703, "Raw Pattern"};

// Reports
constexpr ResText UserLabel{40017, "USER: "};
constexpr ResText KeloPrefix{831, "KELO: "};
constexpr ResText DateLabel{832, "DATE: "};
constexpr ResText FileLabel{833, "FILE: "};
constexpr ResText ProcLabel{834, "PROC: "};
// The blank after the colon belongs to the label, because FileScanLine puts the range straight
// behind it.
constexpr ResText ScanLabel{835, "SCAN: "};
// Left off when PeakSearchLine is asked for a line without its label, and never part of
// CurrentPeakSearchLine.
constexpr ResText PeakLabelText{836, "PEAK: "};
constexpr ResText NoteLabel{837, "NOTE: "};
constexpr ResText ListCopied{606, "List Copied to Clipboard"};
// IntensityUnitNote picks this or the next one by CountsPerSecond, which gives "NOTE: Intensity =
// CPS" or "NOTE: Intensity = Counts".
constexpr ResText Cps{630, "CPS"};
constexpr ResText Counts{631, "Counts"};
constexpr ResText Intensity{632, "Intensity"};
// Joined to the number without a blank, as in "1.54056Å". The character is not ASCII, so the
// encoding of this source must be kept.
constexpr ResText Angstrom{588, "Å"};
constexpr ResText SecondsUnit{30221, "(sec)"};
// The scan line prints the speed without its sign, so this unit alone tells a reader that the
// number is no time.
constexpr ResText SpeedUnit{30223, "(deg/m)"};
// Brings its own equals sign, as the count is appended directly.
constexpr ResText LargestCount{40018, "I(max)="};
// No equals sign here or in the next two: Setting adds it, and one in the text would be printed
// twice.
constexpr ResText Threshold{30202, "Threshold"};
constexpr ResText Cutoff{30203, "Cutoff"};
constexpr ResText PeakTop{30204, "Peak-Top"};
// This and the next three are the ways to locate a peak's top; SearchSettingsText lists them in
// the order of PeakLocator.
constexpr ResText Summit{1621, "Summit"};
constexpr ResText CentroidFit{1622, "Centroid Fit"};
constexpr ResText ParabolicTop{1623, "Parabolic Fit"};
constexpr ResText ProfileFit{1624, "Profile Fit"};
// Also what is printed for any filter shape other than the quartic one.
constexpr ResText ParabolicFilter{1631, "Parabolic Filter"};
constexpr ResText QuarticFilter{1632, "Quartic Filter"};
// Goes through Setting, which makes it "2T(0)=" and the shift with its unit.
constexpr ResText ZeroShift{1666, "2T(0)"};
// WavelengthText adds the equals sign with blanks around it, unlike the short label below, which
// ends in its own.
constexpr ResText WavelengthForD{1260, "Wavelength to Compute d-Spacing"};
constexpr ResText LambdaLabel{3508, "Lambda="};
// WavelengthValue shows one of these four behind the anode's symbol, as in "Cu/K-alpha1".
constexpr ResText KAlpha1{1261, "K-alpha1"};
constexpr ResText KAlpha2{1262, "K-alpha2"};
constexpr ResText KAverage{1263, "K-average"};
constexpr ResText KBeta{1264, "K-beta"};

// Pattern data
constexpr ResText Clipboard{801, "Clipboard"};
constexpr ResText DataCopied{809, "Data Copied to Clipboard"};
constexpr ResText InvalidClipboard{821, "Invalid Clipboard Content!"};
constexpr ResText NoRawDataInZoom{30158, "No Raw Data in Zoom Window!"};
constexpr ResText RawDataInZoom{40019, "Raw Data in Zoom Window"};
// FitTraces gives this when no points are shown or fewer than 20: a window of 19 points is refused
// and one of 20 is drawn.
constexpr ResText SelectWiderRange{40020, "Please select a wider range in zoom window!"};
// PeakDList also shows this when there are peaks, but none with a usable d-spacing in the scans
// asked for.
constexpr ResText NoPeaksInRange{30149, "No Peaks in Valid Range (0-180 degs)!"};
// %1 is the file mask in capitals, so "*.bin" gives "Primary Pattern as *.BIN".
constexpr ResText PatternAs{113, "Primary Pattern as %1"};
constexpr ResText BackgroundAsBkg{40021, "Background Curve as *.BKG"};
// Fitted profiles share the mask *.dif with the plain pattern export, so only a caption of their
// own tells the two apart.
constexpr ResText ProfilesAsDif{40022, "Fitted Profiles as *.DIF"};
// Becomes the title of the second trace of a fit, and with it part of the exported data.
constexpr ResText BackgroundCurve{1921, "Background Curve"};
// The title of the trace that sums the background and all the profiles.
constexpr ResText FittedProfiles{6805, "Fitted Profiles"};
// One title for each profile whose angle lies within the traces; a profile at 28.442 is called
// "Profile at 28.442".
constexpr ResText ProfileAt{40023, "Profile at %1"};

// Kinds of file
constexpr ResText XmlDocument{874, "XML Document"};
constexpr ResText KindWork{40024, "Saved Work File"};
constexpr ResText KindPeaks{142, "Peaks/Paints File"};
constexpr ResText KindDList{143, "d-I Listing File"};
constexpr ResText KindFits{40025, "Fitted Profiles File"};
constexpr ResText PdfOverlayList{40026, "PDF Overlay List"};
constexpr ResText NumberListKind{619, "PDF-# Listing"};
constexpr ResText RirListKind{3013, "PDF-# & RIR Listing"};
constexpr ResText LocalNames{3014, "Local Mineral/Phase Name"};
constexpr ResText HitListReport{40027, "S/M Hit Listing"};
constexpr ResText PeakSearchReport{4950, "Peak Search Report"};
constexpr ResText KindCompactReport{40028, "Peak ID Compact Report"};
constexpr ResText KindExtendedReport{40029, "Peak ID Extended Report"};
constexpr ResText KindComparisonReport{40030, "Peak Comparison Report"};
constexpr ResText NotePeakPaint{40031, "Peak Paint Report"};
constexpr ResText KindCharacterization{40032, "Peak Characterization"};
constexpr ResText KindFitReport{40033, "Profile Fitting Report"};
constexpr ResText KindCalibrationReport{40034, "Theta Calibration Report"};
constexpr ResText PhaseIdReport{40035, "Phase ID Report"};
constexpr ResText StatisticsTitle{40036, "Pattern Range + Statistics"};
constexpr ResText KindReflections{40037, "Reflection Listing"};
constexpr ResText KindCellReport{40038, "Cell Refinement Report"};
constexpr ResText NoteQuantReport{40039, "RIR-Quant Report"};
constexpr ResText KindLatticeReport{40040, "Lattice Constant Calculation"};
constexpr ResText KindSizeReport{40041, "Size/Strain Calculation"};
constexpr ResText NoteStress{40042, "Residual Stress Report"};
constexpr ResText KindWholeFitControl{40043, "WPF Refinement Control"};
constexpr ResText KindWholeFitReport{40044, "WPF Refinement Report"};
constexpr ResText KindCellGraph{40485, "Cell Data Graphing"};
constexpr ResText NoteQuantPlot{40271, "Quantitative Plot"};
constexpr ResText KindBonds{40486, "Bond Distance and Angle"};
constexpr ResText KindPowdStructure{40487, "Powd Crystal Structure"};
constexpr ResText KindCif{40488, "IUCr Crystallographic Info"};
constexpr ResText KindOwnStructure{40489, "QLV Kelo Crystal Structure"};
constexpr ResText KindCellContent{40490, "Kelo Unit Cell Content"};
constexpr ResText KindSimilarFiles{40045, "Similar Pattern File List"};
constexpr ResText KindNote{40046, "Auto-Loadable Note"};
constexpr ResText KindThumbnail{40047, "Pattern Thumbnail"};
constexpr ResText KindLog{40048, "Processing Log File"};
constexpr ResText KindListing{40049, "Output Listing File"};
constexpr ResText KindMetafile{40050, "Windows Metafile"};
constexpr ResText KindBitmap{40051, "Bitmap Image"};
constexpr ResText KindJpeg{40052, "JPEG Image"};
constexpr ResText EnterNameToSave{30147, "Enter File Name to Save"};
constexpr ResText LockPlotRange{41034, "Do you want to lock up the plot range?"};
constexpr ResText PrintPresetMissing{41035, "Print Setting File is Missing!"};
constexpr ResText PrintPresetObsolete{41036, "Print Setting File is Obsolete!"};
// %2 is the limit plus the lines beyond it and %3 the limit itself, so %2 is always the larger.
constexpr ResText DListLinesBeyond{94932, "[%1] Lists %2 Lines: Only the First %3 Were Read"};
// Can appear together with the text above; ReadDIFile then puts each on a line of its own, this
// one first.
constexpr ResText DListIntensitiesUnread{94603, "[%1] Has %2 Line(s) Whose Intensity Is No Number: They Were Left Out"};
constexpr ResText ReportSavedWithMarks{
    94651, "Report Saved to [%1] with '?' for the Characters %2 of Client and Analyst, Which the File Cannot Hold"};
// Given after an export with weights to any kind but the binary one. The background export clears
// the weights beforehand and so never brings it.
constexpr ResText WeightsLeftOut{
    94653, "Saved without the Weights of the Points, Which the File Cannot Hold - a *.BIN File Keeps Them"};
// Up to three of these notes are joined with a blank into one status line, so each has to read as
// a sentence by itself.
constexpr ResText SmoothingLeftOut{94657, "The File Cannot Say That the Pattern Was Smoothed - Read Again, It Is "
                                          "Searched as Measured; a *.BIN File Keeps It"};
// Depends on the removed curve having been taken from the current scan. Neither the binary nor the
// background export brings it.
constexpr ResText RemovalLeftOut{94654, "The File Cannot Say That the Background Was Removed - Read Again, the Counts "
                                        "Are Taken as Measured; a *.BIN File Keeps It"};

} // namespace kelo::Str
