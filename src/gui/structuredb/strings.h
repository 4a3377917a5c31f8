#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText StructureDatabaseTitle{59044, "Crystal Structure Database"};
constexpr ResText PhaseId{3331, "Phase ID"};
constexpr ResText ChemicalFormula{3332, "Chemical Formula"};
constexpr ResText CsdNumber{40500, "CSD#"};
constexpr ResText PearsonColumn{59046, "P.S."};
constexpr ResText YearColumn{59047, "Year"};
constexpr ResText SpaceGroup{3342, "Space Group"};
constexpr ResText LaueColumn{59008, "Laue"};
constexpr ResText AlphaColumn{7011, "Alpha"};
constexpr ResText BetaColumn{7012, "Beta"};
constexpr ResText GammaColumn{7013, "Gamma"};
constexpr ResText AtomsColumn{59009, "N.A."};
constexpr ResText VolumeColumn{5228, "Volume"};
constexpr ResText Density{3340, "Density"};
constexpr ResText StructureAlreadyInDatabase{49248, "Structure Already in Database"};
constexpr ResText Update{40515, "&Update"};
constexpr ResText DeletedMark{59010, "[DEL]"};
constexpr ResText TabulatingStructures{59011, "Tabulating %1 Structures"};
constexpr ResText TooManyHits{40132, "Too Many Hits - Max %1 Allowed!"};
constexpr ResText EnterNewFilename{3811, "Please Enter New Filename"};
constexpr ResText FilenameRefused{3812, "Filename Invalid or Already in Use!"};
constexpr ResText EnterStartNumber{59012, "Enter Starting GCSD Number"};
constexpr ResText ResequenceNumbers{59013, "Re-sequence CSD#s of Structures to Current Sort?"};
constexpr ResText EnterFirstNumber{59014, "Enter First CSD#"};
constexpr ResText CompactProceed{59015, "Compact [%1] by Removing 'Deleted' Records - Proceed?"};
constexpr ResText UnableToRead{30010, "Unable to Read [%1]"};
constexpr ResText StructureListing{59016, "Crystal Structure Listing"};
constexpr ResText TakesAWhile{59017, "This process will take a while - proceed?"};
constexpr ResText EnterSubfileName{59018, "Enter New Subfile Name if Desired"};
constexpr ResText EnterSetNumber{59019, "Enter Different Set Number if Desired"};
constexpr ResText ValidSets{41040, "Valid SET #'s are 0, or 90 to 99!"};
constexpr ResText UserfileCreated{59020, "PDF Userfile [%1] Created!"};
constexpr ResText NewDatabase{59021, "&New..."};
constexpr ResText NewDatabaseTip{59022, "Create a New Structure Database"};
constexpr ResText RenameDatabase{59023, "Re&name..."};
constexpr ResText DatabaseFiles{59024, "Structure Databases"};
constexpr ResText AddTip{59025, "Add the Structure of the Structure Window"};
constexpr ResText UpdateTip{59026, "Replace the Selected Structure by that of the Structure Window"};
constexpr ResText MarkDeleted{59027, "&Del/Undel"};
constexpr ResText MarkDeletedTip{59028, "Mark the Selected Structure Deleted, or Not Deleted (Del)"};
constexpr ResText Renumber{59029, "Re&number"};
constexpr ResText RenumberTip{59030, "Re-sequence the CSD#s in the Order of the List"};
constexpr ResText Compact{59031, "&Compact"};
constexpr ResText CompactTip{59032, "Remove the Structures Marked Deleted"};
constexpr ResText Merge{59033, "&Merge"};
constexpr ResText MergeTip{59034, "Merge with Another Database into a New One"};
constexpr ResText CreatePdf{59035, "Create &PDF..."};
constexpr ResText CreatePdfTip{59036, "Calculate the Patterns of All Structures into a New PDF Userfile"};
constexpr ResText EraseFromListTip{59037, "Remove the Selected Structure from the List (Right Click: All)"};

constexpr ResText FindMenu{59038, "&Find"};
constexpr ResText FindTip{59039, "Find Structures, Create PDF Userfiles and More"};
constexpr ResText Chemistry{252, "&Chemistry..."};
constexpr ResText Stoichiometry{253, "&Stoichiometry..."};
constexpr ResText UnitCellData{255, "&Unit Cell Data..."};
constexpr ResText ListAllStructures{59040, "&List All Structures"};
constexpr ResText BrowseLogFile{309, "Browse &Log File..."};
constexpr ResText NoNewHits{3219, "No New Hits Found in Subfile [%1]"};
constexpr ResText DeleteUserfile{40212, "&X"};
constexpr ResText DeleteDatabaseTip{59041, "Delete the Current Structure Database"};
constexpr ResText FlipList{59042, "<>"};
constexpr ResText FlipListTip{59043, "Ctrl+Click: Show the List in the Main Window"};

constexpr ResText StructureCategory{59048, "Structure Category"};
constexpr ResText AllCategories{59049, "&All Categories"};
constexpr ResText UndefinedCategory{30415, "(Undefined)"};
constexpr ResText NoneInCategory{59050, "No Structure in Category '%1'"};
constexpr ResText EditCategories{59051, "Ca&tegories"};
constexpr ResText EditCategoriesTip{59052, "Show the Categories (Right Click: Edit Them)"};

} // namespace kelo::Str
