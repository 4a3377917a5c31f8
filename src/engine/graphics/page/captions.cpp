/*
 * Builds the captions of a graph page: scan labels, overlay legend and note box. Labels and legend
 * lines get their places from a TextColumn, go to the page through AddCaptions and are recorded in
 * page.Geometry, together with how many found no room. AddLegend steps past the scan labels
 * recorded there, so those have to be placed first. NoteLayoutOf lays out the note afresh for both
 * PlaceNoteBox, which reserves its area before the panels are drawn, and DrawNoteBox, which paints
 * it over them. The print settings steer all this, and AddLabels may switch two of them off.
 */
#include "engine/graphics/page/captions.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/quantities/formats.h"
#include "engine/graphics/page/pageitems.h"
#include "engine/graphics/page/pagemetrics.h"
#include "engine/graphics/page/strings.h"
#include "engine/model/notes.h"
#include "engine/model/scans.h"
#include "engine/services/files/reportlines.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <optional>

namespace kelo {
namespace {

// Twips between the edge of a box and its text. It does not scale with the page.
constexpr double Indent = 60;

bool Chosen(PrintItem item)
{
    return PrintLayout.AnnotateFlags[item];
}

// Scan 1 shows the zero shift alone; later scans add their own ScanShift to it. A sum of exactly 0
// leaves the note out.
QString LabelWithShift(int scan, const ScanLabelItems& items)
{
    const float shift = PlotState.ZeroShift + (scan > 1 ? PatternRecs(scan).ScanShift : 0);
    const QString note = shift == 0 ? QString() : SpInAngles(GetResText(Str::ZeroShift) + '=' + FormatNum(shift, 3));
    return ScanLabelText(scan, items) + note;
}

/// Shrinks the font until the labels fit; when it can shrink no more, drops the scan data and then the title.
void FitLabels(int firstScan, int lastScan, double room, Font& font, ScanLabelItems& items)
{
    // The test comes before the step, so the font can end just below this size: 3.2 points still
    // shrink to 2.6, and there it stops.
    constexpr double SmallestPoints = 3;
    // Font and items are shared by all the labels, so one long label makes the others smaller too.
    // Once both items are gone and the text is still too wide, the search ends and the label stays
    // too wide.
    for (int scan = firstScan; scan <= lastScan; ++scan) {
        while (PlotTextWidth(LabelWithShift(scan, items), font) > room) {
            if (font.Points >= SmallestPoints)
                font.Points -= 0.6;
            else if (!std::exchange(items.ScanData, false) && !std::exchange(items.Title, false))
                return;
        }
    }
}

/// Lines of text that run down from just inside the top of a box, or up from just above it.
struct TextColumn {
    double X = 0;
    bool RightAligned = false;
    double Top = 0;
    bool Inside = false;
    double LineHeight = 0;

