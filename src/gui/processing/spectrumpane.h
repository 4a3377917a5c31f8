#pragma once

#include "engine/processing/filters/fourier.h"
#include "gui/kit/plotpane.h"

namespace kelo {

/// The spectrum FFTData with the filter's first and last term as markers, which can be dragged.
class SpectrumPane : public PlotPane {
public:
    /// `propose` gets the filter that a drag asks for.
    SpectrumPane(const FFTFilter& filter, std::function<void(FFTFilter)> propose);

    /// Whether it shows the filter's window alone.
    bool Zoomed() const { return m_zoomed; }
    void ToggleSpectrumZoom();

protected:
    void DrawPicture(Surface& surface) override;
    void DrawMarks(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    enum class Marker { None, Base, WindowEnd };

    double PlaceOf(Marker marker) const;
    Marker MarkerNear(double x) const;

    const FFTFilter& m_filter;
    std::function<void(FFTFilter)> m_propose;
    bool m_zoomed = false;
    Marker m_dragged = Marker::None;
    std::optional<double> m_dragPlace; // pixels; none until the mouse has moved
};

} // namespace kelo
