/*
 * Carries out the search set-up and the adding of entries to a user file of reference patterns.
 * Peaks and calculated structure lines are both turned into a ReferencePattern, which AutoAdd
 * stores in the file that TargetFile chooses. The set-up dialog does not search itself: it leaves
 * a request in SMState, which SetUpSearchMatch passes on to RunQuickSM.
 */
#include "engine/workspace/commands/identify.h"

#include "engine/core/windows.h"
#include "engine/model/notes.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/searchmatch.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/cardcell.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/userfiles/userentries.h"
#include "engine/searchmatch/searchinput.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/resultfiles.h"
#include "engine/structures/structurepattern.h"
#include "engine/workspace/commands/hitviews.h"
#include "platform/text.h"

namespace kelo {
namespace {

/// The refined cell, or else that of the selected reference overlay.
void PrepareEntryCell(CardSummary& summary)
{
    // A copy, because OverlayToCell writes its result into it and the global Cell must stay as it
    // is. When there is neither a refined cell nor an overlay that yields one, the summary is left
    // untouched.
    CellRec cell = Cell;
    if (IsRefinedCell(cell) || (RefOverlay.Has(OverlayIndex) && OverlayToCell(OverlayIndex, cell)))
        CellToSummary(cell, summary);
}

/// The current user file when it is a local one, else the default user file.
int TargetFile()
{
    // Index 0 is the default user file. With CurrentUserDB at 3, a local file gives 3, and one
    // that is not local gives 0.
    return RefDB.Has(CurrentUserDB) && IsLocalPDF(CurrentUserDB) ? CurrentUserDB : 0;
}

} // namespace

bool AddToTargetFile(const ReferencePattern& entry)
{
    return AutoAdd(TargetFile(), entry);
}

void RunIdentifyItem(const std::function<void()>& item)
{
    if (!WarnCDIndexing())
        item();
}

void SetUpSearchMatch()
{
    PickSMInput();
    // Set before the dialog opens; RunQuickSM reads it afterwards to decide whether the earlier
    // hits are cleared.
    SMState.SMEraseHits = true;
    // Reset so that a request left from an earlier use cannot start a search when this dialog is
    // closed without one.
    SMState.SMRunRequest = SMRequest::None;
    ShowWindow(WindowId::xSrch);
    if (SMState.SMRunRequest == SMRequest::Search)
        RunQuickSM();
    else if (SMState.SMRunRequest == SMRequest::SearchHitList)
        RunQuickSM(SMMode::HitListing);
}

bool AddPeaksToUserFile(EntryEditing editing)
{
    // The card is the pattern's: the peaks of the scans overlaid on it are none of its lines.
    const std::optional<OverlayRec> list =
        EnsurePeakList(PeakListNeed::KeepLines) > 0 ? PeakDList(PeakScans::CurrentOnly) : std::nullopt;
    // Covers both failures: no peaks were found, or no list could be made of them.
    if (!list)
        return false;
    ReferencePattern entry{.Name = list->Name, .Lines = list->Lines};
    PrepareEntryCell(entry.Summary);
    // The dialog gets AddToTargetFile as a callback, so the target file is worked out when the
    // entry is added, not now. The formula and note below are filled in only for an entry added
    // without editing.
    if (editing != EntryEditing::None)
        return Command::EditUserEntry(entry, AddToTargetFile);
    entry.Formula = InBrackets(PatternFileName());
    entry.Note = PatternNotes.Private.trimmed();
    return AutoAdd(TargetFile(), entry, AddedReport::None);
}

bool AddStructureToUserFile()
{
    const Structure& structure = CurrentStructure;
    // Lines of atoms that scatter nothing are no reference pattern.
    if (StructurePattern.Lines.Empty() || !StructurePattern.HasIntensity())
        return false;
    // The lines come in the form of an overlay, which also supplies a file name to fall back on
    // when the structure's name is empty or blank.
    const OverlayRec lines = StructureOverlay(structure, StructurePattern);
    ReferencePattern entry{.Name = structure.Name.trimmed().isEmpty() ? lines.FileName : structure.Name,
                           .Formula = structure.Formula,
                           .Note = structure.Reference.trimmed(),
                           .Lines = lines.Lines};
    entry.Summary.Source = DataSource::Calculated;
    entry.Summary.Z = structure.Header.FormulaUnits;
    entry.Summary.Density = structure.Header.Density;
    entry.Summary.RIR = structure.Header.RIR;
    CellToSummary(structure.Cell, entry.Summary);
    const bool added = AddToTargetFile(entry);
    // Reported only after a successful add, since a remark on left-out lines makes no sense for an
    // entry that was not stored.
    if (added)
        NoteOverlayLinesLeftOut(StructurePattern);
    return added;
}

} // namespace kelo
