#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// Running.
constexpr ResText TaskMacro{2112, "Task Macro"};
constexpr ResText EndOfMacro{2113, "End of Task Macro"};
constexpr ResText CancelOfMacro{2118, "Cancel of Task Macro"};
constexpr ResText BeginOfMacro{2126, "Begin of Task Macro"};
constexpr ResText InvalidMacro{30155, "Macro File is Invalid/Missing!"};
constexpr ResText CantFind{30146, "Can't Find [%1]"};
constexpr ResText KeloPrefix{831, "KELO: "};
constexpr ResText TooFewResolvedPeaks{818, "Insufficient Number of Resolved Peaks to Proceed!"};
constexpr ResText ListingPatternFiles{0, "Listing Pattern Files"};
constexpr ResText TaskNotAvailable{0, "Task [%1] is not Available in This Edition!"};
constexpr ResText NoPatternForTask{0, "No Pattern is Loaded for Task [%1]!"};
constexpr ResText NoFilesForTask{0, "No Pattern Files for Task [%1] in [%2]!"};
constexpr ResText NobodyToPrompt{0, "Task [%1] can't Run in Batch Mode!"};
constexpr ResText NoLinesOfStandard{0, "No Lines of Standard [%1] in the Scan Range!"};
constexpr ResText NoDatabaseForMacro{0, "No Reference Database to Search!"};
constexpr ResText NothingOverlaid{0, "Nothing was Overlaid from [%1]"};
constexpr ResText NotOneSeries{0, "The Loaded Scans can't be Fitted as One Series!"};
constexpr ResText PresetNotRead{0, "Unable to Read [%1]"};
constexpr ResText OutputIsInput{0, "Output Would Replace the Pattern File [%1]"};
constexpr ResText OutputKept{0, "Existing File Kept [%1]"};
constexpr ResText MacroIncomplete{0, "Task Macro [%1] has Left Work Undone:"};

// Editing.
constexpr ResText NewMacro{2121, "New Macro"};
constexpr ResText EnterMacroName{0, "Enter Name to Save the Macro"};
constexpr ResText TooManyMacros{0, "Unable to Save - Max %1 Macros Allowed!"};
constexpr ResText DeleteMacro{0, "Delete the Current Macro?"};
constexpr ResText SaveMacro{0, "Save the Current Macro?"};
constexpr ResText EnterOutputName{0, "Enter File Name to Save"};
constexpr ResText EnterListName{0, "Enter Name of Listing File (Path Optional)"};
constexpr ResText EnterCardNumber{0, "Enter PDF Number to Overlay"};
constexpr ResText EnterAngles{0, "Enter Starting & Ending Angles"};
constexpr ResText NothingToCharacterize{0, "You need to define the peaks/ranges to characterize by either marking/painting peaks or overlaying d-I list (max %1 peaks/ranges allowed)."};
constexpr ResText NothingToPaint{0, "You need to define the peaks/ranges to paint by auto-painting them on the current pattern under the Zoom menu."};
constexpr ResText SimulateFit{0, "&LS-Fit"};
constexpr ResText SimulateNewScan{0, "&Create"};
constexpr ResText SimulateCurve{0, "&Overlay"};
constexpr ResText WindowState{0, "Window State:"};
constexpr ResText WindowHidden{0, "Window Hidden"};
constexpr ResText WindowNormal{0, "Window Normal"};
constexpr ResText WindowMinimized{0, "Window Minimized"};
constexpr ResText WindowMaximized{0, "Window Maximized"};

// Projects.
constexpr ResText GeneralProject{0, "General"};
constexpr ResText EnterProjectId{0, "Please Enter New Project ID"};
constexpr ResText InvalidProjectId{0, "Invalid ID or ID Already in Use!"};
constexpr ResText InitializeForProject{0, "Initialize Kelo for [%1]?"};

} // namespace kelo::Str
