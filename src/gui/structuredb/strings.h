#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText CrystalStructureTitle{845, "Crystal Structure"};
constexpr ResText SetupPrinterTip{555, "R>Setup Printer"};
constexpr ResText StructureDatabaseManager{72918, "Crystal Structure Database Manager"};
constexpr ResText HitsSortedOn{3330, "%1 Hits Sorted on %2"};
constexpr ResText MergeWithOneOf{73920, "[%1] with one of followings:"};
constexpr ResText PhaseIdRequired{72919, "Phase ID required to add a structure!"};
constexpr ResText GcsdFull{3725, "Unable to Add - [%1] is Full!"};
constexpr ResText NotReadFromEntry{88745, "Structure Shown Was Not Read from [%1] of [%2] - Nothing Replaced!"};
constexpr ResText PhaseId{3331, "Phase ID"};
constexpr ResText ChemicalFormula{3332, "Chemical Formula"};
constexpr ResText CsdNumber{40500, "CSD#"};
constexpr ResText PearsonColumn{49256, "P.S."};
constexpr ResText YearColumn{49257, "Year"};
constexpr ResText SpaceGroup{3342, "Space Group"};
constexpr ResText LaueColumn{49258, "Laue"};
constexpr ResText AlphaColumn{7011, "Alpha"};
constexpr ResText BetaColumn{7012, "Beta"};
constexpr ResText GammaColumn{7013, "Gamma"};
constexpr ResText AtomsColumn{49259, "N.A."};
constexpr ResText VolumeColumn{5228, "Volume"};
constexpr ResText Density{3340, "Density"};
constexpr ResText Update{40515, "&Update"};
constexpr ResText DeletedMark{49260, "[DEL]"};
constexpr ResText TabulatingStructures{49261, "Tabulating %1 Structures"};
constexpr ResText TooManyHits{40132, "Too Many Hits - Max %1 Allowed!"};
constexpr ResText EnterNewFilename{3811, "Please Enter New Filename"};
constexpr ResText FilenameRefused{3812, "Filename Invalid or Already in Use!"};
constexpr ResText EnterStartNumber{49262, "Enter Starting GCSD Number"};
constexpr ResText ResequenceNumbers{49263, "Re-sequence CSD#s of Structures to Current Sort?"};
constexpr ResText CompactProceed{49264, "Compact [%1] by Removing 'Deleted' Records - Proceed?"};
constexpr ResText UnableToRead{30010, "Unable to Read [%1]"};
constexpr ResText StructureListing{49265, "Crystal Structure Listing"};
constexpr ResText TakesAWhile{49266, "This process will take a while - proceed?"};
constexpr ResText EnterSubfileName{49267, "Enter New Subfile Name if Desired"};
constexpr ResText EnterSetNumber{49268, "Enter Different Set Number if Desired"};
constexpr ResText ValidSets{41040, "Valid SET #'s are 0, or 90 to 99!"};
constexpr ResText NewDatabase{49270, "&New..."};
constexpr ResText NewDatabaseTip{49271, "Create a New Structure Database"};
constexpr ResText RenameDatabase{49272, "Re&name..."};
constexpr ResText DatabaseFiles{49273, "Structure Databases"};
constexpr ResText AddTip{49274, "Add the Structure of the Structure Window"};
constexpr ResText UpdateTip{49275, "Replace the Selected Structure by that of the Structure Window"};
constexpr ResText MarkDeleted{49276, "&Del/Undel"};
constexpr ResText MarkDeletedTip{49277, "Mark the Selected Structure Deleted, or Not Deleted (Del)"};
constexpr ResText Renumber{49278, "Re&number"};
constexpr ResText RenumberTip{49279, "Re-sequence the CSD#s in the Order of the List"};
constexpr ResText Compact{49280, "&Compact"};
constexpr ResText CompactTip{49281, "Remove the Structures Marked Deleted"};
constexpr ResText Merge{49282, "&Merge"};
constexpr ResText MergeTip{49283, "Merge with Another Database into a New One"};
constexpr ResText CreatePdf{49284, "Create &PDF..."};
constexpr ResText EraseFromListTip{49286, "Remove the Selected Structure from the List (Right Click: All)"};

constexpr ResText FindMenu{49287, "&Find"};
constexpr ResText FindTip{49288, "Find Structures, Create PDF Userfiles and More"};
constexpr ResText Chemistry{252, "&Chemistry..."};
constexpr ResText Stoichiometry{253, "&Stoichiometry..."};
constexpr ResText UnitCellData{255, "&Unit Cell Data..."};
constexpr ResText ListAllStructures{49289, "&List All Structures"};
constexpr ResText BrowseLogFile{309, "Browse &Log File..."};
constexpr ResText NoNewHits{3219, "No New Hits Found in Subfile [%1]"};
constexpr ResText DeleteUserfile{40212, "&X"};
constexpr ResText DeleteDatabaseTip{49290, "Delete the Current Structure Database"};
constexpr ResText FlipList{49291, "<>"};
constexpr ResText FlipListTip{49292, "Fold the Window to Its Buttons; Ctrl+Click: the List in the Main Window; Right Click: Beside the Structure Window"};

constexpr ResText StructureCategory{49293, "Structure Category"};
constexpr ResText AllCategories{49294, "&All Categories"};
constexpr ResText UndefinedCategory{30415, "(Undefined)"};
constexpr ResText NoneInCategory{49295, "No Structure in Category '%1'"};
constexpr ResText EditCategories{49296, "Ca&tegories"};
constexpr ResText EditCategoriesTip{49297, "Show the Categories (Right Click: Edit Them)"};

