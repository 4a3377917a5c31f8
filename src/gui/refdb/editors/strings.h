/*
 * Holds the texts of the d-I list editor, the entry editor and the import of d-I lists as
 * compile-time constants, each pairing a number with an English text. Some texts carry marks that
 * matter to the code using them: %1 is the place where a value is put in, and an ampersand
 * directly before a letter marks the shortcut key of a control. Such marks must be kept when a
 * wording changes.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// The d-I list editor.
constexpr ResText TwoThetaTitle{640, "Two-Theta"};
constexpr ResText FileName{1047, "File Name"};
constexpr ResText Date{1051, "Date"};
// Labels the choice of the unit, whereas TwoThetaTitle heads the position column of the grid.
constexpr ResText TwoTheta{1650, "2-Theta"};
constexpr ResText DSpacing{40290, "d-Spacing"};
constexpr ResText Intensity{632, "Intensity"};
// Also serves as the name of the empty list that the editor shows when it has nothing to load.
constexpr ResText ListEditorTitle{41046, "d-I List File (*.DSP) Editor"};
// The marked letter works together with Alt, here Alt+B.
constexpr ResText Browse{40764, "&Browse"};
// A right click on the button calls ViewSelectedFile, while a plain click opens the file dialog.
constexpr ResText BrowseTip{41047, "R>Browse the highlighted file"};
constexpr ResText Read{40265, "&Read"};
constexpr ResText AddToUserfile{246, "Add to d-I &Userfile..."};
constexpr ResText AddOverlayTip{41048, "Overlay the List on the Pattern"};
constexpr ResText EraseLinesTip{41049, "Erase the Selected Lines"};
constexpr ResText ListingIn{41050, "Listing in"};
constexpr ResText ListId{41051, "List ID"};
constexpr ResText RirLabel{41052, "RIR="};
constexpr ResText XmlListsTip{41053, "d-I Lists Available in XML File"};
// The four SortedOn texts take turns as the heading of the second file column, picked by the sort
// key. For 12 files this one becomes "12 Files Sorted on File Name".
constexpr ResText SortedOnName{1040, "%1 Files Sorted on File Name"};
constexpr ResText SortedOnListId{41054, "%1 Files Sorted on List ID"};
constexpr ResText SortedOnSize{41055, "%1 Files Sorted on List Size"};
constexpr ResText SortedOnDate{1042, "%1 Files Sorted on File Date"};
constexpr ResText SaveListQuestion{41056, "Save the Current d-I List?"};
// Asked only when the lines to erase make up the whole list.
constexpr ResText EraseListQuestion{41057, "Erase the Current d-I List?"};
constexpr ResText SelectFileToRead{40010, "Select a File to Read or Browse"};
// Names both file filters of the editor, which differ only in the pattern, *.dsp or *.xml. This
// ampersand stands before a space and marks no key.
constexpr ResText DListTitle{40821, "d-Spacing & I% Listing"};

// The entry editor.
constexpr ResText ChemicalFormula{3332, "Chemical Formula"};
constexpr ResText EntryTitle{41058, "Add New Data to Userfile for S/M"};
constexpr ResText EditLineList{41059, "&Edit d-I List..."};
constexpr ResText Update{40515, "&Update"};
constexpr ResText NumberLabel{41060, "PDF#="};
constexpr ResText UserfileLabel{41061, "Userfile"};
constexpr ResText UserfileTip{41062, "Userfile to Add"};
constexpr ResText PhaseId{3331, "Phase ID"};
constexpr ResText PhaseIdTip{41063, "Phase ID to Add"};
constexpr ResText ZTip{4211, "Z - Number of Formula Units in Unit Cell"};
constexpr ResText DataSourceCaption{3335, "Data Source"};
constexpr ResText EntryRirLabel{41064, "RIR(I/Ic) ="};
constexpr ResText DensityLabel{41065, "Density ="};
constexpr ResText CrystalSystemTip{41066, "Crystal System"};
constexpr ResText ByCellType{40744, "Cell Type"};
constexpr ResText SpaceGroup{3342, "Space Group"};
constexpr ResText NoteTip{40666, "Notepad (Ctrl+D for Date, Ctrl+F/R for File/Report Note)"};

// The import of d-I lists.
constexpr ResText ImportTitle{41067, "d-I List File Import"};
constexpr ResText ReuseFileTip{41068, "L>Add(Overlay) | R>Browse"};
constexpr ResText FileTypeTip{41069, "File Type"};
constexpr ResText TitleKey{41070, "Keyword or Line Number of Phase ID"};
constexpr ResText SizeKey{41071, "Keyword or Line Number for List Size"};
constexpr ResText ListingKey{41072, "Keyword Precede or Line Number for d-I List"};
constexpr ResText HeaderKey{41073, "Header or Page Break of d-I List"};
constexpr ResText EndKey{41074, "End-of-List Keyword"};
constexpr ResText CountColumns{41075, "Count Columns for d-I List"};
constexpr ResText MultipleSets{41076, "Multiple Phase Data Sets"};
constexpr ResText CharacterNumber{40800, "Char-#"};
constexpr ResText ColumnNumber{41077, "Col-#"};
constexpr ResText FieldWidth{40801, "Width"};
constexpr ResText IntensityColumn{41078, "Intensity Column"};
constexpr ResText LeastIntensity{41079, "Min-I%"};
constexpr ResText IndexColumns{41080, "hkl Columns"};
constexpr ResText AllFiles{40075, "All Files"};
constexpr ResText KindDList{143, "d-I Listing File"};
constexpr ResText FileTypeRequired{40819, "File Type of 1-3 Letters Required!"};
constexpr ResText FilterFileMissing{40650, "Filter File Does Not Exist!"};
// %1 is filled in when the message is shown.
constexpr ResText DescriptionUnreadable{95307, "d-I List Description Cannot Be Read [%1] - Not in Use"};

} // namespace kelo::Str
