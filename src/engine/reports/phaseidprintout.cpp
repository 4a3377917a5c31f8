#include "engine/reports/phaseidprintout.h"

#include "engine/core/changes.h"
#include "engine/core/commands/cards.h"
#include "engine/core/errorhandler.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/phasereport.h"
#include "engine/model/prefs.h"
#include "engine/model/searchmatch.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/cardsort.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/sources/cardorigin.h"
#include "engine/refdb/sources/datafile.h"
#include "engine/reports/cardreport.h"
#include "engine/reports/page/tablereport.h"
#include "engine/reports/peakidreports.h"
#include "engine/reports/phaseidpage.h"
#include "engine/searchmatch/hitlist.h"
#include "engine/searchmatch/peakassignment.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/resultfiles.h"
#include "engine/surface/printer.h"
#include "platform/files.h"

namespace kelo {
namespace {

/// A report that the user chose not to print, at the question about its many pages, is left out, and the printout
/// goes on. One that failed stops it.
bool PrintedOrDeclined(const TableReport& report)
{
    return PrintTableOutcome(report) != PrintOutcome::Failed;
}

/// A card that cannot be read is passed over. One whose record cannot be read from its data file ends the cards, as
/// the reader has said, and the rest of the printout goes on; one that is not printed ends the printout.
bool PrintCards()
{
    for (int overlay = 1; overlay <= OverlayCount(); ++overlay) {
        const auto card = RefOverlay[overlay].LineCount() > 0 ? ReadOverlayCard(overlay) : std::nullopt;
        if (!card)
            continue;
        if (SelectPDFSource(*card) == CardOrigin::DataFile && !ReadCardRecord(card->Id))
            return true;
        if (!Command::PrintPDFCard(*card))
            return false;
    }
    return true;
}

/// Replaces `list` by the cards of the pattern's hit file, if that begins with this tag. The file keeps no lines: hits
/// take theirs from the database, as hits added by hand do, since they are drawn, simulated and subtracted by them.
bool LoadHitFile(QByteArrayView tag, NumberedList<CardEntry>& list, int& selected, int sortKey)
{
    const QString path = CompanionFile("plf");
    auto cards = FileStartsWith(path, tag) ? ReadHitFile(path) : std::nullopt;
    if (!cards || cards->Empty())
        return false;
    if (&list == &SMHits)
        std::ranges::for_each(*cards, StoreHitLines);
    list = std::move(*cards);
    SortHitList(list, sortKey, TieMode::Fom);
    selected = 1;
    Notify(Changed::Hits);
    return true;
}

/// No list to print is no failure.
bool PrintHitListing()
{
    if (!SMHits.Empty() || LoadHitFile("R5BL", SMHits, SMHitIndex, SMState.SMSortKey))
        return PrintedOrDeclined(CardListPages(CardListing::Hits));
    if (LoadHitFile("R5CL", PhaseIdList, PhaseIdIndex, SMView.SortKey != 0 ? SMView.SortKey : SortBy::Fom))
        return PrintedOrDeclined(CardListPages(CardListing::LineHits));
    return true;
}

/// Peaks that match no line of the overlays leave nothing to print, and that is no failure.
bool PrintPeakReports()
{
    if (const QString path = CompanionFile("pks"); (PeakList.Empty() || !PeakListKeptFrom.isEmpty()) && !path.isEmpty())
        ReadPeakFile(path);
    if (OwnPeakCount() == 0) // those of the overlaid scans are another measurement's
        PeakFind();
    MatchPeaksToLines();
    if (std::ranges::none_of(PeakList, [](const PeakRec& peak) { return peak.LinePhase > 0; }))
        return true;
    return (!ReportOptions.PeakIdExtended || PrintedOrDeclined(LineShiftPages())) &&
           (!ReportOptions.PeakIdCompact || PrintedOrDeclined(PeakIdPages()));
}

} // namespace

bool PrintPhaseIdPrintout(PrinterDialog dialog)
{
    if (!PrinterSetup(dialog, Prefs.ReportOrientation))
        return false;
    const BusyCursor busy;
    PrintJob job(CurrentPrinter());
    if (!PrintPhaseIDReport())
        return false;
    CloseWindow(WindowId::xCard);
    // A part that fails stops the printout, which then counts as failed, as an error in it does.
    bool complete = false;
    const bool printed = Guarded("prp", [&] {
        complete = (!ReportOptions.PrintCards || PrintCards()) && (!ReportOptions.HitListing || PrintHitListing()) &&
                   (!(ReportOptions.PeakIdExtended || ReportOptions.PeakIdCompact) || PrintPeakReports());
    });
    // What was printed before a fault goes out all the same.
    bool delivered = false;
    return Guarded("prp", [&] { delivered = job.End(); }) && delivered && printed && complete;
}

} // namespace kelo
