#include "engine/graphics/quant/quantchart.h"

#include "engine/core/quantities/formats.h"
#include "engine/graphics/quant/strings.h"
#include "engine/model/colorref.h"
#include "engine/model/colortables.h"
#include "engine/model/overlays.h"
#include "engine/model/quantsetup.h"
#include "engine/quant/rir.h"
#include "engine/surface/surface.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelo {
namespace {

constexpr double LegendRow = 210; // twips
constexpr double Swatch = 180;
constexpr double LegendTop = 60;
constexpr double FullCircle = 99.8; // per cent: below it the rest has a slice of its own
constexpr double SmallestSlice = 1; // degrees
constexpr double PieStep = 0.02;    // radians between the points of a rim
constexpr double CaptionGap = 60;   // twips between a chart and the caption below it
constexpr double LabelGap = 30;     // twips between a bar and its value above it

struct Slice {
    int Entry = 0; // the phase, or 0 for the rest
    double Value = 0;
    double Sd = 0;
};

struct Series {
    QuantKind Kind;
    std::vector<Slice> Slices;
    double Total = 0;
    double Largest = 0;
};

/// A value in per cent, with the decimals of the phase list's per cents.
QString Percent(double value)
{
    return FormatPercent(float(value / 100));
}

QString ValueText(const Slice& slice)
{
    return Percent(slice.Value) + AddParen(Percent(slice.Sd));
}

ResText KindCaption(QuantKind kind)
{
    constexpr std::array Captions{Str::WeightPercent, Str::NormalisedWeight, Str::NormalisedVolume};
    return Captions.at(std::size_t(kind));
}

bool KindShown(QuantKind kind)
{
    switch (kind) {
    case QuantKind::Weight:
        return QuantSetup.ShowWtPct;
    case QuantKind::Normalised:
        return QuantSetup.ShowWtNorm;
    case QuantKind::Volume:
        return QuantSetup.ShowVolPct;
    }
    return false;
}

/// The share of phase p of one kind, in per cent, whether or not the phase has a slice in the chart.
Slice PhaseShare(QuantKind kind, int p, const NormalisedShare& share)
{
    const OverlayRec& phase = RefOverlay[p];
    return kind == QuantKind::Weight       ? Slice{p, 100 * phase.WtPct, 100 * std::sqrt(phase.WtVar)}
           : kind == QuantKind::Normalised ? Slice{p, 100 * share.Weight, 100 * share.WeightSd}
                                           : Slice{p, 100 * share.Volume, 100 * share.VolumeSd};
}

/// The values of the phases in per cent, and the rest for the two kinds of weight.
Series SeriesOf(QuantKind kind)
{
    Series series{kind};
    const std::vector<NormalisedShare> shares = NormalisedShares();
    for (int p = 1; p <= QuantPhaseCount(); ++p) {
        const Slice slice = PhaseShare(kind, p, shares[p - 1]);
        if (slice.Value != 0)
            series.Slices.push_back(slice);
    }
    if (const RestShare rest = OthersAndAmorphous(); rest.Any() && kind != QuantKind::Volume)
        series.Slices.push_back(kind == QuantKind::Weight ? Slice{0, 100 * rest.Weight, 100 * rest.WeightSd}
                                                          : Slice{0, 100 * rest.Normalised, 100 * rest.NormalisedSd});
    for (const Slice& slice : series.Slices) {
        series.Total += slice.Value;
        series.Largest = std::max(series.Largest, slice.Value);
    }
    return series;
}

std::vector<Series> ChartedSeries()
{
    std::vector<Series> charted;
    if (QuantPhaseCount() < 2)
        return charted;
    for (const QuantKind kind : {QuantKind::Weight, QuantKind::Normalised, QuantKind::Volume}) {
        Series series = SeriesOf(kind);
        const auto phases = std::ranges::count_if(series.Slices, [](const Slice& s) { return s.Entry != 0; });
        if (KindShown(kind) && phases > 1)
            charted.push_back(std::move(series));
    }
    return charted;
}

QColor Shaded(const QColor& color, double step)
{
    const int level = QuantSetup.ShadeLevel;
    return level >= 1 && level <= 10 ? ScaleColor(color, 1 + step * level) : color;
}

QString EntryName(int entry)
{
    return entry == 0 ? QString(Str::OthersAmorphous) : RefOverlay[entry].Name.trimmed();
}

double ChartScale(const Surface& surface)
{
    return surface.Kind() == Medium::Paper ? QuantSetup.ReportScale : QuantSetup.ScreenScale;
}

QPointF OnRim(QPointF centre, double rx, double ry, double angle)
{
    return {centre.x() + rx * std::cos(angle), centre.y() - ry * std::sin(angle)};
}

struct PieShape {
    QPointF Centre;
    double Radius = 0;
    double Tilt = 1;
    double Thickness = 0;
};

/// A slice of a pie, from `Start` to `End` (radians).
struct PieSlice {
    const Slice* Of = nullptr;
    double Start = 0;
    double End = 0;
};

/// The slices that a pie draws, from 3 o'clock counter-clockwise: those of more than the smallest angle.
std::vector<PieSlice> PieSlices(const Series& series)
{
    const double circle = series.Total < FullCircle ? 100 : series.Total;
    std::vector<PieSlice> slices;
    double start = 0;
    for (const Slice& slice : series.Slices) {
        const double degrees = 360 * slice.Value / circle;
        if (degrees <= SmallestSlice)
            continue;
        const double end = std::min(start + degrees * std::numbers::pi / 180, 2 * std::numbers::pi);
        slices.push_back({&slice, start, end});
        start = end;
    }
    return slices;
}

/// Whether `box` comes within `margin` of the pie, its front rim included.
bool NearPie(const QRectF& box, const PieShape& pie, double margin)
{
    // Stretched upright by 1 / tilt the top is a circle, and the pie the circles along its thickness.
    const double r = pie.Radius + margin;
    const double dx = std::max({0.0, box.left() - pie.Centre.x(), pie.Centre.x() - box.right()});
    const double top = (box.top() - pie.Centre.y()) / pie.Tilt;
    const double bottom = (box.bottom() - pie.Centre.y()) / pie.Tilt;
    const double dy = std::max({0.0, top - pie.Thickness / pie.Tilt, -bottom});
    return dx * dx + dy * dy < r * r;
}

/// Where a slice's label goes: its text, its box and the line that leads to it, if any.
struct SliceLabel {
    QString Text;
    QRectF Box;
    std::optional<QLineF> Leader;
};

/// The label of a slice: its value, with the phase's name when the user wants it, at the slice's distance and turn,
/// on a leader line where it stands off the pie, whole within `bounds` and clear of the labels `placed` before it,
/// which it joins, and of the `pies`.
SliceLabel PlaceSliceLabel(const PieSlice& piece, const PieShape& pie, const Font& face, const QRectF& bounds,
                           const std::vector<PieShape>& pies, std::vector<QRectF>& placed)
{
    constexpr double Gap = 30;        // twips between the anchor and a label beside it
    constexpr double LeaderFrom = 60; // twips beyond the rim
    constexpr double LeaderBeyond = 120;
    // Radians: beside the anchor up to RightTo and from RightFrom, and within LeftWithin of 9 o'clock.
    constexpr double RightTo = 0.5;
    constexpr double RightFrom = 5.78;
    constexpr double LeftWithin = 0.5;
    constexpr double Quarter = std::numbers::pi / 2;
    const Slice& slice = *piece.Of;
    const PhaseCalRec& cal = QuantSetup.PhaseCal.at(std::size_t(slice.Entry));
    const double middle = (piece.Start + piece.End) / 2;
    const double t = std::clamp(middle + cal.LabelAngle * std::numbers::pi / 180, piece.Start, piece.End);
    const bool lower = t > std::numbers::pi;
    const double below = lower ? pie.Thickness : 0;
    const double distance = pie.Radius * (cal.LabelRadius < 0.1F ? 1.25 : cal.LabelRadius);
    const QPointF at = OnRim(pie.Centre, distance, distance * pie.Tilt, t) + QPointF(0, below);
    QString text = Percent(slice.Value) + u'%';
    if (QuantSetup.NamePies)
        text = EntryName(slice.Entry) + u'=' + text;
    const double w = PlotTextWidth(text, face);
    const double h = PlotTextHeight(face);
    QPointF topLeft;
    if (t <= RightTo || t >= RightFrom) {
        topLeft = {at.x() + Gap, at.y() - h / 2};
    } else if (std::abs(t - std::numbers::pi) < LeftWithin) {
        topLeft = {at.x() - w - Gap, at.y() - h / 2};
    } else {
        // Above or below the anchor, drawn over to the side of the pie that the label stands on.
        const double half = w / 2;
        double dx = lower ? (t / (3 * Quarter) - 1) * 2 * half : (1 - t / Quarter) * 2 * half;
        if (lower && t > 3 * Quarter)
            dx += half / 3;
        topLeft = {at.x() - half + std::clamp(dx, -half, half), lower ? at.y() : at.y() - h};
    }
    // A label that would run over the top or a side ends there.
    const auto within = [&](QPointF corner) {
        return QRectF(QPointF(std::max(std::min(corner.x(), bounds.right() - w), bounds.left()),
                              std::max(corner.y(), bounds.top())),
                      QSizeF(w, h));
    };
    // A label that would cover a pie or one placed before it moves up or down, away from its pie, until it stands
    // clear.
    // A label that the user set on its own pie, at its rim or within, stays there.
    const bool onItsPie = cal.LabelRadius >= 0.1F && cal.LabelRadius <= 1;
    const auto covers = [&](const QRectF& spot) {
        return std::ranges::any_of(placed, [&](const QRectF& other) { return spot.intersects(other); }) ||
               std::ranges::any_of(pies, [&](const PieShape& other) {
                   return !(onItsPie && other.Centre == pie.Centre) && NearPie(spot, other, 0);
               });
    };
    constexpr int MostSteps = 400;
    const double step = (lower ? 1 : -1) * h / 4;
    const QRectF first = within(topLeft);
    QRectF spot = first;
    for (int i = 1; covers(spot) && i <= MostSteps; ++i) {
        const QRectF further = within(topLeft + QPointF(0, step * i));
        if (further == spot)
            break; // at the top
        spot = further;
    }
    placed.push_back(spot);
    SliceLabel placedLabel{text, spot, std::nullopt};
    const QPointF moved = spot.topLeft() - topLeft;
    if (distance > pie.Radius + LeaderBeyond || spot != first) {
        const double from = pie.Radius + LeaderFrom;
        placedLabel.Leader = QLineF(OnRim(pie.Centre, from, from * pie.Tilt, t) + QPointF(0, below), at + moved);
    }
    return placedLabel;
}

/// The labels of a pie's slices, when the user wants them.
std::vector<SliceLabel> PlacePieLabels(const Series& series, const PieShape& pie, const Font& face,
                                       const QRectF& bounds, const std::vector<PieShape>& pies,
                                       std::vector<QRectF>& placed)
{
    std::vector<SliceLabel> labels;
    if (QuantSetup.LabelPies) {
        for (const PieSlice& piece : PieSlices(series))
            labels.push_back(PlaceSliceLabel(piece, pie, face, bounds, pies, placed));
    }
    return labels;
}

PieShape ShapeOfPie(QPointF centre, double radius)
{
    const bool tilted = QuantSetup.Chart3D;
    const double tilt = tilted ? std::clamp(double(QuantSetup.PieTilt), 0.5, 0.9) : 1;
    const double thickness = tilted ? radius * std::clamp(double(QuantSetup.Depth3D), 0.01, 0.2) / tilt : 0;
    return {centre, radius, tilt, thickness};
}

/// Draws the pie and its `labels`. Returns where the chart's caption stands: close below the pie, and below its
/// labels.
double DrawPie(Surface& surface, const Series& series, const PieShape& pie, const std::vector<SliceLabel>& labels,
               const Font& face, std::vector<ChartShape>& shapes)
{
    const auto [centre, radius, tilt, thickness] = pie;
    const double paperGap = surface.Kind() == Medium::Paper ? 300 : 0;
    double captionTop = centre.y() + thickness + radius * tilt * 1.1 + paperGap;
    for (const auto& [slice, start, end] : PieSlices(series)) {
        const QColor color = QuantSliceColor(slice->Entry);
        QPolygonF top{centre};
        for (double a = start; a < end; a += PieStep)
            top << OnRim(centre, radius, radius * tilt, a);
        top << OnRim(centre, radius, radius * tilt, end);
        if (thickness > 0 && end > std::numbers::pi) { // the front rim
            QPolygonF side;
            const double from = std::max(start, std::numbers::pi);
            for (double a = from; a < end; a += PieStep)
                side << OnRim(centre, radius, radius * tilt, a);
            side << OnRim(centre, radius, radius * tilt, end);
            for (qsizetype i = side.size() - 1; i >= 0; --i)
                side << side[i] + QPointF(0, thickness);
            surface.PlotPolygon(side, Pen{.Color = Shaded(color, -0.05)}, {Shaded(color, -0.05)});
        }
        surface.PlotPolygon(top, {}, {color});
        shapes.push_back({slice->Entry, top});
    }
    const TextStyle style{.Face = face};
    for (const SliceLabel& label : labels) {
        if (label.Leader)
            surface.PlotLine(label.Leader->p1(), label.Leader->p2(), {});
        surface.PlotTextOut(label.Box.topLeft(), label.Text, style.AnchoredAt(Qt::AlignLeft | Qt::AlignTop));
        captionTop = std::max(captionTop, label.Box.bottom() + CaptionGap);
    }
    return captionTop;
}

/// Returns where the chart's caption stands, below its base line.
double DrawBars(Surface& surface, const Series& series, const QRectF& box, bool gaps, double textScale,
                std::vector<ChartShape>& shapes)
{
    const int slots = int(series.Slices.size());
    const double gap = gaps ? box.width() / slots / 5 : 0;
    // The faces of solid bars stand out to the right by a share of a bar's width; the last one's stays in the box.
    const double depthShare = QuantSetup.Chart3D ? QuantSetup.Depth3D * 1.5 : 0;
    const double width = std::min((box.width() - (slots - 1) * gap) / (slots + depthShare), 1500.0);
    const double depth = width * depthShare;
    const TextStyle label{.Face = {.Points = 8 * textScale}, .Anchor = Qt::AlignHCenter | Qt::AlignBottom};
    const bool labelled = width >= PlotTextWidth("00.0%", label.Face);
    // The tallest bar leaves room in the box for its top face and its value above it.
    const double above = depth + (labelled ? LabelGap + PlotTextHeight(label.Face) : 0);
    const double unit = series.Largest > 0 ? std::max(box.height() - above, 0.0) / series.Largest : 0;
    double x = box.left() + (box.width() - slots * width - (slots - 1) * gap - depth) / 2;
    for (const Slice& slice : series.Slices) {
        const QColor color = QuantSliceColor(slice.Entry);
        const double height = std::max(unit * slice.Value, surface.Resolution());
        const QRectF bar(x, box.bottom() - height, width, height);
        if (depth > 0) {
            const QPointF d(depth, -depth);
            surface.PlotPolygon(QPolygonF{bar.topLeft(), bar.topRight(), bar.topRight() + d, bar.topLeft() + d}, {},
                                {Shaded(color, 0.04)});
            surface.PlotPolygon(QPolygonF{bar.topRight(), bar.topRight() + d, bar.bottomRight() + d, bar.bottomRight()},
                                {}, {Shaded(color, -0.05)});
        }
        surface.PlotRect(bar, {}, {color});
        shapes.push_back({slice.Entry, QPolygonF(bar)});
        if (labelled)
            surface.PlotTextOut(
                {bar.center().x() + depth, bar.top() - depth - LabelGap},
                (width >= PlotTextWidth("00.0(0.0)%", label.Face) ? ValueText(slice) : Percent(slice.Value)) + u'%',
                label);
        x += width + gap;
    }
    surface.PlotHLine(box.bottom(), box.left() - 120, box.right() + 120, {});
    return box.bottom() + CaptionGap;
}

double DrawLegend(Surface& surface, QPointF at, bool withValues, double textScale, std::vector<ChartShape>& shapes)
{
    const TextStyle text{.Face = {.Points = 8 * textScale}};
    const double swatch = Swatch * textScale;
    double y = at.y();
    const auto entry = [&](int number, const QString& caption) {
        const QRectF box(at.x(), y, swatch, swatch);
        surface.PlotRect(box, {}, {QuantSliceColor(number)});
        surface.PlotTextOut({at.x() + swatch + 60, y}, caption, text);
        shapes.push_back(
            {number, QPolygonF(QRectF(at.x(), y, swatch + 60 + PlotTextWidth(caption, text.Face), swatch))});
        y += LegendRow * textScale;
    };
    for (int p = 1; p <= QuantPhaseCount(); ++p)
        entry(p, PhaseLegendText(p, withValues));
    if (OthersAndAmorphous().Any())
        entry(0, OthersLegendText(withValues));
    return y;
}

} // namespace

