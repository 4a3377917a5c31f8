#include "engine/reports/phaseidpage.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/graphics/layers/overlaysticks.h"
#include "engine/graphics/layers/scancurves.h"
#include "engine/graphics/page/captions.h"
#include "engine/graphics/page/pageaxes.h"
#include "engine/model/overlays.h"
#include "engine/model/phasereport.h"
#include "engine/model/scans.h"
#include "engine/reports/page/pageheads.h"
#include "engine/reports/page/tablereport.h"
#include "engine/reports/strings.h"
#include "engine/reports/tabulator.h"
#include "engine/services/files/companions.h"
#include "engine/simulation/overlayphases.h"
#include "engine/surface/typeface.h"
#include "platform/convert.h"
#include "platform/restext.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr int MostStrips = 16;
constexpr int ContactLines = 4;
constexpr int VoiceLength = 16; // characters, before the fax number
constexpr double AxisRoom = 450;
constexpr double LeastPlotHeight = 3000;
constexpr double LeastStripHeight = 450;
constexpr double NameWidth = 6000;
constexpr double CardNumberRoom = 60; // beyond "00-0000": with the padding of its column, 180 twips
constexpr double HeadRoom = 1.04;     // of the plot, over the largest count

std::vector<int> IdentifiedPhases()
{
    std::vector<int> phases;
    for (int overlay = 1; overlay <= OverlayCount(); ++overlay) {
        if (RefOverlay[overlay].IsCard)
            phases.push_back(overlay);
    }
    return phases;
}

void PrintParty(const ReportPage& page, QRectF line, const ReportPartyRec& party)
{
    const QString phones =
        party.Voice.trimmed().leftJustified(VoiceLength) + "   " + Str::PartyFax + ' ' + party.Fax.trimmed();
    const std::array<std::pair<QString, QString>, ContactLines> fields{{
        {Str::PartyName, party.Name},
        {Str::PartyVoice, phones},
        {Str::PartyMail, party.EMail},
        {Str::PartySample, party.SampleID},
    }};
    double labelWidth = 0;
    for (const auto& [label, value] : fields)
        labelWidth = std::max(labelWidth, page.TextWidth(label) + TextInset);
    for (const auto& [label, value] : fields) {
        const QRectF box = Inset(line.adjusted(labelWidth, 0, 0, 0));
        page.PrintAt({line.topLeft(), QSizeF(labelWidth, line.height())}, label, {Align::Right});
        page.PrintAt(box, value, {.Scale = page.ScaleToFit(value, box.width())});
        line.translate(0, line.height());
    }
}

double PrintParties(const ReportPage& page, double top)
{
    const double pitch = page.ReportLineHeight(ReportLine::Row);
    const QRectF block = page.Band(top, (1 + ContactLines) * pitch + 2 * TextInset);
    const auto printHalf = [&](double left, const QString& title, const ReportPartyRec& party) {
        const QRectF head(left, top, block.width() / 2, pitch);
        page.Shade(head);
        page.Sheet().FrameRect(head, page.FramePen());
        page.Sheet().FrameRect({head.topLeft(), QSizeF(head.width(), block.height())}, page.FramePen());
        page.PrintAt(head, title, {Align::Centre});
        PrintParty(page, head.translated(0, pitch + TextInset), party);
    };
    printHalf(block.left(), Str::ClientGroup, ReportClient);
    printHalf(block.center().x(), Str::AnalystGroup, ReportAnalyst);
    return block.bottom();
}

/// All between the title bar and the phases.
double PrintHead(const ReportPage& page, double top)
{
    top = PrintHeadBand(page, top, ScanHeadBands().first());
    top = PrintParties(page, top);
    const QStringList note = page.WrapNote(ReportNote, Inset(page.Area()).width());
    return PrintHeadBand(page, top, note.isEmpty() ? QStringList(3, QString()) : note); // room for a note by hand
}

