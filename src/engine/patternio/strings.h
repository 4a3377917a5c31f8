/*
 * Gives the wording of messages about reading and saving pattern files, as constants that pair a
 * number with an English text. Nothing is computed here. Some texts say why a file cannot be read,
 * others what a pattern takes in place of a value that its file lacks, garbles or contradicts. The
 * numbered placeholders %1 to %3 stand for values filled in later, so a changed text must keep the
 * meaning of each number.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText IdTooLong{815, "ID Too Long - Max %1 Characters Allowed!"};
constexpr ResText SelectOneOrAll{6813, "Select One or All Patterns to Read"};
constexpr ResText InvalidStart{30011, "Invalid Starting Angle!"};
constexpr ResText InvalidEnd{30012, "Invalid Ending Angle!"};
constexpr ResText InvalidStep{30013, "Invalid Stepping Angle!"};
constexpr ResText InvalidDwellTime{30014, "Invalid Dwell Time or Slew Rate!"};
constexpr ResText TooManyPoints{30015, "Too Many Data Points (Max %1 Allowed)!"};
// %1 counts the points that are dropped, not those kept: a scan of 12000 points cut to 10000 gives
// 2000 for %1 and 12000 for %2.
constexpr ResText PointsLeftOut{86129, "The Last %1 of the %2 Points Are Left Out: the Pattern Ends at %3°"};
// The two counts can differ, as an even step over the same range need not give as many points as
// the file has: %1 is the file's number, %2 the pattern's.
constexpr ResText StepMadeEven{86187, "The Angles of the File Step Unevenly: Its %1 Points Are Read as %2 Points of an Even Step of %3°"};
// %1 is the number that the header promises, not the number that is missing.
constexpr ResText PointsMissing{86157, "The File Ends Before the %1 Points That Its Header Gives: the Pattern Ends at %2°"};
constexpr ResText ScansLeftOut{86178, "%1 of the %2 Scans in the File Hold No Pattern That Can Be Read: They Are Left Out"};
constexpr ResText PatternFileTooLarge{86151, "File Too Large: %1 (Max %2 Allowed)!"};
constexpr ResText NoPatternData{30016, "There are no pattern data in the file!"};
constexpr ResText AlterScanId{30130, "Alter Scan/Sample ID '%1' [%2]"};
constexpr ResText InvalidFileList{3135, "Invalid File [%1]"};
constexpr ResText UnableToRead{30010, "Unable to Read [%1]"};
constexpr ResText EnterFileNameToRead{30224, "Please Enter Filename to Read"};
constexpr ResText SeekingLatestFile{40352, "Seeking Latest Pattern File"};
constexpr ResText UnableToSave{30133, "Unable to Save - %1"};
constexpr ResText CantFind{30146, "Can't Find [%1]"};
constexpr ResText UnableToAccess{40053, "Unable to Access"};
constexpr ResText IsAFolder{86193, "[%1] is a folder, not a pattern file"};
constexpr ResText IsAPipe{86194, "[%1] is a pipe, not a pattern file"};
constexpr ResText IsADevice{86195, "[%1] is a device, not a pattern file"};
constexpr ResText IsASocket{86196, "[%1] is a socket, not a pattern file"};
constexpr ResText UsingFileType{40054, "Using File Type - %1"};
constexpr ResText ReadCorrectly{40055, "Was the Pattern File Read Correctly?"};
constexpr ResText FormatUndescribed{40056, "Kelo cannot read %1: their layout is not published."};
constexpr ResText NotAngles{40057, "The data in the file are not measured against an angle!"};
constexpr ResText NoTypeFits{40058, "No known file type fits [%1] - Browse the file?"};
constexpr ResText GivenTwice{95720, "It Gives a Start, End, Step, Point Count, Counting Time, Counts or Wavelength of Its Scan Twice, with Two Values"};
// With an even step the place of a point decides its angle: from a start of 10° at a step of 0.5°
// the fourth point lies at 11.5°, and leaving out the third would move it to 11°.
constexpr ResText PointWithoutNumber{95721, "A Line among Its Evenly Stepped Points Gives No Count That Is a Number: the Points after It Would Take the Angles of Others"};
constexpr ResText FractionsOfCounts{86154, "The intensities in the file are fractions below %1, which whole counts cannot hold: set an Intensity Multiplier in the Filter of the open dialog!"};
// The limit is the largest signed 32-bit integer, written out in the text, so it must follow the
// type that holds the counts.
constexpr ResText CountsOutOfRange{41336, "A count in the file lies beyond 2147483647, more than a pattern can hold!"};
constexpr ResText OwnReportNoPattern{41337, "[%1] is a report or d-I list of this program, not a pattern"};
constexpr ResText FileEndsEarly{59197, "[%1] ends before its data do: the file was cut short"};
constexpr ResText Reading{40059, "Reading [%1]"};
constexpr ResText DateUnread{95310, "Its Date [%1] can't be Read: the Pattern Takes the Date of the File"};
constexpr ResText WavelengthUnread{90052, "Its Wavelength [%1] can't be Read: the Pattern Takes That of the Anode It Names, or of the Anode in Use"};
// The limits of 0.05 and 10 Å are part of the wording here, in WavelengthOutside and in
// UserAnodeWithout, so a change of the accepted range has to reach all three.
constexpr ResText WavelengthOutsideNamed{92350, "Its Wavelength [%1 Å] Lies Outside 0.05 to 10 Å: the Pattern Takes That of Its Anode [%2]"};
constexpr ResText WavelengthOutside{92351, "Its Wavelength [%1 Å] Lies Outside 0.05 to 10 Å: the Pattern Takes That of the Anode in Use"};
constexpr ResText AnodeUnknown{92352, "Its Anode [%1] is None That Kelo Knows, and It Gives No Wavelength: the Pattern Takes the Anode in Use"};
// Takes the same two values as AnodeDecides but tells the opposite outcome; exchanging the two
// would name the wrong wavelength as the one in use.
constexpr ResText AnodeContradicted{92353, "It Names the Anode [%1], but Its Wavelength of %2 Å is Not That Anode's: the Pattern Takes the Wavelength"};
constexpr ResText AnodeDecides{95300, "It Names the Anode [%1], but Its Wavelength of %2 Å is Not That Anode's: the Pattern Takes the Anode's Wavelength"};
// %2 is the wavelength that the pattern takes, not one that the file states.
constexpr ResText UserAnodeWithout{93001, "Its Anode [%1] is the User's, and It Gives No Wavelength of 0.05 to 10 Å: the Pattern Takes the User's Wavelength in Use [%2 Å]"};
// The placeholders stand in reverse order in the text: %1 is the K-alpha-1, %2 the K-alpha-2.
constexpr ResText LinesApart{93002, "Its K-alpha-2 Wavelength of %2 Å Does Not Go with Its K-alpha-1 Wavelength of %1 Å: the Pattern Takes the K-alpha-1"};
// The values are those of RangeDoubt in its order: the stated end, the step and the angle of the
// last point.
constexpr ResText RangeContradicted{92355, "Its Header Gives the Scan an End of %1°, but Its Points at a Step of %2° End at %3°"};
constexpr ResText NotTimesStep{92356, "It Gives No Count Time: Its Counts Are Not Multiplied by the Stepping Time"};
constexpr ResText NotPerSecond{92357, "It Gives No Count Time: Its Counts Are Not Read as Counts Per Second"};
// %1 is the number of lines left out and %2 shows the first of them. Unlike PointWithoutNumber,
// the text tells of a pattern that is read without those lines.
constexpr ResText LinesWithoutCount{92358, "Lines among Its Points That Give No Count That Is a Number Are Left Out: %1, the First [%2]"};
constexpr ResText LinesWithoutAngle{95301, "Lines among Its Points That Give No Angle That Is a Number Are Left Out: %1, the First [%2]"};
constexpr ResText Adding{40060, "Adding [%1]"};
constexpr ResText UnreadableScanId{40061, "(Unable to Read Scan ID)"};
constexpr ResText AngleMultiplierApplied{40062, "Warning: Angular Multiplier Applied to Raw Data!"};
constexpr ResText IntensityMultiplierApplied{40063, "Warning: Intensity Multiplier Applied to Raw Data!"};
constexpr ResText NonCopperAnode{40064, "Warning: non-copper radiation anode specified in pattern file!"};
constexpr ResText CountsBelowZero{88470, "Warning: %1 of the %2 Counts in the Pattern File Lie Below 0 and Are Read as 0!"};

} // namespace kelo::Str
