/*
 * Draws the magnitudes in FFTData as a curve, with a damped copy over it, and lets the user drag
 * the two ends of the filter's window. The pane never changes the filter: it reads it through a
 * reference, which must outlive the pane, and hands an altered copy to the callback when a drag
 * ends. A press picks the marker, moves record its place in pixels, and the release turns that
 * place into a term. The zoomed view has no markers, so no drag starts there.
 */
#include "gui/processing/spectrumpane.h"

#include "engine/graphics/plot/plotink.h"
#include "engine/model/colorref.h"
#include "engine/surface/surface.h"
#include "engine/surface/typeface.h"
#include "gui/kit/controls/control.h"
#include "gui/processing/strings.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelo {

namespace {

constexpr int FewestShownTerms = 9;
constexpr double GripReach = 3;      // pixels
constexpr double CaptionMargin = 90; // twips

} // namespace

SpectrumPane::SpectrumPane(const FFTFilter& filter, std::function<void(FFTFilter)> propose)
    : PlotPane("PicBox", Changed::Scans), m_filter(filter), m_propose(std::move(propose))
{
    // Without tracking, Qt reports moves only while a button is down, and the cursor could not
    // change over a marker.
    setMouseTracking(true);
    setMinimumSize(200, 60);
}

void SpectrumPane::ToggleSpectrumZoom()
{
    m_zoomed = !m_zoomed;
    Invalidate();
    RefreshControls(window());
}

void SpectrumPane::DrawPicture(Surface& surface)
{
    // Base counts terms from 1, the records from 0. A zoomed window of 4 terms still shows 9.
    const int first = m_zoomed ? m_filter.Base - 1 : 0;
    const int count = m_zoomed ? std::max(m_filter.Window, FewestShownTerms) : FFTData.Terms();
    const auto shown = [&](const std::vector<FFTRec>& records) { return std::span(records).subspan(first, count); };
    // From the first term on, that term's magnitude sets the full height. A view that starts later
    // is scaled by its own largest value, which then reaches 1 / 1.1, about 91% of the height.
    const double top = first == 0 ? FFTData.Records.front().Magnitude
                                  : 1.1 * std::ranges::max(shown(FFTData.Records), {}, &FFTRec::Magnitude).Magnitude;
    const TextStyle caption{.Face = {.Points = font().pointSizeF()}, .Color = Qt::darkGray};
    // The curves stand on a line above the frequency caption, which would be lost in the noise at their foot.
    const double baseLine = surface.SurfaceHeight() - PlotTextHeight(caption.Face) - 2 * CaptionMargin;
    // Point n of count lies at n / count of the width, so the last one touches the right edge and
    // the whole spectrum agrees with PlaceOf. A top of zero puts the curve on the base line
    // instead of dividing by zero.
    const auto plot = [&](const std::vector<FFTRec>& records, const QColor& color) {
        std::vector<QPointF> points;
        for (const FFTRec& record : shown(records))
            points.emplace_back(double(points.size() + 1) * surface.SurfaceWidth() / count,
                                baseLine * (1 - (top > 0 ? record.Magnitude / top : 0)));
        surface.PlotPolyline(points, {color});
    };

    const PlotInk ink = PlotInk::Screen();
    surface.FillRect(surface.Bounds(), ink[PlotColor::PatternBackground]);
    plot(FFTData.Records, ink[PlotColor::Pattern]);
    if (m_filter.Damping > 0)
        plot(Damped(FFTData, m_filter.Damping), ToQColor(Colors::LightBlue));

    const QRectF inner = surface.Bounds().adjusted(2 * CaptionMargin, CaptionMargin, -CaptionMargin, -CaptionMargin);
    surface.PlotTextOut(inner.topLeft(), Str::RootOfAmplitude, caption);
    surface.PlotTextOut(inner.bottomRight(), Str::Frequency, caption.AnchoredAt(Qt::AlignRight | Qt::AlignBottom));
}

void SpectrumPane::DrawMarks(QPainter& painter)
{
    if (m_zoomed)
        return;
    for (const Marker marker : {Marker::Base, Marker::WindowEnd}) {
        const bool dragged = marker == m_dragged;
        // The dragged marker follows the mouse without snapping to a term, and stays at its own
        // place until the first move.
        const double x = dragged ? m_dragPlace.value_or(PlaceOf(marker)) : PlaceOf(marker);
        painter.setPen(QPen(dragged ? Qt::darkGray : Qt::darkGreen, 1.5));
        painter.drawLine(QLineF(x, 0, x, height()));
    }
}

double SpectrumPane::PlaceOf(Marker marker) const
{
    // The cast keeps the division from being done in integers: term 25 of 100 lies at pixel 100 of
    // 400.
    return double(marker == Marker::Base ? m_filter.Base : m_filter.LastTerm()) / FFTData.Terms() * width();
}

SpectrumPane::Marker SpectrumPane::MarkerNear(double x) const
{
    const auto distance = [&](Marker marker) { return std::abs(x - PlaceOf(marker)); };
    // At equal distance the base wins, as it comes first in the list.
    const Marker nearer = std::ranges::min({Marker::Base, Marker::WindowEnd}, {}, distance);
    return !m_zoomed && distance(nearer) <= GripReach ? nearer : Marker::None;
}

void SpectrumPane::mousePressEvent(QMouseEvent* event)
{
    m_dragged = MarkerNear(event->position().x());
    update();
}

void SpectrumPane::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragged == Marker::None)
        return setCursor(MarkerNear(event->position().x()) == Marker::None ? Qt::ArrowCursor : Qt::SizeHorCursor);
    m_dragPlace = event->position().x();
    update();
}

void SpectrumPane::mouseReleaseEvent(QMouseEvent*)
{
    // Both parts of the drag state are cleared before the callback runs. A click without a move
    // leaves no place and so proposes nothing.
    const Marker marker = std::exchange(m_dragged, Marker::None);
    update();
    const std::optional<double> place = std::exchange(m_dragPlace, std::nullopt);
    if (!place)
        return;
    // Maps the left edge to term 1 and the right edge to the last: with 101 terms, pixel 200 of
    // 400 gives 51.
    const int term = ToInt(*place / width() * (FFTData.Terms() - 1) + 1);
    FFTFilter filter = m_filter;
    // A new base keeps the number of terms, so the window moves as a whole. A new end changes the
    // number: end 30 with base 11 makes 20 terms.
    if (marker == Marker::Base)
        filter.Base = term;
    else
        filter.Window = term - filter.Base + 1;
    m_propose(filter);
}

void SpectrumPane::mouseDoubleClickEvent(QMouseEvent*)
{
    ToggleSpectrumZoom();
}

} // namespace kelo
