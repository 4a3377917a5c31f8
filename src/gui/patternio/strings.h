/*
 * Pairs resource numbers with English wording for two dialogs of pattern input: the listing filter
 * and the editor of foreign ASCII definitions. In captions a single ampersand marks the access
 * key, and a doubled one shows as a plain ampersand. Constants needed by both dialogs, such as
 * NoneChosen, stand here once. Some are repeated from the open dialog's own strings.h under the
 * same number, and a change to one copy has to be made in the other.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// The listing filter.
constexpr ResText ListDatedSince{1001, "List Files Dated Since"};
// The wordings for a date range and for a name range come in pairs with the captions of their two
// ends further down.
constexpr ResText ListDatedFrom{1002, "List Files Dated From"};
constexpr ResText ListNamedFrom{1003, "List Files Named From"};
constexpr ResText FileSizeInKB{1004, "File Size (KB):"};
constexpr ResText ListAllFiles{1005, "List All Files"};
constexpr ResText SinceToday{1006, "Today"};
constexpr ResText SinceYesterday{1007, "Yesterday"};
constexpr ResText SinceThisWeek{1008, "This Week"};
constexpr ResText SinceLastWeek{1009, "Last Week"};
constexpr ResText SinceThisMonth{1010, "This Month"};
// These periods are wordings and no more; the dates where they begin have to be worked out by the
// code that offers them.
constexpr ResText SinceLastMonth{1011, "Last Month"};
constexpr ResText SinceThisYear{1012, "This Year"};
constexpr ResText SinceLastYear{1013, "Last Year"};
constexpr ResText HalfStepCorrection{1014, "Half Step Correction to Scan Angle:"};
constexpr ResText ExtensionOfCurrentType{1015, "File Extension for the Current Type of Pattern Files ="};
constexpr ResText DefaultExtensions{1020, "&Default File Extensions"};
constexpr ResText AddHalfStep{1022, "Add"};
constexpr ResText SubtractHalfStep{1023, "Subtract"};
constexpr ResText RelatedPatternFiles{1025, "Auto-Overlay of Related Pattern Files:"};
constexpr ResText SelectFileTypes{1076, "Select Pattern File Types for Listing and Auto-Detection:"};
constexpr ResText FlipFileTypesTip{1077, "Select or Clear All File Types"};
constexpr ResText XYStartLineTip{1079, "Starting Line Number of Pattern Data for X-Y Column Files"};
// The caption promises month, day and year in that order, so whatever reads the box has to keep to
// it.
constexpr ResText FileDateEnds{1100, "File Date Ends (mm/dd/yy)"};
constexpr ResText FileDateStarts{1101, "File Date Starts (mm/dd/yy)"};
constexpr ResText FilenameEnds{1102, "Filename Ends"};
constexpr ResText FilenameStarts{1103, "Filename Starts"};
constexpr ResText ListFewerFilesTip{1109, "List Fewer Files or Change File Extension"};
constexpr ResText ImportIntensityFactor{1567, "Intensity Multiplier ="};
constexpr ResText ImportAngleFactor{1570, "Angular Multiplier ="};
// In the ASCII definitions this is the first entry of the delimiter list.
constexpr ResText NoneChosen{1580, "None"};

// The foreign-ASCII definitions.
constexpr ResText ScanId{625, "Scan ID"};
constexpr ResText ForeignAsciiTitle{1550, "Import & Export of Foreign Ascii Pattern Files"};
constexpr ResText ImportTab{40794, "&Import"};
constexpr ResText StartAngle{1553, "Start Angle"};
constexpr ResText FinalAngle{1554, "Final Angle"};
constexpr ResText StepAngle{40512, "Step Angle"};
constexpr ResText ItemDwellTime{40795, "Dwell Time"};
constexpr ResText ItemAnode{40796, "Xray Anode"};
constexpr ResText WavelengthTitle{646, "Wavelength"};
constexpr ResText ItemDataCount{40797, "Data Count"};
// The ampersand is doubled because this is the caption of a check box, where a single one would
// vanish and make an access key.
constexpr ResText ItemDateTime{40798, "Date && Time"};
// This and the next two head the columns of the header table. The same box takes either a line
// number or a keyword.
constexpr ResText FromLineOrKeyword{40799, "From Line # or after Keyword"};
constexpr ResText CharacterNumber{40800, "Char-#"};
constexpr ResText FieldWidth{40801, "Width"};
constexpr ResText DataStartsAt{40802, "Intensity Data Starts at L#/Keyword:"};
constexpr ResText DataPointsPerLine{40803, "Int. Data Points Per Line ="};
constexpr ResText CharacterAndWidth{40804, "Char-# && Width ="};
constexpr ResText EndOfDataMarker{40805, "End-of-Data Marker:"};
constexpr ResText ColumnDelimiter{40806, "Column Delimiter:"};
constexpr ResText SpaceDelimiter{40807, "Space"};
constexpr ResText TabDelimiter{40808, "Tab"};
constexpr ResText CommaDelimiter{40809, "Comma"};
constexpr ResText AngleColumnOn{40810, "Angle Column:"};
constexpr ResText TwoThetaTitle{640, "Two-Theta"};
constexpr ResText EnergyTitle{645, "Energy(keV)"};
constexpr ResText InverseDTitle{643, "1/d(Å)"};
constexpr ResText TwoPiOverDTitle{644, "2pi/d(Å)"};
constexpr ResText VariableAngularSteps{40811, "Variable Angular Steps:"};
constexpr ResText FixedStepTip{40812, "Interpolate to Fixed Stepsize"};
// Stands in the step box for any step below the finest one, in place of a number.
constexpr ResText AutoFixedStep{40813, "Auto"};
constexpr ResText ColumnRightJustify{40814, "Column Right Justify"};
constexpr ResText AsciiExtension{40815, "File Extension ="};
constexpr ResText RemoveDefinitionTip{40816, "Remove It from the List"};
constexpr ResText DefaultDefinitionTip{40817, "Reset Parameters to Defaults"};
constexpr ResText Browse{40764, "&Browse"};
// Its button is enabled only while an import report file exists.
constexpr ResText ViewWhatIsRead{40818, "View What's Read?"};
// The limit is spelled out in the wording, so it must change together with LastHeaderLine in
// xascii.cpp.
constexpr ResText InvalidLineNumber{40227, "Invalid Line Number (OK<=1000)"};
// Shown when no file mask can be made from the typed extension; the old mask is then kept.
constexpr ResText FileTypeRequired{40819, "File Type of 1-3 Letters Required!"};
constexpr ResText EnterNameToSave{30147, "Enter File Name to Save"};
// Title of the file dialog that asks for a sample when the editor was opened without one. The next
// two name its filters, first the files of the definition's own mask and then any file.
constexpr ResText SelectSampleFile{40495, "Select Report File to Browse"};
constexpr ResText SamplePatternFiles{30020, "XRD Pattern Files"};
constexpr ResText AllFiles{40075, "All Files"};

} // namespace kelo::Str