constexpr ResText Recall{49298, "&Recall..."};
constexpr ResText RecallPrompt{49299, "Enter CSD# or Phase ID or Chemical Formula or Name"};
constexpr ResText NotFoundIn{49300, "'%1' not found in [%2]"};

constexpr ResText CopyrightNotice{49301, "Copyright &Notice"};
constexpr ResText HideNotice{49302, "Hide the Notice"};

constexpr ResText AddToUserfile{49303, "Add to d-I &Userfile..."};

constexpr ResText Writing{3816, "Writing [%1]"};

constexpr ResText UnknownSpaceGroup{7113, "Unknown Space Group"};
constexpr ResText AtomListMissing{7114, "Atom List Missing"};
constexpr ResText LatticeConstantsMissing{7080, "Lattice Constants Missing"};

constexpr ResText SpecialGcsd{7127, "Special GCSD can not be modified!"};
constexpr ResText PowerUserGcsd{1249, " (* Created by Power User)"};

constexpr ResText SimilarStructures{49304, "&Similar Structures"};

constexpr ResText SpecifySpaceGroupTitle{7009, "Specify Space Group or Structure Type"};
constexpr ResText AddedSpaceGroup{7064, "Added S.G."};
constexpr ResText StructureTypesSavedIn{7086, "Structure Types Saved in [%1]"};
constexpr ResText StructureTypes{7087, "Structure Types"};
constexpr ResText EraseCurrentStructure{7088, "Current Structure to be Erased - Proceed?"};
constexpr ResText StructureTypeId{7089, "Structure Type ID"};
constexpr ResText AddNewStructureType{59218, "Add New Structure Type"};
constexpr ResText RemoveStructureType{59219, "Remove the Selected Structure Type"};
constexpr ResText SearchBySymbolTip{59220, "Type the Beginning of a Space Group Symbol"};

constexpr ResText AddNewSpaceGroup{7164, "Add New Space Group"};
constexpr ResText UserGroupInUse{88616, "Space Group Not Deleted: %1 Stored Structure(s) or Structure Type(s) Use It or a User Group Added after It, and Would Take Another Group"};
constexpr ResText CrystalSystemTip{41066, "Crystal System"};
constexpr ResText LaueGroup{7162, "Laue Group"};
constexpr ResText CentringGroup{40972, "Lattice Centering"};
constexpr ResText CentricGroup{59221, "Centric S.G."};
constexpr ResText ReflectionZones{59222, "Reflection Zones"};
constexpr ResText ReflectionConditions{59223, "Reflection Conditions"};
constexpr ResText SpaceGroupSymbol{59224, "Space Group Symbol"};
constexpr ResText SpaceGroupNumber{59225, "Space Group Number"};
constexpr ResText OptionalLabel{59226, "Optional Label/Tag"};
constexpr ResText SymmetryOperators{59227, "Symmetry Operators"};
constexpr ResText FilterListTip{40641, "Press Delete Key to Remove One from the List"};
constexpr ResText UniqueC{7175, "c-unique"};
constexpr ResText UniqueB{7176, "b-unique"};
constexpr ResText UniqueA{7177, "a-unique"};
constexpr ResText SeparateXyz{7178, "Please separate XYZ by commas!"};
constexpr ResText InvalidOperator{7179, "Invalid Symmetry Operator!"};
constexpr ResText OperatorExists{7180, "Symmetry Operator Already Exists!"};
constexpr ResText InvalidGroupNumber{3926, "Invalid Space Group Number!"};
constexpr ResText InvalidGroupSymbol{3927, "Invalid Space Group Symbol!"};

constexpr ResText FizDatabaseFile{7052, "FIZ Crystal Structure Database File"};
constexpr ResText UnableToFind{7100, "Unable to Find [%1]"};
constexpr ResText FindAutomatically{870, "Find it automatically"};
constexpr ResText FindManually{871, "Find it manually"};
constexpr ResText IcsdIndexTitle{2950, "Create PDF Index Files from FIZ ICSD for Retrieval and S/M in Kelo"};
constexpr ResText Create{949, "&Create"};
constexpr ResText AboutToCreate{2951, "You are about to create PDF subfiles [%1] && [%2]..."};
constexpr ResText IcsdAll{2980, "ICSD-ALL"};
constexpr ResText IcsdMin{2981, "ICSD-MIN"};

constexpr ResText ColorByCategory{3041, "Color by Category..."};
constexpr ResText ByCellType{40744, "Cell Type"};
constexpr ResText ApplyClassColors{40745, "Apply Colors"};
constexpr ResText LegendHexagonal{40746, "Hex/Trigonal"};
constexpr ResText Cubic{3307, "Cubic"};
constexpr ResText Tetragonal{3304, "Tetragonal"};
constexpr ResText Orthorhombic{3303, "Orthorhombic"};
constexpr ResText Monoclinic{3302, "Monoclinic"};
constexpr ResText Triclinic{3301, "Triclinic"};
constexpr ResText ScatterPlot{2000, "&X-Y Scatter-Plot..."};
constexpr ResText IcsdAccess{7055, "FIZ-ICSD &Access..."};

constexpr ResText PrintAllListed{61705, "Print full structure data of all listed phases..."};
constexpr ResText QuiteAFewPages{40229, "This print job will take quite a few pages - Proceed?"};

constexpr ResText Reading{30139, "Reading [%1]"};
constexpr ResText WholePatternFitting{49118, "Whole Pattern Fitting"};

} // namespace kelo::Str
