#pragma once

#include "engine/core/changes.h"

#include <QImage>
#include <QWidget>

namespace kelo {

class Surface;

/// A pane that draws through a Surface. The picture is kept, so that a moving cursor repaints only the marks over it.
class PlotPane : public QWidget {
public:
    using Draw = std::function<void(Surface&)>;

    /// The picture is drawn again after each of the notices `follows`, and the marks after Changed::Marks.
    /// Give `draw`, or override DrawPicture().
    PlotPane(const QString& name, Changes follows, Draw draw = {});

    /// Has the picture drawn again; update() repaints the marks alone.
    void Invalidate();

    /// The picture as it is now, without the marks.
    const QImage& Picture();

    QSize sizeHint() const override { return {480, 280}; }

protected:
    virtual void DrawPicture(Surface& surface) { m_draw(surface); }
    /// Cursors, rubber bands and blinking marks, in the pane's own pixels.
    virtual void DrawMarks(QPainter&) {}

    void paintEvent(QPaintEvent* event) override;

private:
    Draw m_draw;
    QImage m_picture;
    bool m_stale = true;
    Subscription m_pictureChanges;
    Subscription m_markChanges;
};

} // namespace kelo
