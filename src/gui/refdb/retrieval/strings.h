/*
 * Holds the wording of the PDF retrieval window as compile-time constants, each pairing a number
 * with its English text. Window code names a constant and hands it on, for example as a tip or a
 * menu caption, so the wording stays in one place. An ampersand marks the access key of a caption,
 * and %1 is the spot for a value put in when the text is used. In tips, L> and R> introduce what
 * the left and the right mouse button do. The order of the lines has no effect, but the names
 * share kelo::Str with other string headers, so a source file cannot include two that define the
 * same name.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText ListFileTip{145, "PDF Listing File"};
constexpr ResText AddToUserfile{246, "Add to d-I &Userfile..."};
constexpr ResText Miscellaneous{254, "&Miscellaneous..."};
constexpr ResText CloseTip{435, "Close This Dialog"};
constexpr ResText CardEntryTip{551, "PDF Overlay: Recall by PDF-# or Mineral Name"};
constexpr ResText MarkerScaleTip{566, "Scale Line Markers (Ctrl=Reset)"};
constexpr ResText ScatterPlot{2000, "&X-Y Scatter-Plot..."};
constexpr ResText UseOwnNames{3009, "Use my mineral or phase name"};
constexpr ResText HideSummaryColumns{3010, "Don't List Columns after PDF-#"};
constexpr ResText BrowseStructure{3011, "&Browse FIZ ICSD Structure Data..."};
// The count takes the place of %1 when the caption is made: 25 gives "List Only Partial Hits =
// 25".
constexpr ResText PartialHits{3012, "List Only Partial Hits = %1"};
constexpr ResText IncludeOrdinary{3017, "RDB: Include Non-ICSD Phases"};
constexpr ResText IncludeCalculated{3018, "RDB: Include FIZ-ICSD Phases"};
constexpr ResText IncludeDeleted{3019, "RDB: Include Deleted Phases"};
constexpr ResText SearchListTip{3020, "Search/Match Current Hit List"};
constexpr ResText MoreOptionsTip{3027, "Show More PDF Options"};
constexpr ResText ListAllEntries{3029, "List All Entries in Active Subfile"};
constexpr ResText TrimList{3030, "Trim Hit List Using Boolean Filters"};
constexpr ResText CopyListTip{3033, "Copy Hit List to Clipboard"};
// Inside xICDD a bare SelectAll means the method of that name, so this text has to be written
// Str::SelectAll there.
constexpr ResText SelectAll{3034, "Select &All"};
constexpr ResText CustomizeColumns{3038, "Customize Hit List Columns"};
constexpr ResText ColorByCategories{3039, "Color Hits by PDF Categories"};
constexpr ResText MineralGroups{3051, "Mineral &Groups"};
constexpr ResText AddToStructureFile{3052, "Add to &CSD File..."};
constexpr ResText OwnMineralFile{3054, "&My Mineral File..."};
constexpr ResText MineralNames{3056, "Mineral &Names"};
constexpr ResText ChemicalFormula{3332, "Chemical Formula"};
constexpr ResText PdfNumber{3334, "PDF-#"};
constexpr ResText ZTip{4211, "Z - Number of Formula Units in Unit Cell"};
constexpr ResText ReadListTip{4303, "Read List From File"};
constexpr ResText HitCardTip{4342, "Show PDF Card"};
constexpr ResText MineralGroup{4350, "&Mineral Group"};
constexpr ResText SimilarPhases{4351, "&Similar Phases"};
// The brackets belong to the text, so the bare name is put in: quartz gives "Can't Find [quartz]".
constexpr ResText CantFind{30146, "Can't Find [%1]"};
constexpr ResText EnterFileNameToRead{30224, "Please Enter Filename to Read"};
constexpr ResText NameEntryTip{41020, "Recall by Chemical Name/Formula/Group"};
constexpr ResText CardEntryHint{41037, "PDF-# or Mineral Name"};
constexpr ResText NameEntryHint{41038, "Name/Formula/Group"};
constexpr ResText IndexMissing{41021, "Index File Missing!"};
constexpr ResText SubfileTip{41022, "Subfile for Boolean Retrievals"};
constexpr ResText Trim{41023, "Trim"};
constexpr ResText ChemistryTip{41024, "L>PDF Chemistry | R>Redo Last Retrieval"};
constexpr ResText StoichiometryTip{41025, "L>PDF Stoichiometry | R>Redo Last Retrieval"};
constexpr ResText ColorsTip{41026, "L>PDF Colors | R>Redo Last Retrieval"};
constexpr ResText MiscellaneousTip{41027, "L>PDF Miscellaneous | R>Redo Last Retrieval"};
constexpr ResText UnitCellTip{41028, "L>PDF Unit Cell | R>Redo Last Retrieval"};
constexpr ResText OverlayTip{40729, "Overlay Selected Hits in Zoom Window"};
constexpr ResText EraseTip{41029, "L>Erase Selected Hits | R>Clear List"};
constexpr ResText SaveListTip{41030, "Save Hit List to a File"};
constexpr ResText PrintListTip{4311, "L>Print Hit List | R>Setup Printer"};
constexpr ResText SendListTip{40654, "R>Send List to Card View | Ctrl+L>Send to Top Window"};
// The limit is put in as %1 and not written out, so the message keeps step with whatever limit the
// caller applies.
constexpr ResText TooManyHits{40132, "Too Many Hits - Max %1 Allowed!"};
constexpr ResText HideThisList{41031, "Hide This List"};
constexpr ResText InvalidGroupFile{41032, "Invalid Group File!"};
constexpr ResText MineralCount{41033, "%1 Minerals (DblClick to Select)"};

} // namespace kelo::Str
