/*
 * Names the texts shown by the filter and literature dialogs, each a constant made of a number and
 * an English wording. Being constexpr at namespace scope, they can be defined in this header and
 * included by several dialog files without clashing at link time. Meaning such as a bit or a list
 * position comes from the dialog code that uses a name, not from the order of the lines here.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText ForRetrieval{40634, "Retrieval"};
constexpr ResText ForFilter{40635, "Filter"};
// In a button's text Qt takes the letter after & as the Alt shortcut, so it should differ from the
// others in the same window: the literature dialog has C, A and J.
constexpr ResText Clear{40234, "&Clear"};
constexpr ResText StoichiometryTitle{40646, "Stoichiometry:"};
// AmountTriangle lists these five by rising number of elements, and the position is the class:
// Element is 0, Quintet 4.
constexpr ResText OneElement{40965, "Element"};
constexpr ResText Binary{40966, "Binary"};
constexpr ResText Ternary{40967, "Ternary"};
constexpr ResText Quartet{40968, "Quartet"};
constexpr ResText Quintet{40969, "Quintet"};
// Blank and zero are one value, as AmountField shows a stored 0 as an empty field.
constexpr ResText WildcardHint{40970, "(Blank/Zero  A/B/C/D/E = Wildcard Search)"};
constexpr ResText UnitCellTitle{40971, "Unit Cell Data"};
constexpr ResText ByCellType{40744, "Cell Type"};
constexpr ResText CentringGroup{40972, "Lattice Centering"};
constexpr ResText Primitive{3311, "Primitive"};
constexpr ResText BaseCentre{40116, "Base-Center"};
constexpr ResText BodyCentre{40117, "Body-Center"};
constexpr ResText FaceCentre{40118, "Face-Center"};
constexpr ResText CellConstants{40973, "Cell Constants"};
constexpr ResText SpaceGroupIs{40974, "S.G.="};
constexpr ResText SpaceGroupHint{40975, "(SG#/ID)"};
constexpr ResText SpaceGroupTip{40976, "Space Group Number or Symbol (Compact Form)"};
constexpr ResText InvalidSpaceGroup{40977, "Invalid Space Group Number!"};
constexpr ResText ZIs{40978, "Z="};
constexpr ResText ZTip{4211, "Z - Number of Formula Units in Unit Cell"};
constexpr ResText ARange{40979, "a-Axis Range ="};
constexpr ResText BRange{40980, "b-Axis Range ="};
constexpr ResText CRange{40981, "c-Axis Range ="};
constexpr ResText VolumeRange{40982, "Volume Range ="};
constexpr ResText NumberOfAtoms{40983, "Number of Atoms"};
constexpr ResText All{580, "&All"};
constexpr ResText ThermalKindTip{40984, "Form of Temperature Factor"};
constexpr ResText MiscellaneousTitle{40985, "Miscellaneous"};
constexpr ResText DataSourceCaption{3335, "Data Source"};
// The sources are bits of SourceMask in the order xMisc lists them: Film/Visual is fourth and has
// the value 8.
constexpr ResText Diffractometer{3160, "Diffractometer"};
constexpr ResText Calculated{3168, "Calculated"};
constexpr ResText Densitometer{3164, "Densitometer"};
constexpr ResText FilmVisual{3165, "Film/Visual"};
constexpr ResText Unknown{3167, "(Unknown)"};
constexpr ResText PdfClass{3333, "Kelo's PDF Class"};
constexpr ResText CommonClass{3175, "Common(+)"};
constexpr ResText IntermediateClass{3176, "Intermediate"};
constexpr ResText UncommonClass{3177, "Uncommon(?)"};
constexpr ResText StrongestLines{40986, "Strongest Three Lines"};
// The picked position is cast to TopLineUnit, so the options must follow the order of that
// enumeration.
constexpr ResText DSpacing{40290, "d-Spacing"};
constexpr ResText TwoTheta{1650, "2-Theta"};
constexpr ResText Line1{40987, "Line-1:"};
constexpr ResText Line2{40988, "Line-2:"};
constexpr ResText Line3{40989, "Line-3:"};
constexpr ResText DensityRange{40990, "Density Range:"};
constexpr ResText IIcRange{40991, "I/Ic Range:"};
constexpr ResText SubfileId{40992, "PDF Subfile ID:"};
constexpr ResText ColorTitle{40993, "Color ID"};
constexpr ResText CheckColors{40994, "Check Color Classifications:"};
constexpr ResText OtherColors{40995, "Others"};
constexpr ResText Colorless{40996, "Colorless"};
constexpr ResText White{40997, "White"};
constexpr ResText Gray{40998, "Gray/Opaque"};
constexpr ResText Brown{40999, "Brown/Tan"};
constexpr ResText Black{41000, "Black/Dark"};
constexpr ResText Blue{41001, "Blue"};
constexpr ResText Red{41002, "Red"};
constexpr ResText Green{41003, "Green"};
constexpr ResText Yellow{41004, "Yellow"};
constexpr ResText Orange{41005, "Orange"};
constexpr ResText Purple{41006, "Purple/Pink"};
// Also serves, in parentheses, as the first entry of the journal list.
constexpr ResText LiteratureTitle{41007, "Literature Reference"};
constexpr ResText Authors{41008, "Authors (Last Name, First Initial):"};
constexpr ResText ArticleYears{41009, "Article Years:"};
constexpr ResText AuthorListing{41010, "&Author Listing"};
constexpr ResText InitialTip{41011, "Select First Letter of Names (*All)"};
// FillAuthors puts the number of names in place of %1, so a new wording must keep it.
constexpr ResText NameCount{41012, "%1 Names (Primary Author)"};
constexpr ResText JournalListing{41013, "&Journal Listing"};
constexpr ResText AllReferences{41014, "All Reference"};
constexpr ResText PrimaryOnly{41015, "Primary Only"};
constexpr ResText StructureOnly{41016, "Structure Only"};
constexpr ResText From{41017, "From"};
// xAuthor finds the crystal option by the number of DataFileKind::Crystal, so the two captions
// must be listed in that order.
constexpr ResText PowderData{41018, "ICDD PDF Data"};
constexpr ResText NistCrystalData{3130, "NIST Crystal Data"};
constexpr ResText ClearTip{41019, "Search Parameters on This Dialog"};
constexpr ResText EraseExistingHits{40625, "Erase Existing PDF Hits"};

} // namespace kelo::Str
