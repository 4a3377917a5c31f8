/*
 * Turns the lines of reference overlays into sticks and draws them with labels, bands or a
 * calculated profile, depending on the view. DrawRefOverlays walks the overlays by number and
 * hands those to be shown to DrawRefOverlay, which gets positions from CalcOverlaySticks, draws
 * the sticks and queues their labels in plot.Labels. DrawSpotlight uses the same calculation for
 * its bands, so bands and sticks agree. Heights are tied to the MaxCount of the current scan, so
 * sticks follow the pattern that is loaded.
 */
#include "engine/graphics/layers/overlaysticks.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/graphics/layers/lineprofile.h"
#include "engine/graphics/layers/strings.h"
#include "engine/graphics/plot/curves.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <cmath>

namespace kelo {
namespace {

bool InSearchMatch(StickView view)
{
    return view == StickView::MatchPane || view == StickView::MatchOverview;
}

/// The StickLabel bits that hold in a view.
int LabelItems(StickView view, const OverlayRec& overlay)
{
    using namespace StickLabel;
    // The zoom pane obeys the overlay's own bits, a ribbon lets only four of them through, and the
    // match pane ignores them for the switches in SMState. The two overviews get no items.
    switch (view) {
    case StickView::ZoomPane:
        return overlay.LabelBits;
    case StickView::Ribbon:
        return overlay.LabelBits & (DSpacing | TwoTheta | Intensity | HKL);
    case StickView::MatchPane:
        return (SMState.ShowLineID ? PhaseID : 0) | (SMState.ShowLineIntensity ? Intensity : 0) |
               (SMState.ShowLineHkl ? HKL : 0);
    default:
        return 0;
    }
}

// The cut is a percentage of ScaleBase: with a base of 1000 and a cut of 5, an intensity of 49 is
// below it and 50 is not.
bool BelowLabelCut(const OverlayRec& overlay, const LineRec& line)
{
    return LineIntensity(line) * 100.0 < double(RefDbOptions.StickLabelCut) * overlay.ScaleBase;
}

bool LabelsWanted(const Plot& plot, StickView view)
{
    constexpr double WidestLabelledMatch = 30; // degrees
    return plot.Options.Labels && (view != StickView::MatchPane || plot.Map.View().ViewWidth() < WidestLabelledMatch);
}

void AddLabels(Plot& plot, StickView view, int overlay, const std::vector<Stick>& sticks)
{
    const bool turned = view == StickView::MatchPane ? SMState.VerticalFont : RefDbOptions.VerticalStickLabels;
    const TextStyle style{.Face = plot.FontOf(RefDbOptions.StickFontSize),
                          .Color = plot.Ink.OverlayColor(overlay),
                          .Angle = turned ? Plot::TurnedAngle() : 0};
    const double gap = plot.Box().height() > 1500 ? 60 * plot.Scale.Y : 0;
    // The label is anchored at the full height of the stick, even where DrawRefOverlay draws a
    // short one.
    for (const Stick& stick : sticks)
        plot.Labels.Add({stick.Top, StickLabelText(view, overlay, stick, plot.Ink.OnPage()), style, gap});
}

/// The top of a band: a little above the pattern's highest point under it.
double BandTop(const PlotMap& map, const QRectF& band)
{
    constexpr double Inset = 30;
    constexpr double Clearance = 90;
    // The map gives angles as displayed, so the shift of the current scan is taken off before the
    // point is looked up.
    const auto pointAt = [&map](double x) { return CurrentScan.PointAt(map.AngleAt(x) - map.Shown(CurrentScan, 0)); };
    const std::span<const int> counts =
        CountsOf(WorkCounts, {pointAt(band.left() + Inset), pointAt(band.right() - Inset)});
    // Rows grow downwards, so subtracting the clearance raises the top. Without counts under the
    // band its own top serves.
    return (counts.empty() ? band.top() : map.YOf(std::max(std::ranges::max(counts), 0))) - Clearance;
}

} // namespace

std::vector<Stick> CalcOverlaySticks(const PlotMap& map, const OverlayRec& overlay, double intensityScale)
{
    // A line as strong as ScaleBase reaches intensityScale times MaxCount. With a MaxCount of
    // 5000, a base of 1000 and a scale of 0.5, a unit is 2.5 counts and an intensity of 400 stands
    // 1000 counts high. The lower limit of 1 prevents a division by zero.
    const double countsPerUnit = intensityScale * CurrentScan.MaxCount / std::max(overlay.ScaleBase, 1);
    std::vector<Stick> sticks;
    for (int index = 0; index < overlay.LineCount(); ++index) {
        const LineRec& line = overlay.Lines[index];
        const double counts = std::nearbyint(countsPerUnit * LineIntensity(line));
        const float angle = OverlayLineTwoTheta(overlay, line);
        if (counts <= map.View().ViewLo || !map.Holds(angle))
            continue;
        // Lines that coincide have one stick, that of the strongest.
        const Stick stick{index, angle, map.MarkTop(angle, counts)};
        // Only the last stick kept is compared, so lines merge only when they follow one another
        // in the overlay's list. Of two equally high the first stays.
        if (sticks.empty() || std::abs(sticks.back().Top.x() - stick.Top.x()) >= 0.5)
            sticks.push_back(stick);
        else if (stick.Top.y() < sticks.back().Top.y())
            sticks.back() = stick;
    }
    return sticks;
}

// The parts are built from the inside out: the listed items, then the Miller indices, then the
// overlay's number in front, and last the file tag before everything else. Changing the order of
// the steps changes the order in the label.
QString StickLabelText(StickView view, int overlay, const Stick& stick, bool onPage)
{
    const OverlayRec& record = RefOverlay[overlay];
    const LineRec& line = record.Lines.at(stick.Line);
    // A line below the cut loses its label but keeps its stick.
    if (BelowLabelCut(record, line))
        return {};

    const int items = LabelItems(view, record);
    QStringList parts;
    if (items & StickLabel::PhaseID)
        parts << OverlayName(record, NameForm::StickLabel);
    if (items & StickLabel::DSpacing)
        parts << "d=" + DSpacingText(stick.TwoTheta);
    if (items & StickLabel::TwoTheta)
        parts << GetResText(Str::TwoThetaIs) + Format2Theta(stick.TwoTheta);
    if (items & StickLabel::Intensity)
        parts << OverlayIntensityText(record, line) + '%';
    // Empty parts would leave stray commas in the joined text.
    parts.removeAll({});

    QString text = parts.join(", ");
    if (items & StickLabel::HKL && record.HasHKL)
        text += MillerText(line.Hkl());

    const bool numberedOnPage =
        onPage && view == StickView::ZoomPane && PrintLayout.AnnotateFlags[PrintItem::LineSerialNumber];
    // The number stands bare when there is nothing else to show. The page setting matters only in
    // that case, while the Sequence bit also puts the number before other text.
    if (text.isEmpty() && (items & StickLabel::Sequence || numberedOnPage))
        text = NumText(overlay);
    else if (items & StickLabel::Sequence)
        text.prepend(ParenSpace(NumText(overlay)));

    if (const QString tag = items & StickLabel::FileID ? RefOverlayLabel(record) : QString(); !tag.isEmpty())
        text = text.isEmpty() ? tag : InBracketsSp(tag) + text;
    return text;
}

PlotMap RibbonMap(const QRectF& box, float from, float to)
{
    // Five per cent of headroom above the strongest count, up to the cap: a MaxCount of 10000
    // gives a top of 10500.
    const auto top = static_cast<int>(std::min(1.05 * CurrentScan.MaxCount, double(MaxCountCap)));
    return {box, {from, to, 0, top}, PrintLayout.RibbonScale != 0 ? ScaleMode::SquareRoot : ScaleMode::Linear};
}

void DrawStickBands(const Plot& plot, const std::vector<Stick>& sticks, int width)
{
    constexpr double NarrowestView = 9; // degrees
    if (plot.Map.View().ViewWidth() <= NarrowestView)
        return;
    // A width of 0 gives 60 to each side and 4 gives 300; negative widths count as 0.
    const double half = (std::max(width, 0) + 1) * 60;
    std::vector<QRectF> bands;
    for (const Stick& stick : sticks) {
        // Sticks that barely rise from the bottom get no band.
        if (stick.Top.y() >= plot.Box().bottom() - 2 * RowMargin)
            continue;
        const QRectF band(stick.Top - QPointF(half, 0), QPointF(stick.Top.x() + half, plot.Box().bottom()));
        // Comparing with the last band alone is enough as long as the sticks come in order of
        // position.
        if (!bands.empty() && bands.back().intersects(band))
            bands.back() |= band;
        else
            bands.push_back(band);
    }
    // Tops are set only after joining, since a joined band spans more of the pattern and may cover
    // a higher point.
    for (QRectF& band : bands) {
        band.setTop(std::clamp(BandTop(plot.Map, band), plot.Box().top(), band.bottom()));
        plot.Target.FillRect(band, WithOpacity(plot.Ink[PlotColor::ZoomBox], 0.7));
    }
}

void DrawSpotlight(const Plot& plot)
{
    const bool wanted = PlotState.SpotlightPeaks && !PlotState.SticksHidden && !plot.Ink.OnPage();
    if (wanted && RefOverlay.Has(OverlayIndex) && RefOverlay[OverlayIndex].IsShown())
        DrawStickBands(plot, CalcOverlaySticks(plot.Map, RefOverlay[OverlayIndex]), PlotState.SpotlightWidth);
}

void DrawRefOverlay(Plot& plot, StickView view, int overlay)
{
    const OverlayRec& record = RefOverlay[overlay];
    const bool ribbon = view == StickView::Ribbon;
    // A scale of 0 switches an overlay off, except in a ribbon, which uses a scale of 1 whatever
    // the overlay's own.
    if (record.IScale == 0 && !ribbon)
        return;
    const std::vector<Stick> sticks = CalcOverlaySticks(plot.Map, record, ribbon ? 1 : record.IScale);

    const bool zoomed = view == StickView::ZoomPane || view == StickView::MatchPane;
    // In the zoomed panes sticks are whole only with the LineMarker bit; otherwise they share one
    // short height and show position, not intensity.
    const bool whole = !zoomed || record.LabelBits & StickLabel::LineMarker;
    const Pen pen = plot.PenOf(plot.Ink.OverlayColor(overlay), PrintPen::Marker, Prefs.StickWidth + 1);
    for (const Stick& stick : sticks)
        plot.Target.PlotVLine(stick.Top.x(), plot.Box().bottom(),
                              whole ? stick.Top.y() : plot.ShortStickTop(Prefs.StickScale), pen);

    if (ribbon && PrintLayout.AnnotateFlags[PrintItem::LineProfiles])
        DrawOverlayProfile(plot, record, sticks, plot.PenOf(pen.Color, PrintPen::Scan));
    if (LabelsWanted(plot, view))
        AddLabels(plot, view, overlay, sticks);
}

void DrawRefOverlays(Plot& plot, StickView view)
{
    if (view == StickView::ZoomPane && PlotState.SticksHidden)
        return;
    // Declared outside the loop so that it lives until all overlays are drawn.
    const CurveBatch batch(plot.Target);
    for (int overlay = 1; overlay <= OverlayCount(); ++overlay) {
        // Hits can hide an overlay only in the search/match views; elsewhere IsShown alone
        // decides.
        const bool hidden = !RefOverlay[overlay].IsShown() || (InSearchMatch(view) && HiddenByHits(overlay));
        if (!hidden && overlay != plot.Options.SkippedOverlay)
            DrawRefOverlay(plot, view, overlay);
    }
}

} // namespace kelo