QColor QuantSliceColor(int entry)
{
    const ColorRef color = QuantSetup.SliceColors.at(std::size_t(entry));
    if (color == NoColor && entry > 0)
        return ToQColor(RefOverlay[entry].Color);
    return ToQColor(color == NoColor ? Colors::White : color);
}

QString PhaseLegendText(int phase, bool withValues)
{
    const OverlayRec& overlay = RefOverlay[phase];
    QString text = overlay.Name.trimmed();
    if (!overlay.Formula.trimmed().isEmpty())
        text += " - " + overlay.Formula.trimmed();
    if (!withValues)
        return text;
    // Each value as the phase list gives it: a phase that the calculation could not weigh has none, which is not one
    // of 0, nor has a volume where a phase without a density leaves the volumes unknown; and a weight fraction that
    // was typed has no deviation to show.
    const NormalisedShare share = NormalisedShares().at(std::size_t(phase - 1));
    QStringList values;
    for (const QuantKind kind : {QuantKind::Weight, QuantKind::Normalised, QuantKind::Volume}) {
        if (!KindShown(kind))
            continue;
        const Slice slice = PhaseShare(kind, phase, share);
        const bool typed = kind == QuantKind::Weight && overlay.WtVar <= 0;
        const bool unknown = LeftUnweighed(overlay) || (kind == QuantKind::Volume && share.VolumeUnknown);
        const QString value = unknown ? QStringLiteral("?") : typed ? Percent(slice.Value) : ValueText(slice);
        values << GetResText(KindCaption(kind)) + u'=' + value;
    }
    return values.isEmpty() ? text : text + " <" + values.join(", ") + u'>';
}

