/*
 * Pairs the captions, titles and tool tips of the macro editor, the peak characterization options
 * and the project windows each with a number and an English text. The entries are constants with
 * no logic of their own, and the windows hand them to their controls as they stand. An ampersand
 * marks the letter after it as the access key, and %1 and %2 are filled in at run time.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// The macro editor.
constexpr ResText MacroEditorTitle{41241, "Auto-Processing with Task Macros"};
// Used twice by the macro editor: as the name in its title while the macro number is 0, and in
// brackets as the first entry of the macro list.
constexpr ResText NewMacro{2121, "New Macro"};
constexpr ResText AvailableTasks{41242, "Available Macro Tasks (DblClick to Select)"};
// The bracketed hint describes the list's double click, which removes the selected step, as the
// Delete key does.
constexpr ResText TasksInMacro{41243, "Tasks in Current Macro (DblClick to Erase)"};
constexpr ResText SortTasks{41244, "&Sort"};
constexpr ResText EditEntry{40217, "&Edit..."};
constexpr ResText DeleteMacroTip{41245, "Delete the Current Macro"};
constexpr ResText ViewTaskFileTip{41246, "View the File of the Selected Task"};
constexpr ResText FlipFontTip{41247, "Toggle between Small and Large Font"};
// This tip and the next three belong to toggles, where pressed down means that the option is set
// in the edited macro.
constexpr ResText PauseTip{41248, "Depress to Pause between Macro Tasks"};
constexpr ResText OverwriteTip{41249, "Depress to Allow Macro to Overwrite Output Files"};
constexpr ResText ShutDownTip{41250, "Depress to Shut down Computer upon Completion of Macro in Batch Mode"};
constexpr ResText QuitAfterTip{41251, "Depress to Shut down Kelo upon Completion of Macro in Batch Mode"};
constexpr ResText UnavailableTaskTip{41252, "Not Available in This Edition"};

// The options of the peak characterisation.
constexpr ResText CharacterizationOptions{41253, "Peak Characterization Options"};
constexpr ResText PeakArea{1643, "Peak Area"};
constexpr ResText PeakHeight{1642, "Peak Height"};
constexpr ResText Background{40157, "Background"};
constexpr ResText PeakLocation{1620, "Peak Location:"};
constexpr ResText PeakFwhm{759, "Peak FWHM"};
constexpr ResText CharCrystalSize{41254, "Crystallite Size"};
constexpr ResText CharToPrinter{41255, "Report to Printer"};
constexpr ResText CharToClipboard{41256, "Report to Clipboard"};
constexpr ResText CharResults{41257, "Characterization Results:"};
constexpr ResText CharMarking{41258, "For Marking Peaks:"};
constexpr ResText CharProfileFit{41259, "Apply Profile Fitting"};
constexpr ResText CharFixedRange{41260, "Fixed Range:"};
constexpr ResText TwoTheta{1650, "2-Theta"};
constexpr ResText DSpacing{40290, "d-Spacing"};
constexpr ResText Intensity{632, "Intensity"};
constexpr ResText RawCounts{40291, "Raw Counts"};
constexpr ResText IntensityPercent{3337, "Intensity%"};

// Projects.
constexpr ResText SelectProjectTitle{41261, "Select Project ID to Run KELO"};
constexpr ResText RemoveButton{40323, "&Remove"};
constexpr ResText Browse{40764, "&Browse"};
constexpr ResText SelectProject{41262, "&Select"};
constexpr ResText KeepDialogOpen{40793, "Keep Dialog Open when Dblclick on File"};
constexpr ResText HideChooserAtStart{41263, "Do not show this dialog on start-up of Kelo"};
constexpr ResText CheckedFilesTitle{41264, "Checked Files are to be Deleted"};
constexpr ResText SelectAll{3034, "Select &All"};
// With 12 files, xList makes this "12 Files in 1 Folder(s)".
constexpr ResText FilesInFolders{1044, "%1 Files in %2 Folder(s)"};

} // namespace kelo::Str