/// A phase's caption in the `room` of the name column, where the note of a phase kept from another pattern stays whole
/// and the name gives way to it.
QString PrintedPhaseCaption(const ReportPage& page, int phase, double room)
{
    const QString caption = RefOverlayCaption(RefOverlay[phase], false);
    const QString note = KeptOverlayNote(RefOverlay[phase]);
    return note.isEmpty() ? caption : ElidedBefore(caption, note, page.Face, room);
}

/// The room of the names: 6000 twips, or, where a phase kept from another pattern is listed, as much more of the page's
/// free width as its note needs. `others` is the room of the texts of the other columns.
double NameRoom(const ReportPage& page, const std::vector<int>& phases, double others)
{
    constexpr double CellMargins = 400; // the padding on both sides of the three columns, and a little more
    double needed = NameWidth;
    for (const int phase : phases) {
        if (const OverlayRec& overlay = RefOverlay[phase]; overlay.IsKept())
            needed = std::max(needed, page.TextWidth(RefOverlayCaption(overlay, false) + KeptOverlayNote(overlay)));
    }
    const double free = page.Area().width() - page.NumColumnWidth(CountOf(phases)) - others - CellMargins;
    return std::max(NameWidth, std::min(needed, free));
}

/// The phases: their names in 6000 twips (more for the note of a kept phase, where the page has room), their card
/// numbers beside them in the room of the widest, and then the tag or the weight.
TableReport PhaseTablePages(const ReportPage& page)
{
    const auto amount = [&](int phase) {
        const OverlayRec& overlay = RefOverlay[phase];
        return HasWeightOfScale(overlay) ? FormatPercent(overlay.WtPct) + '%' : AmountTagText(overlay.Tag);
    };
    const std::vector<int> phases = IdentifiedPhases();
    const QString amountCaption = OverlayCount() > 0 && HasWeightOfScale(RefOverlay[1]) ? Str::WeightPercent : Str::Tag;
    const double cardRoom = page.TextWidth("00-0000") + CardNumberRoom;
    double amountRoom = page.TextWidth(amountCaption);
    for (const int phase : phases)
        amountRoom = std::max(amountRoom, page.TextWidth(amount(phase)));
    const double nameRoom = NameRoom(page, phases, cardRoom + amountRoom);

    Tabulator<int> table(Str::PhaseIdReport, phases);
    const int name = table.Add(
        Str::PhaseId, [&](int phase) { return PrintedPhaseCaption(page, phase, nameRoom); }, Align::Left);
    const int card = table.Add(
        "PDF#", [](int phase) { return OverlayPDFNum(RefOverlay[phase]); }, Align::Left);
    table.Add(amountCaption, amount, Align::Left);
    return {.Title = Str::PhaseIdReport,
            .Body = table.Result(),
            .Widths = {{name, nameRoom}, {card, cardRoom}},
            .ZoomPlot = false};
}

/// On a patch of bare paper, so that no curve runs through it. Returns that patch.
QRectF PrintPhaseLabel(const ReportPage& page, QRectF line, int phase, Align side)
{
    const QString text = OverlayLegendText(phase) + KeptOverlayNote(RefOverlay[phase]);
    const double spare = std::max(line.width() - page.TextWidth(text) - 2 * TextInset, 0.0);
    line.adjust(side == Align::Left ? 0 : spare, 0, side == Align::Left ? -spare : 0, 0);
    page.Sheet().FillRect(line, PrintPaperColor());
    page.PrintAt(Inset(line), text);
    return line;
}

double StripHeight(int strips, double room)
{
    if (strips == 0)
        return 0;
    const double wanted = std::max(1200 / std::pow(strips, 0.35), LeastStripHeight);
    return std::min(wanted, std::max(room - LeastPlotHeight, room / 2) / strips);
}

void PrintStrip(ReportPage page, const QRectF& box, const ViewRange& range, int phase)
{
    Plot plot{page.Sheet(), RibbonMap(box, range.ViewFrom, range.ViewTo), PlotInk::Page()};
    plot.Options.Labels = PrintLayout.AnnotateFlags[PrintItem::LineLabels];
    DrawRefOverlay(plot, StickView::Ribbon, phase);
    page.Face.Points = PrintLayout.PrintFontSize[PrintFont::OverlayID];
    const QRectF line = Inset(page.Band(box.top() + 15, page.ReportLineHeight(ReportLine::Note)), 15);
    plot.Labels.Reserve(PrintPhaseLabel(page, line, phase, Align::Right));
    plot.DrawLabels();
    page.Sheet().PlotHLine(box.top(), box.left(), box.right(), page.FramePen());
}

