/*
 * Places a marker and a label on peaks of PeakList. PeakScan settles which scan a peak belongs to,
 * PeakMarkerAt turns its height into a point in the plot or into nothing, and both drawing
 * functions run a line from the bottom of the box. DrawPeakMarkers first asks PeakMarked and hands
 * its labels to plot.Labels, whereas DrawPeakLines goes through the peaks of every scan and writes
 * no text. The height settings are read through MarkerScale and HeightOffset, so a value out of
 * range does not reach the arithmetic.
 */
#include "engine/graphics/layers/peakmarkers.h"

#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/graphics/layers/strings.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "platform/numbertext.h"
#include "platform/text.h"

namespace kelo {
namespace {

constexpr float LargestFactor = 1000;

// A factor of 0 would flatten every marker, so it falls back to 1 like a negative or too large
// one.
float MarkerScale()
{
    return PeakHeader.MarkerScale > 0 && PeakHeader.MarkerScale <= LargestFactor ? PeakHeader.MarkerScale : 1;
}

// A share of CurrentScan.MaxCount, not a number of counts: 0.1 with a maximum of 5000 lifts a
// marker by 500 counts.
float HeightOffset()
{
    return PeakHeader.HeightOffset >= 0 && PeakHeader.HeightOffset <= LargestFactor ? PeakHeader.HeightOffset : 0;
}

// One matching bit is enough, so a combination of items asks whether at least one of them is
// chosen.
bool Chosen(int items)
{
    return (PeakHeader.LabelItems & items) != 0;
}

Pen MarkerPen(const Plot& plot)
{
    const bool dotted = Chosen(PeakLabel::LineMarker);
    Pen pen = plot.PenOf(plot.Ink[PlotColor::PeakMarkers], PrintPen::Marker, dotted ? 1 : Prefs.StickWidth + 1);
    pen.Style = dotted ? LineStyle::Dot : LineStyle::Solid;
    return pen;
}

/// Of the current pattern's own peaks.
float StrongestPeak()
{
    // Stays 0 when the pattern has no peaks of its own; IntensityText checks for that before it
    // divides.
    float strongest = 0;
    for (const PeakRec& peak : PeakList)
        strongest = std::max(strongest, peak.Tag == 0 ? PeakAreaOf(peak) : 0);
    return strongest;
}

// An area of 250 against a strongest of 1000 gives 25 %. A peak of an overlaid scan can exceed 100
// %, as `strongest` comes from the current pattern alone when DrawPeakMarkers calls.
QString IntensityText(const PeakRec& peak, float strongest)
{
    const float value = PeakAreaOf(peak);
    const QString percent = FormatCounts(strongest > 0 ? 100 * value / strongest : 0) + '%';
    if (!Chosen(PeakLabel::RawCounts))
        return percent;
    return FormatArea(PeakHeader.AreaScaling, value) + (Chosen(PeakLabel::Intensity) ? Paren(percent) : QString());
}

} // namespace

// With three scans, tags 1 and 2 mean scans 2 and 3. Tag 0, and a tag that no scan answers to,
// give scan 1, so the result can index PatternRecs.
int PeakScan(const PeakRec& peak)
{
    return peak.Tag >= 1 && peak.Tag < ScanCount() ? peak.Tag + 1 : 1;
}

bool PeakMarked(const PeakRec& peak, int pageScan)
{
    const int scan = PeakScan(peak);
    return scan == 1 || (pageScan == 0 && ScanChosenForZoomPane(scan));
}

std::optional<QPointF> PeakMarkerAt(const PlotMap& map, const PeakRec& peak, int offset)
{
    const double angle = map.Shown(PatternRecs(PeakScan(peak)), peak.TwoTheta);
    // The factor stretches the peak's height alone. A height of 800 with factor 1.5, HeightOffset
    // 0.1, a maximum of 2000 and an offset of 50 gives 1200 + 200 + 50 = 1450 counts.
    const double top = double(peak.Height) * MarkerScale() + double(HeightOffset()) * CurrentScan.MaxCount + offset;
    if (top <= map.View().ViewLo || !map.Holds(angle))
        return {};
    return map.MarkTop(angle, top);
}

QString PeakLabelText(int number, float strongest)
{
    const PeakRec& peak = PeakList[number];
    // A peak of an overlaid scan is read where its marker stands, with that scan's shift, and its d-spacing at that
    // scan's own wavelength; the pattern's peaks take the wavelength chosen.
    const float angle = PeakTwoTheta(peak) + PlotState.ZeroShift;
    // Kept under a name until the return, so that it is still in force when DSpacingText runs; an
    // unnamed temporary would end at once.
    const PeakAnodeInUse anode(peak);
    QString text;
    const auto add = [&text](const QString& item) { text += text.isEmpty() ? item : '/' + item; };

    if (Chosen(PeakLabel::DSpacing))
        add("d=" + DSpacingText(angle));
    if (Chosen(PeakLabel::TwoTheta))
        add(GetResText(Str::TwoThetaIs) + Format2Theta(angle));
    if (Chosen(PeakLabel::Intensity | PeakLabel::RawCounts))
        add(IntensityText(peak, strongest));
    if (Chosen(PeakLabel::Fwhm))
        add("B=" + FormatFWHM(peak.FWHM));
    if (Chosen(PeakLabel::Hkl))
        text += MillerText({peak.H, peak.K, peak.L});
    // The number goes in front of what has been gathered so far, so this has to follow the items
    // above.
    if (Chosen(PeakLabel::Number))
        text = text.isEmpty() ? NumText(number) : NumText(number) + ':' + text;
    if (Chosen(PeakLabel::Asterisk) && text.isEmpty())
        text = '*';
    if (Chosen(PeakLabel::PeakToNoise))
        add("S=" + FormatNum(CountESD(peak.Height, peak.Background), 1));
    return text;
}

void DrawPeakLines(const Plot& plot)
{
    const Pen pen = MarkerPen(plot);
    for (const PeakRec& peak : PeakList) {
        // CountOffset is also what DrawScanOutlines lifts the curves by, so the lines end on them.
        if (const auto top = PeakMarkerAt(plot.Map, peak, PatternRecs(PeakScan(peak)).CountOffset))
            plot.Target.PlotVLine(top->x(), plot.Box().bottom(), top->y(), pen);
    }
}

void DrawPeakMarkers(Plot& plot)
{
    const Pen pen = MarkerPen(plot);
    const TextStyle style{.Face = plot.FontOf(PeakHeader.LabelFontSize),
                          .Color = pen.Color,
                          .Angle = Chosen(PeakLabel::VerticalFont) ? 90.0 : 0.0};
    const float strongest = StrongestPeak();

    for (int number = 1; number <= PeakList.Count(); ++number) {
        const PeakRec& peak = PeakList[number];
        const auto top = PeakMarked(peak, plot.Options.PageScan)
                             ? PeakMarkerAt(plot.Map, peak, plot.ScanYOffset(PeakScan(peak)))
                             : std::nullopt;
        if (!top)
            continue;
        // Without the line marker a peak gets a tick of fixed height, or no line when TickHeight
        // is 0. Its label stands at the peak's top in either case.
        if (Chosen(PeakLabel::LineMarker))
            plot.Target.PlotVLine(top->x(), plot.Box().bottom(), top->y(), pen);
        else if (PeakHeader.TickHeight != 0)
            plot.Target.PlotVLine(top->x(), plot.Box().bottom(), plot.ShortStickTop(PeakHeader.TickHeight), pen);

        // An asterisk stands high in its line, and needs no gap below it.
        const QString text = PeakLabelText(number, strongest);
        plot.Labels.Add({*top, text, style, text == "*" ? 0 : 90 * plot.Scale.Y});
    }
}

void CheckMarkerSettings()
{
    PeakHeader.MarkerScale = MarkerScale();
    PeakHeader.HeightOffset = HeightOffset();
}

} // namespace kelo