QString OthersLegendText(bool withValues)
{
    QString text = Str::OthersAmorphous;
    QStringList values;
    for (const QuantKind kind : {QuantKind::Weight, QuantKind::Normalised}) {
        const Series series = SeriesOf(kind);
        const auto slice = std::ranges::find(series.Slices, 0, &Slice::Entry);
        if (withValues && KindShown(kind) && slice != series.Slices.end())
            values << GetResText(KindCaption(kind)) + u'=' + ValueText(*slice);
    }
    return values.isEmpty() ? text : text + " <" + values.join(", ") + u'>';
}

constexpr double PaletteLeft = 210; // twips from the right edge

std::vector<QRectF> PaletteBoxes(const QRectF& area, double dot)
{
    constexpr double Left = PaletteLeft;
    constexpr double Top = 330;
    constexpr double Width = 180;
    constexpr double LeastHeight = 60;
    const double height = std::max(std::floor((area.height() - Top - dot) / double(ColorPalette.size())), LeastHeight);
    std::vector<QRectF> boxes;
    for (std::size_t i = 0; i < ColorPalette.size(); ++i) {
        const QRectF box(area.right() - Left, area.top() + Top + double(i) * height, Width, height);
        if (box.bottom() > area.bottom())
            break;
        boxes.push_back(box);
    }
    return boxes;
}

