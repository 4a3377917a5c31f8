#pragma once

#include "engine/graphics/plot/plotmap.h"
#include "engine/model/pattern.h"
#include "engine/services/view/readouts.h"

namespace kelo {

class Surface;

/// A scan that is not loaded, looked at by itself. Places are twips of a picture of the size last given to Resize.
/// What changes the view answers whether it did.
class LargeView {
public:
    /// `wavelength` is that of the file, which names the user's anode (Angstrom; 0 when it gives none).
    explicit LargeView(Pattern scan, float wavelength = 0);

    const Pattern& Scan() const { return m_scan; }
    PlotMap Map() const { return {{QPointF(), m_size}, m_view, ScaleMode::Linear}; }
    void Resize(QSizeF size) { m_size = size; }
    /// At a place of the picture, with the d-spacings of the file's own wavelength.
    CursorReadout Readout(QPointF place) const;
    /// The scan line of the file, with its own wavelength.
    QString ScanText() const;

    /// Refuses a band of less than 20 steps or 20 counts.
    bool ApplyZoomBox(const QRectF& band);
    /// Makes the place the top of the view and the middle of its angles, the fewer the lower it lies.
    bool ZoomAround(QPointF place);
    bool ResetLargeView();
    /// Sideways it pans, up and down it scales the intensities. `last` follows in each direction that had an effect.
    bool Drag(QPointF place, QPointF& last);
    /// One notch of the wheel.
    bool PanView(int amount, Qt::KeyboardModifiers modifiers);

    /// In the colours of Prefs.LargeViewColors.
    void PlotLarge(Surface& surface) const;

private:
    ViewRange FullView() const;

    Pattern m_scan;
    float m_wavelength;
    ViewRange m_view;
    QSizeF m_size;
};

/// Black on white, the colours of the plot, those of the desktop, and round again.
void StepLargeViewColors();

} // namespace kelo