void PrintPlot(const ReportPage& page, const QRectF& room)
{
    const std::vector<int> phases = IdentifiedPhases();
    const int strips = std::min(CountOf(phases), MostStrips);
    const double stripHeight = StripHeight(strips, room.height());
    const QRectF box = room.adjusted(0, 0, 0, -strips * stripHeight);
    const float shift = PlotState.ZeroShift + CurrentScan.ScanShift;
    const double highest = CurrentScan.MaxCount * double(CurrentScan.ScanScale) + CurrentScan.CountOffset;
    const ViewRange range{CurrentScan.StartAngle + shift, CurrentScan.EndAngle + shift, 0,
                          ClampToInt(HeadRoom * highest, 1)};
    const auto plotIn = [&](const QRectF& area) {
        return Plot{page.Sheet(), {area, range, ScaleMode::Linear, PlotState.ZeroShift}, PlotInk::Page()};
    };

    // The curve keeps below the list of phases, so that no label hides a peak. The list takes at most the upper half
    // of the plot; the strips below name their phases too.
    const double rowHeight = page.ReportLineHeight(ReportLine::Row);
    const int count = CountOf(phases);
    const int rows = std::max(FloorToInt((box.height() / 2 - TextInset) / rowHeight), 0);
    int listed = ReportOptions.PhasesOnPlot ? std::min(rows, count) : 0;
    // Phases that neither a strip nor the list shows are said to be left out, on a line of the list's own.
    if (std::max(listed, strips) < count && listed > 0 && listed == rows)
        --listed;
    const int onPage = std::max(listed, strips);
    const QString leftOut = onPage < count && rows > 0
                                ? ResTextSub(Str::PhasesNotOnPage, QString::number(onPage), QString::number(count),
                                             OverlayName(RefOverlay[phases[std::size_t(onPage)]]))
                                : QString();
    const int lines = listed + (leftOut.isEmpty() ? 0 : 1);
    {
        const ClipScope clip(page.Sheet(), box);
        DrawScanOutline(plotIn(box.adjusted(0, lines > 0 ? TextInset + lines * rowHeight : 0, 0, 0)), 1);
    }
    QRectF line = Inset(page.Band(box.top() + TextInset, rowHeight), 30);
    for (int entry = 0; entry < listed; ++entry) {
        PrintPhaseLabel(page, line, phases[std::size_t(entry)], Align::Left);
        line.translate(0, line.height());
    }
    if (!leftOut.isEmpty())
        page.PrintAt(Inset(line), leftOut, {.Scale = page.ScaleToFit(leftOut, Inset(line).width())});
    for (int strip = 0; strip < strips; ++strip)
        PrintStrip(page, page.Band(box.bottom() + strip * stripHeight, stripHeight), range, phases[strip]);
    DrawXAxis(plotIn(room), {.Title = true});
}

} // namespace

void DrawPhaseIDReport(ReportPage& page)
{
    if (!ReportOptions.PlotOnPage) {
        DrawTableReport(page, PhaseTablePages(page), [&](double top) { return PrintHead(page, top); });
        return;
    }

    const QRectF frame = page.Area().adjusted(0, 0, 0, -AxisRoom);
    const double top = PrintHead(page, PrintTitleBar(page, Str::PhaseIdReport, PatternCaption()));
    if (ScanCount() > 0 && top < frame.bottom())
        PrintPlot(page, page.Band(top, frame.bottom() - top));
    page.Sheet().FrameRect(frame, page.FramePen());
}

bool PrintPhaseIDReport()
{
    return PrintReport({Str::PhaseIdReport, "rpt"}, DrawPhaseIDReport);
}

} // namespace kelo