void DrawPaletteStrip(Surface& surface, const QRectF& area)
{
    const std::vector<QRectF> boxes = PaletteBoxes(area, surface.Resolution());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        surface.PlotRect(boxes[i], {}, {ToQColor(ColorPalette.at(i))});
}

QRectF BesidePalette(const QRectF& area)
{
    constexpr double Gap = 60; // twips between the charts and the strip
    return area.adjusted(0, 0, -PaletteLeft - Gap, 0);
}

std::optional<double> SliceHalfAngle(int entry)
{
    if (QuantSetup.ChartKind != QuantChart::Pies)
        return std::nullopt;
    std::optional<double> narrowest;
    for (const Series& series : ChartedSeries()) {
        const double circle = series.Total < FullCircle ? 100 : series.Total;
        const auto slice = std::ranges::find(series.Slices, entry, &Slice::Entry);
        if (slice != series.Slices.end() && 360 * slice->Value / circle > SmallestSlice)
            narrowest = std::min(narrowest.value_or(360.0), 180 * slice->Value / circle);
    }
    return narrowest;
}

std::vector<ChartShape> DrawQuantChart(Surface& surface, const QRectF& area, const Font& face)
{
    std::vector<ChartShape> shapes;
    const std::vector<Series> charted = ChartedSeries();
    const bool paper = surface.Kind() == Medium::Paper;
    const double textScale = paper ? 1 : TextScale(face);
    QRectF box = area;
    if (!paper) {
        const double bottom = DrawLegend(surface, {area.left() + 90, area.top() + LegendTop},
                                         !charted.empty() && !QuantSetup.ShortLegends, textScale, shapes);
        const Font titleFont{.Points = double(QuantSetup.TitleSize), .Bold = true};
        const QString title = QuantSetup.QuantTitle.trimmed();
        const double titleHeight = title.isEmpty() ? 0 : PlotTextHeight(titleFont) + 60;
        if (!title.isEmpty())
            surface.PlotTextCentered({area.center().x(), area.bottom() - titleHeight}, title,
                                     {.Face = titleFont, .Color = ToQColor(QuantSetup.TitleColor)});
        box = QRectF(area.left(), bottom + 120, area.width(), area.bottom() - titleHeight - bottom - 120);
    }
    if (charted.empty() || box.height() < 600)
        return shapes;

    const double scale = ChartScale(surface);
    const double width = box.width() / double(charted.size());
    const TextStyle caption{.Face = {.Points = 9 * textScale, .Bold = paper}};
    const auto cellOf = [&](std::size_t i) {
        return QRectF(box.left() + double(i) * width, box.top(), width, box.height() - 300);
    };
    // The pies shrink until the labels of each stand within its share of the width, clear of the pies beside it.
    const Font labelFace{.Points = 8 * textScale};
    const double fullRadius = 0.9 * scale * std::min(width * 0.95, box.height() - 300) / 2 * 0.85;
    double radius = fullRadius;
    std::vector<std::vector<SliceLabel>> labels(charted.size());
    if (QuantSetup.ChartKind == QuantChart::Pies) {
        constexpr double Shrink = 0.93;
        constexpr double Smallest = 0.7; // of the full radius
        for (bool last = false;; radius *= Shrink) {
            last = radius * Shrink < Smallest * fullRadius;
            std::vector<PieShape> pies;
            for (std::size_t i = 0; i < charted.size(); ++i)
                pies.push_back(ShapeOfPie(cellOf(i).center(), radius));
            std::vector<QRectF> placed;
            bool fits = true;
            for (std::size_t i = 0; i < charted.size(); ++i) {
                const QRectF cell = cellOf(i);
                const QRectF bounds(cell.left(), box.top(), cell.width(), box.height());
                labels[i] =
                    PlacePieLabels(charted[i], pies[i], labelFace, last ? bounds : surface.Bounds(), pies, placed);
                fits = fits && std::ranges::all_of(labels[i], [&](const SliceLabel& label) {
                           return label.Box.left() >= bounds.left() && label.Box.right() <= bounds.right();
                       });
            }
            if (fits || last)
                break;
        }
    }
    for (std::size_t i = 0; i < charted.size(); ++i) {
        const QRectF cell = cellOf(i);
        double captionTop = 0;
        if (QuantSetup.ChartKind == QuantChart::Pies) {
            captionTop = DrawPie(surface, charted[i], ShapeOfPie(cell.center(), radius), labels[i], labelFace, shapes);
        } else {
            const QRectF bars(cell.left() + 0.05 * cell.width(), cell.top() + (1 - scale) * cell.height() / 2,
                              0.9 * cell.width(), scale * cell.height());
            captionTop = DrawBars(surface, charted[i], bars, charted.size() == 1, textScale, shapes);
        }
        surface.PlotTextCentered({cell.center().x(), captionTop}, KindCaption(charted[i].Kind), caption);
    }
    return shapes;
}

} // namespace kelo
