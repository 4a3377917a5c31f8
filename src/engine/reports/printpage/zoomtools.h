#pragma once

// The tools that make, change and delete the enlargements on the print page.

#include "engine/graphics/page/pagegeometry.h"
#include "engine/reports/printpage/pagedrag.h"

namespace kelo {

/// A drag in a pane magnifies that range. On a zoom, a click magnifies more, with Ctrl less, and a right click deletes.
MaybeDrag BeginVipZoom(const PagePress& press, const PageGeometry& page);

/// A picture in the picture takes two drags, in either order: its frame, and (with Ctrl or the right button) the
/// region that it shows. A finished one is moved by the left button and deleted by the right one.
class PipTool {
public:
    MaybeDrag Begin(const PagePress& press, const PageGeometry& page);

    /// The half of a picture that waits for the other.
    std::optional<QRectF> PendingFrame(const PageGeometry& page) const;
    std::optional<QRectF> PendingRange(const PageGeometry& page) const;
    bool Pending() const { return m_hasFrame || m_hasRange; }
    void DropPending() { m_hasFrame = m_hasRange = false; }

private:
    void PlacePipFrame(const QRectF& band, QSizeF page);
    void SetPipRange(const QRectF& band, int pane, const PlotMap& map);
    void AddIfComplete();

    PipZoom m_zoom;
    bool m_hasFrame = false;
    bool m_hasRange = false;
};

} // namespace kelo
