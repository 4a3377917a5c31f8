#pragma once

// A graph page while it is drawn: what its layouts, legends and zooms share.

#include "engine/graphics/page/pagegeometry.h"
#include "engine/graphics/page/watermark.h"
#include "engine/graphics/plot/plot.h"

namespace kelo {

/// A line of text that has been given its place.
struct PlacedText {
    int Number = 0; // of the scan or overlay that it names
    QString Text;
    QRectF Box;
    TextStyle Style;
};

class GraphPage {
public:
    GraphPage(Surface& surface, PageLayoutKind layout);

    Surface& Target;
    const PlotInk Ink = PlotInk::Page();
    PageGeometry Geometry;
    const PageScale Scale;

    const QRectF& Area() const { return Geometry.PageRect; }
    /// A distance in page units, in twips.
    double Twips(double units) const { return units * Geometry.UnitScale; }
    /// Likewise for a distance that shrinks with a low graph, in whole twips.
    int Gap(PrintGap gap) const;
    /// The height of a line of labels between two panels.
    int LabelRoom(PrintFont font) const;
    Font FontOf(PrintFont font) const;

    /// A plot of the page with the view of the zoom pane, or another. `scan` is 0 for all scans.
    Plot PlotAt(const QRectF& box, const ViewRange& view = PlotState.View(), int scan = 0) const;

    /// A panel of the pattern with its frame and its intensity scale. It becomes the next of the page's panes.
    Plot DrawPanel(const QRectF& box, const ViewRange& view = PlotState.View(), int scan = 0);
    void DrawGround(const Plot& plot, bool faded) const;
    void DrawFrame(const Plot& plot) const;
    /// Beside all panels that lie in `box`.
    void DrawIntensityTitle(const QRectF& box) const;

    /// Texts that will be written over the panels; the labels of the marks keep clear of them.
    void AddCaptions(const std::vector<PlacedText>& captions);
    void DrawCaptions() const;
    /// Something that is drawn over the panels later, which the labels of the marks keep clear of as well.
    void Reserve(const QRectF& box) { m_reserved.push_back(box); }

private:
    std::optional<Watermark> m_watermark;
    std::vector<PlacedText> m_captions;
    std::vector<QRectF> m_reserved;
    double m_widestLabel = 0;
};

} // namespace kelo
