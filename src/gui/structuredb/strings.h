#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText StructureDatabaseTitle{59065, "Crystal Structure Database"};
constexpr ResText PhaseId{3331, "Phase ID"};
constexpr ResText ChemicalFormula{3332, "Chemical Formula"};
constexpr ResText CsdNumber{40500, "CSD#"};
constexpr ResText PearsonColumn{59066, "P.S."};
constexpr ResText YearColumn{59067, "Year"};
constexpr ResText SpaceGroup{3342, "Space Group"};
constexpr ResText LaueColumn{59068, "Laue"};
constexpr ResText AlphaColumn{7011, "Alpha"};
constexpr ResText BetaColumn{7012, "Beta"};
constexpr ResText GammaColumn{7013, "Gamma"};
constexpr ResText AtomsColumn{59069, "N.A."};
constexpr ResText VolumeColumn{5228, "Volume"};
constexpr ResText Density{3340, "Density"};
constexpr ResText StructureAlreadyInDatabase{49248, "Structure Already in Database"};
constexpr ResText Update{40515, "&Update"};
constexpr ResText DeletedMark{59070, "[DEL]"};
constexpr ResText TabulatingStructures{59071, "Tabulating %1 Structures"};
constexpr ResText TooManyHits{40132, "Too Many Hits - Max %1 Allowed!"};
constexpr ResText EnterNewFilename{3811, "Please Enter New Filename"};
constexpr ResText FilenameRefused{3812, "Filename Invalid or Already in Use!"};
constexpr ResText EnterStartNumber{59072, "Enter Starting GCSD Number"};
constexpr ResText ResequenceNumbers{59073, "Re-sequence CSD#s of Structures to Current Sort?"};
constexpr ResText CompactProceed{59074, "Compact [%1] by Removing 'Deleted' Records - Proceed?"};
constexpr ResText UnableToRead{30010, "Unable to Read [%1]"};
constexpr ResText StructureListing{59075, "Crystal Structure Listing"};
constexpr ResText TakesAWhile{59076, "This process will take a while - proceed?"};
constexpr ResText EnterSubfileName{59077, "Enter New Subfile Name if Desired"};
constexpr ResText EnterSetNumber{59078, "Enter Different Set Number if Desired"};
constexpr ResText ValidSets{41040, "Valid SET #'s are 0, or 90 to 99!"};
constexpr ResText UserfileCreated{59079, "PDF Userfile [%1] Created!"};
constexpr ResText NewDatabase{59080, "&New..."};
constexpr ResText NewDatabaseTip{59081, "Create a New Structure Database"};
constexpr ResText RenameDatabase{59082, "Re&name..."};
constexpr ResText DatabaseFiles{59083, "Structure Databases"};
constexpr ResText AddTip{59084, "Add the Structure of the Structure Window"};
constexpr ResText UpdateTip{59085, "Replace the Selected Structure by that of the Structure Window"};
constexpr ResText MarkDeleted{59086, "&Del/Undel"};
constexpr ResText MarkDeletedTip{59087, "Mark the Selected Structure Deleted, or Not Deleted (Del)"};
constexpr ResText Renumber{59088, "Re&number"};
constexpr ResText RenumberTip{59089, "Re-sequence the CSD#s in the Order of the List"};
constexpr ResText Compact{59090, "&Compact"};
constexpr ResText CompactTip{59091, "Remove the Structures Marked Deleted"};
constexpr ResText Merge{59092, "&Merge"};
constexpr ResText MergeTip{59093, "Merge with Another Database into a New One"};
constexpr ResText CreatePdf{59094, "Create &PDF..."};
constexpr ResText CreatePdfTip{59095, "Calculate the Patterns of All Structures into a New PDF Userfile"};
constexpr ResText EraseFromListTip{59096, "Remove the Selected Structure from the List (Right Click: All)"};

constexpr ResText FindMenu{59097, "&Find"};
constexpr ResText FindTip{59098, "Find Structures, Create PDF Userfiles and More"};
constexpr ResText Chemistry{252, "&Chemistry..."};
constexpr ResText Stoichiometry{253, "&Stoichiometry..."};
constexpr ResText UnitCellData{255, "&Unit Cell Data..."};
constexpr ResText ListAllStructures{59099, "&List All Structures"};
constexpr ResText BrowseLogFile{309, "Browse &Log File..."};
constexpr ResText NoNewHits{3219, "No New Hits Found in Subfile [%1]"};
constexpr ResText DeleteUserfile{40212, "&X"};
constexpr ResText DeleteDatabaseTip{59100, "Delete the Current Structure Database"};
constexpr ResText FlipList{59101, "<>"};
constexpr ResText FlipListTip{59102, "Ctrl+Click: Show the List in the Main Window"};

constexpr ResText StructureCategory{59103, "Structure Category"};
constexpr ResText AllCategories{59104, "&All Categories"};
constexpr ResText UndefinedCategory{30415, "(Undefined)"};
constexpr ResText NoneInCategory{59105, "No Structure in Category '%1'"};
constexpr ResText EditCategories{59106, "Ca&tegories"};
constexpr ResText EditCategoriesTip{59107, "Show the Categories (Right Click: Edit Them)"};

constexpr ResText Recall{59108, "&Recall..."};
constexpr ResText RecallPrompt{59109, "Enter CSD# or Phase ID or Chemical Formula or Name"};
constexpr ResText NotFoundIn{59110, "'%1' not found in [%2]"};

} // namespace kelo::Str