    QRectF Line(int index, double width) const
    {
        const double y = Inside ? Top + Indent / 2 + index * LineHeight : Top - (index + 1) * LineHeight - Indent / 4;
        return {RightAligned ? X - width : X, y, width, LineHeight};
    }
};

// The label offset of the settings counts in dots of the surface, while `offset` is in page units.
// A line takes 24 twips per point of the font, which is 1.2 times its size.
TextColumn ColumnAt(const GraphPage& page, const QRectF& box, QPointF offset, bool right, bool inside, const Font& font)
{
    const double top = box.top() + PrintLayout.LabelOffset[PrintLabel::FileID] * page.Target.DotSize();
    const double x = right ? box.right() - Indent : box.left() + Indent;
    return {x + page.Twips(offset.x()), right, top + page.Twips(offset.y()), inside, 24 * font.Points};
}

// `items` is a copy that FitLabels cuts down together with the font, so text, width and line
// height below all follow from the fitted result.
void AddLabels(GraphPage& page, int firstScan, int lastScan, const QRectF& box, QPointF offset, ScanLabelItems items)
{
    if (!Chosen(PrintItem::FileAndScanID) || !PlotState.ShowLayers.Pattern)
        return;
    Font font = page.FontOf(PrintFont::ScanID);
    FitLabels(firstScan, lastScan, box.width() - 2 * Indent, font, items);
    // What had to go for the labels to fit stays off in the print settings.
    PrintLayout.AnnotateFlags[PrintItem::ScanRange] = PrintLayout.AnnotateFlags[PrintItem::ScanRange] && items.ScanData;
    // The flags are only ever cleared here. Where each scan has its own panel, the next call reads
    // its default items from them, so what one panel dropped is missing from the later ones as
    // well.
    PrintLayout.AnnotateFlags[PrintItem::ScanID] = PrintLayout.AnnotateFlags[PrintItem::ScanID] && items.Title;
    const TextColumn column =
        ColumnAt(page, box, offset, Chosen(PrintItem::RightAligned), Chosen(PrintItem::InsideScanID), font);
    // Added up rather than set, because a page with a panel for each scan comes through here once
    // per panel.
    page.Geometry.ScanLabelsToShow += lastScan - firstScan + 1;

    for (int scan = firstScan; scan <= lastScan; ++scan) {
        const QString text = LabelWithShift(scan, items);
        QRectF place = column.Line(scan - firstScan, PlotTextWidth(text, font));
        // A label with a stored place of its own moves there but keeps the size measured from its
        // text. The others stay in the column.
        if (PrintPage.LabelsPlaced && LabelBlocks.Has(scan) && LabelBlocks[scan].Width > 0)
            place.moveTopLeft(PagePoint(page.Target.Bounds(), LabelBlocks[scan].X, LabelBlocks[scan].Y));
        // Labels above the box run upwards and can leave the surface at its top. The first one
        // outside ends the list, and it counts as left out with all that follow: stopping at scan
        // 4 of 6 adds 3.
        if (place.top() < 0 || place.top() > page.Target.SurfaceHeight()) {
            page.Geometry.ScanLabelsLeftOut += lastScan - scan + 1;
            break;
        }
        page.AddCaptions({{scan, text, place, {font, page.Ink.ScanColor(scan)}}});
        // AddLegend reads these places to keep its lines off the labels.
        page.Geometry.ScanLabels[scan] = place;
    }
}

// A single overlay without an amount counts as the whole, a fraction of 1. With several overlays,
// one without an amount shows the text of its tag instead.
QString AmountText(const OverlayRec& overlay)
{
    const float fraction = overlay.WtPct == 0 && OverlayCount() == 1 ? 1 : overlay.WtPct;
    return fraction != 0 ? FormatPercent(fraction) + '%' : AmountTagText(overlay.Tag);
}

} // namespace

QString ScanLabelText(int scan, const ScanLabelItems& items)
{
    const Pattern& pattern = PatternRecs(scan);
    QStringList parts{items.Title ? pattern.Title.trimmed() : QString(),
                      items.ScanData ? ScanLine(pattern) : QString()};
    // Takes out the parts that are switched off and also titles that were blank, so that join
    // leaves no stray comma.
    parts.removeAll({});

    // The file name stands in when no other part is left, whatever items.FileName says; the second
    // branch adds it only to other text, so it never appears twice.
    QString text = parts.join(", ");
    if (text.isEmpty())
        text = InBrackets(pattern.FileName);
    else if (items.FileName)
        text += SpInBrackets(pattern.FileName);
    return items.Number ? ParenSpace(NumText(scan)) + text : text;
}

QString OverlayLegendText(int overlay)
{
    const OverlayRec& record = RefOverlay[overlay];
    const QString number = Chosen(PrintItem::LineSerialNumber) ? ParenSpace(NumText(overlay)) : QString();
    const QString amount = Chosen(PrintItem::PhaseContent) ? Paren(AmountText(record)) : QString();
    return number + RefOverlayCaption(record, Chosen(PrintItem::PDFNumber)) + amount;
}

QString OverlayLegendLine(int overlay, const Font& font, double width)
{
    return ElidedBefore(OverlayLegendText(overlay), KeptOverlayNote(RefOverlay[overlay]), font, width);
}

void AddScanLabels(GraphPage& page)
{
    // HideOverlayID limits the labels to that of scan 1. Without scans the result is 0, and
    // AddLabels then places nothing and adds 0 to its count.
    const int lastScan = PrintLayout.HideOverlayID ? std::min(ScanCount(), 1) : ScanCount();
    AddLabels(page, 1, lastScan, page.Area(), {PrintLayout.ScanIDOffsetX, PrintLayout.ScanIDOffsetY}, {});
}

void AddScanLabel(GraphPage& page, int scan, const QRectF& panel)
{
    AddLabels(page, scan, scan, panel, {}, {.Number = false});
}

// Gives each shown overlay a line of the column, in the order of the overlays. It relies on
// page.Geometry.ScanLabels being filled already; scan labels added afterwards could overlap the
// legend.
void AddLegend(GraphPage& page)
{
    if (!Chosen(PrintItem::OverlayID))
        return;
    const Font font = page.FontOf(PrintFont::OverlayID);
    const TextColumn column = ColumnAt(page, page.Area(), {PrintLayout.LineIDOffsetX, PrintLayout.LineIDOffsetY},
                                       !Chosen(PrintItem::LeftAligned), Chosen(PrintItem::InsideLineID), font);
    const auto meetsScanLabel = [&page](const QRectF& place) {
        return std::ranges::any_of(page.Geometry.ScanLabels,
                                   [&](const auto& label) { return label.second.intersects(place); });
    };

    const int shown = static_cast<int>(std::ranges::count_if(RefOverlay, &OverlayRec::IsShown));
    int line = 0;
    int named = 0;
    // Runs at both exits. If 8 overlays are shown and the seventh finds no room, 6 are named and 2
    // are reported as left out.
    const auto leaveOut = [&] { page.Geometry.PhasesLeftOut = shown - named; };
    page.Geometry.PhasesToShow = shown;
    for (int overlay = 1; overlay <= OverlayCount(); ++overlay) {
        if (!RefOverlay[overlay].IsShown())
            continue;
        const QString text = OverlayLegendLine(overlay, font, page.Area().width() - 2 * Indent);
        QRectF place;
        // `line` moves on even when the place is taken, so the legend leaves a gap beside a scan
        // label and goes on beneath or above it. This is why lines and named overlays are counted
        // separately.
        do
            place = column.Line(line++, PlotTextWidth(text, font));
        while (meetsScanLabel(place));
        // The lower limit starts from column.Top, so it shifts with the legend's offset.
        if (place.top() < 0 || place.bottom() > column.Top + page.Area().height())
            return leaveOut();
        page.AddCaptions({{overlay, text, place, {font, page.Ink.OverlayColor(overlay)}}});
        page.Geometry.LegendEntries[overlay] = place;
        ++named;
    }
    leaveOut();
}

namespace {

/// An empty line of the note is half as high as the others.
double NoteLineAdvance(const QString& line, const Font& font)
{
    const double lineHeight = 24 * font.Points;
    return line.isEmpty() ? lineHeight / 2 : lineHeight;
}

/// The wrapped lines of the note and the box around them.
struct NoteLayout {
    Font Face;
    QStringList Lines;
    QRectF Box;
};

// Gives nothing when the note is not wanted on the pattern plot, is blank or consists of
// KeepNoteMark alone. Callers take that as a page without a note box.
std::optional<NoteLayout> NoteLayoutOf(const GraphPage& page)
{
    const QString note = PatternNotes.Printed.trimmed();
    if (!NotePrint[NotePlace::PatternPlot] || note.isEmpty() || note == KeepNoteMark)
        return {};

    // The note keeps its proportion to the page, so that it breaks into the same lines in every size.
    const Font font =
        page.Ink.FontOf(PrintLayout.PrintFontSize[PrintFont::Note] * page.Geometry.UnitScale / TwipsPerUnit());
    // The width for wrapping is at least 900 twips. It grows afterwards if a wrapped line turns
    // out wider, so the box still encloses it.
    QSizeF size(std::max(page.Twips(PrintLayout.NoteWidth), 900.0), 0);
    const QStringList lines = WrapText(note, font, size.width());
    for (const QString& line : lines)
        size = {std::max(size.width(), PlotTextWidth(line, font)), size.height() + NoteLineAdvance(line, font)};
    const QPointF corner =
        page.Area().topLeft() + QPointF(page.Twips(PrintLayout.NoteLeft), page.Twips(PrintLayout.NoteTop));
    // The added size is the padding that DrawNoteBox relies on when it starts the text at Indent
    // and half of Indent. At 10 points, two lines with an empty one between them take 240 + 120 +
    // 240 = 600 twips, and the box is 660 high.
    return NoteLayout{font, lines, QRectF(corner, size + QSizeF(2 * Indent, Indent))};
}

} // namespace

// Has to run before the panels are drawn, since they pass the reserved areas to their mark labels
// as they are drawn. The shadow is reserved under the same conditions under which DrawNoteBox
// paints it.
void PlaceNoteBox(GraphPage& page)
{
    const auto note = NoteLayoutOf(page);
    page.Geometry.NoteBox = note ? note->Box : QRectF();
    if (!note)
        return;
    page.Reserve(note->Box);
    if (const double drop = page.Twips(PrintLayout.NoteDropDepth);
        drop != 0 && PrintLayout.NoteBackground != NoteBack::Transparent)
        page.Reserve(note->Box.translated(drop, drop));
}

void DrawNoteBox(GraphPage& page)
{
    const auto note = NoteLayoutOf(page);
    if (!note)
        return;
    const QRectF& box = note->Box;
    page.Geometry.NoteBox = box;

    // An opaque note takes the colours of the pattern's panel, the other kinds those of the page.
    const bool likePlot = PrintLayout.NoteBackground == NoteBack::Opaque;
    const TextStyle style{note->Face, page.Ink[likePlot ? PlotColor::Pattern : PlotColor::Foreground]};
    if (PrintLayout.NoteBackground != NoteBack::Transparent) {
        // The shadow goes first, so that the box covers all of it but the offset edge.
        if (const double drop = page.Twips(PrintLayout.NoteDropDepth); drop != 0)
            page.Target.FillRect(box.translated(drop, drop), Qt::lightGray);
        page.Target.PlotRect(box, {style.Color},
                             {page.Ink[likePlot ? PlotColor::PatternBackground : PlotColor::Background]});
    }
    QPointF at = box.topLeft() + QPointF(Indent, Indent / 2);
    for (const QString& line : note->Lines) {
        if (!line.isEmpty())
            page.Target.PlotTextOut(at, line, style);
        at.ry() += NoteLineAdvance(line, note->Face);
    }
}

} // namespace kelo
