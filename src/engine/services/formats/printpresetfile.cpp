/*
 * Reads and writes print presets and annotation files through one set of routines for both
 * directions, so the order of the calls is the layout. A preset is a fixed part followed by its
 * lists; the lengths of those lists are taken from memory when writing, are replaced by the stored
 * ones when reading, and then steer the list transfers. An annotation file instead puts each
 * length directly before its list. Checks through Require act only on reading, after the values
 * concerned have been transferred.
 */
#include "engine/services/formats/printpresetfile.h"

#include "engine/services/formats/checks.h"
#include "engine/services/formats/pagelayouts.h"

namespace kelo {
namespace {

/// The lengths of the lists. They stand in the layout record, ahead of the lists themselves.
struct ListCounts {
    int Pips, Vips, Tags, Labels, Lines, Rectangles, Ellipses;
};

void XferSwitches(Codec& c, PrintLayoutRec& p)
{
    c.I16(p.PrintCopies, p.PrintZoom, p.PrintColorMode, p.PlotLayout, p.StampPosition, p.NoteBackground,
          p.AnnotationLineStyle);
    c.Flag16(p.StampLogonID, p.StampComputer, p.WatermarkOn, p.HideSizingRuler, p.ShowRulerScales, p.HideOverlayID);
    c.I16(p.WatermarkDirection, p.RibbonScale).Flag16(p.HideScanPlot, p.VerticalText).I32(p.FadeColors);
    // Reading fails when one of these selections lies outside its enum or the zoom outside 0..100,
    // so later code can rely on them.
    Require(c, UpTo(p.PrintColorMode, PrintColoring::Color) && UpTo(p.PlotLayout, PageLayoutKind::IndividualRibbons) &&
                   UpTo(p.StampPosition, StampSide::Left) && UpTo(p.NoteBackground, NoteBack::Reversed) &&
                   UpTo(p.WatermarkDirection, WatermarkRun::Horizontal) && UpTo(p.PrintZoom, 100));
}

template <class... Floats>
void XferLengths(Codec& c, Floats&... lengths)
{
    constexpr float Longest = 1000; // page units: far more than any paper
    c.F32(lengths...);
    // The comparison also refuses a NaN, for which it is false, and an infinity, so no separate
    // test for finite values is needed.
    Require(c, ((std::abs(lengths) < Longest) && ...));
}

void XferDistances(Codec& c, PrintLayoutRec& p)
{
    XferLengths(c, p.MarginLeft, p.MarginTop, p.MarginRight, p.MarginBottom, p.PaperWidth, p.PaperHeight);
    XferLengths(c, p.LineIDOffsetX, p.LineIDOffsetY, p.ScanIDOffsetX, p.ScanIDOffsetY, p.NoteLeft, p.NoteTop);
    XferLengths(c, p.RibbonHeight, p.NoteWidth, p.PrinterMarginX, p.PrinterMarginY, p.NoteDropDepth);
    c.Pad(2).Flag16(p.PrintFade, p.PrintRibbonFade, p.PrintFadeHorizontal);
    for (float& gap : p.PrintGaps)
        XferLengths(c, gap);
}

void XferStyles(Codec& c, PrintLayoutRec& p)
{
    c.I16(p.PrintLineWidth, p.PrintFontSize);
    for (bool& flag : p.AnnotateFlags)
        c.Flag16(flag);
    c.I16(p.LabelOffset, p.TickCount).Pad(4);
    // The smallest entry of each array is tested, so a single width or font size of 0 or less
    // makes the read fail.
    Require(c, std::ranges::min(p.PrintLineWidth) > 0 && std::ranges::min(p.PrintFontSize) > 0);
}

/// What is here in twips is set afresh by each drawing; on a large sheet it is cut to what its field can hold.
void XferPlaces(Codec& c, PrintLayoutRec& p)
{
    // Works both ways: writing stores the clamped value, so 40000 becomes 32767, while reading
    // replaces the value after the clamp. The returned number is what the file holds in either
    // case.
    const auto twips = [&c](int value) {
        value = std::clamp<int>(value, INT16_MIN, INT16_MAX);
        c.I16(value);
        return value;
    };
    const QRect& note = p.NoteBoxRect;
    // The braces matter: they fix the evaluation from left to right, so x is transferred before y.
    // As arguments in parentheses the two calls could run in either order.
    const QPoint corner{twips(note.x()), twips(note.y())};
    // The file holds the corner just past the box, but QRect takes its last point inside. With x
    // 100 and width 50, 150 is stored; reading subtracts 1 and builds 100 to 149, again 50 wide.
    const QPoint opposite{twips(note.x() + note.width()), twips(note.y() + note.height())};
    if (c.Reading())
        p.NoteBoxRect = {corner, opposite - QPoint(1, 1)};

    c.I16(p.SplitCount, p.SplitStripsValid);
    for (SplitStrip& strip : p.SplitStrips) {
        c.F32(strip.Share);
        // The height goes through a local value, so that writing leaves the strip in memory
        // unclamped.
        const int height = twips(strip.Height);
        if (c.Reading())
            strip.Height = height;
        Require(c, Finite(strip.Share));
    }
    c.Pad(48);
}

void XferVip(Codec& c, VipZoom& z)
{
    c.I16(z.Layout, z.Pane).I32(z.Top, z.Left, z.Width).F32(z.HeightFraction, z.Magnification, z.From, z.To);
    Require(c, Finite(z.HeightFraction, z.Magnification, z.From, z.To));
}

void XferPip(Codec& c, PipZoom& z)
{
    c.I16(z.Layout, z.Pane).F32(z.X, z.Y, z.Width, z.Height).I32(z.CountsLow, z.CountsHigh).F32(z.From, z.To);
    Require(c, Finite(z.X, z.Y, z.Width, z.Height, z.From, z.To));
}

/// An unused record stands ahead of the items.
template <class T>
void XferList(Codec& c, NumberedList<T>& list, int count, void (*xfer)(Codec&, T&) = Xfer)
{
    // Writing one default item into a scratch codec measures the record, so the padding follows
    // the item's layout by itself: 12 bytes for a NumberTag, 28 for a ShapeItem.
    T unused;
    Codec scratch;
    xfer(scratch, unused);
    c.Pad(scratch.Bytes().size()).Items(list, count, [&](T& item) { xfer(c, item); });
}

} // namespace

void Xfer(Codec& c, PrintPresetFile& file)
{
    ViewRange& view = file.View;
    c.Tag("R5").I16(file.Lock).F32(view.ViewFrom, view.ViewTo).I32(view.ViewLo, view.ViewHi);
    Require(c, Finite(view.ViewFrom, view.ViewTo));

    PageAnnotationsRec& items = file.Annotations;
    ListCounts n{file.Pips.Count(),         file.Vips.Count(),       items.NumberTags.Count(),
                 items.TextLabels.Count(),  items.LineItems.Count(), items.RectangleItems.Count(),
                 items.EllipseItems.Count()};
    // The stored order of the counts differs from the order in which the lists follow below: Pips
    // come first here but are transferred near the end.
    c.I16(file.Layout.PrintOrientation).Pad(2).I16(n.Pips, n.Vips, n.Tags, n.Labels, n.Lines, n.Rectangles, n.Ellipses);
    Require(c, UpTo(file.Layout.PrintOrientation, PageOrientation::Portrait));
    // These parts adjoin in the file in just this sequence, so moving one would shift the fields
    // of those after it.
    for (const auto part : {XferSwitches, XferDistances, XferStyles, XferPlaces})
        part(c, file.Layout);

    PrintColorSet& colors = file.Colors;
    c.I32(colors.Color.Entries, colors.Grey.Entries, colors.Scans.Entries, colors.Overlays.Entries);

    // A list of length 0 takes no bytes at all here, not even its unused leading record. The
    // optional argument names the transfer routine for the zoom types, which have no Xfer
    // overload.
    const auto unlessEmpty = [&c](auto& list, int count, auto... xfer) {
        if (count != 0)
            XferList(c, list, count, xfer...);
    };
    unlessEmpty(items.NumberTags, n.Tags);
    unlessEmpty(items.LineItems, n.Lines);
    unlessEmpty(items.RectangleItems, n.Rectangles);
    unlessEmpty(items.EllipseItems, n.Ellipses);
    unlessEmpty(file.Vips, n.Vips, XferVip);
    unlessEmpty(file.Pips, n.Pips, XferPip);
    // Text labels have no unused record ahead of them, so they bypass XferList, and with a count
    // of 0 nothing is transferred.
    c.Items(items.TextLabels, n.Labels);
}

void Xfer(Codec& c, AnnotationFile& file)
{
    // Unlike in a preset, the unused record is there even when the count is 0: an empty list of
    // tags takes 2 bytes for the count and 12 for the record.
    const auto counted = [&c](auto& list) {
        int count = list.Count();
        c.I16(count);
        XferList(c, list, count);
    };
    PageAnnotationsRec& items = file.Items;
    c.Tag("G5");
    counted(items.NumberTags);
    counted(items.LineItems);
    counted(items.RectangleItems);
    counted(items.EllipseItems);
    // Labels are again the exception: a 16-bit count and then the items, with no unused record
    // between.
    c.Counted<std::int16_t>(items.TextLabels);
}

} // namespace kelo
