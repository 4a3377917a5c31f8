#include "engine/reports/overlayreport.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/quantities/formats.h"
#include "engine/fitting/phasematch.h"
#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/prefs.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/strings.h"
#include "engine/reports/tabulator.h"
#include "engine/simulation/overlayphases.h"
#include "platform/numbertext.h"

#include <algorithm>

namespace kelo {
namespace {

/// All its lines, until fitted profiles are assigned to the phases; then those that have a profile.
qint64 LinesInUse(int overlay)
{
    return AnyProfileAssigned() ? std::ranges::count(FitProfile, overlay, &FitProfileRec::Phase)
                                : RefOverlay[overlay].LineCount();
}

/// Of the name of a phase kept from another pattern, beside its note.
constexpr double KeptNameRoom = 1500;

/// The phase's caption in `room`, where the note of a phase kept from another pattern stays whole and the name gives
/// way to it.
QString PhaseCell(const OverlayRec& overlay, double room, const Font& face)
{
    const QString caption = RefOverlayCaption(overlay, false);
    const QString note = KeptOverlayNote(overlay);
    return note.isEmpty() ? caption : ElidedBefore(caption, note, face, room);
}

} // namespace

TableReport OverlayListPages()
{
    using Overlay = const OverlayRec&;
    const bool landscape = Prefs.ReportOrientation == PageOrientation::Landscape;
    // The names' room, more where the note of a kept phase needs it.
    const Font face = ReportFace();
    double room = landscape ? 5000 : 3000;
    // The labels' room; a card's number stays whole, where a file's name may be cut.
    double labelRoom = landscape ? 1800 : 1300;
    for (const OverlayRec& overlay : RefOverlay) {
        if (overlay.IsKept())
            room = std::max(room, PlotTextWidth(KeptOverlayNote(overlay), face) + KeptNameRoom);
        if (overlay.IsCard)
            labelRoom = std::max(labelRoom, PlotTextWidth(RefOverlayLabel(overlay, OverlayLabel::Prefixed), face));
    }
    Tabulator<OverlayRec> table(Str::PdfOverlayList, RefOverlay.Items());
    const int phase = table.Add(
        Str::PhaseId, [room, &face](Overlay overlay) { return PhaseCell(overlay, room, face); }, Align::Left);
    const int file = table.Add(
        Str::FileId, [](Overlay overlay) { return RefOverlayLabel(overlay, OverlayLabel::Prefixed); }, Align::Left);
    table.Add("I%", [](Overlay overlay) { return FormatCounts(100 * overlay.IScale); });
    table.Add(Str::ZeroShift, [](Overlay overlay) { return FormatFixed(overlay.Shift2T, 3); });
    table.Add("d/d(0)", [](Overlay overlay) { return FormatFixed(overlay.DRatio, 4); });
    table.Add("RIR", [](Overlay overlay) { return overlay.RIR != 0 ? FormatRir(overlay.RIR) : "?"; });
    // A weight fraction that is not of the phase's scale, as a fit that weighs nothing leaves it, is no result of it.
    table.Add(Str::WeightPercent, [](Overlay overlay) {
        return WeightIsOfScale(overlay) ? FormatPercent(overlay.WtPct) : QStringLiteral("?");
    });
    table.Add(Str::Tag, [](Overlay overlay) { return AmountTagText(overlay.Tag); });
    table.Add(SizeUnitCaption(true), [](Overlay overlay) { return FormatSize(overlay.CrystalSize); });
    table.Add(Str::LineCount, [number = 0](Overlay) mutable { return NumText(LinesInUse(++number)); });

    return {.Title = Str::PdfOverlayList,
            .Tag = "bar",
            .Body = table.Result(),
            .Note = NotePlace::PhaseIdReport,
            .WidthLimits = {{phase, room}, {file, labelRoom}}};
}

bool PrintOverlayList()
{
    return PrintTable(OverlayListPages());
}

} // namespace kelo
