#pragma once

#include "engine/graphics/plot/plotmap.h"
#include "gui/kit/plotpane.h"
#include "gui/searchmatch/results/matchsession.h"

namespace kelo {

/// All that the panes of the results window show.
constexpr Changes MatchPlotChanges = Changed::Scans | Changed::View | Changed::Overlays | Changed::Hits |
                                     Changed::Card | Changed::Wavelength | Changed::Settings;

/// What the three plots of the results window share: the mouse in twips, the wheel, and the space bar.
class MatchPane : public PlotPane {
protected:
    MatchPane(const QString& name, MatchSession& session, Draw draw);

    struct Mouse {
        QPointF At;
        Qt::MouseButton Button; ///< That which is pressed, held or released.
        Qt::KeyboardModifiers Keys;
    };

    virtual void Pressed(const Mouse&) {}
    virtual void Dragged(const Mouse&) {}
    virtual void Hovered(const Mouse&) {}
    virtual void Released(const Mouse&) {}
    virtual void DoubleClicked(const Mouse&) {}
    /// Answers whether it took the key. The space bar shows the whole pattern.
    virtual bool TakeKey(int key, Qt::KeyboardModifiers keys);
    /// One notch; positive away from the user.
    virtual void Wheel(int amount, Qt::KeyboardModifiers keys);
    virtual void DrawPaneMarks(const Plot&) const {}
    virtual PlotMap Map() const { return ZoomPaneMap(Box()); }

    QRectF Box() const;
    void ShowReadout(QPointF at);
    void ChooseHitColor(int hit);

    /// The box from a press to the mouse. Unless a key turns the preference round, it stands on the foot of the pane.
    QRectF RubberBox(QPointF start, const Mouse& mouse) const;

    /// What a click with Shift selects: all that lies right of it or, with the right button, left of it.
    QRectF SideBox(const Mouse& mouse) const;

    /// Makes a box of this pane the view, unless it is narrower than half a degree or flatter than 20 counts.
    void ZoomToBox(const QRectF& box) const;

    MatchSession& m_session;

private:
    void Respond(const std::function<void()>& work);
    void DrawMarks(QPainter& painter) final;
    void mousePressEvent(QMouseEvent* event) final;
    void mouseMoveEvent(QMouseEvent* event) final;
    void mouseReleaseEvent(QMouseEvent* event) final;
    void mouseDoubleClickEvent(QMouseEvent* event) final;
    void leaveEvent(QEvent* event) final;
    void wheelEvent(QWheelEvent* event) final;
    void keyPressEvent(QKeyEvent* event) final;

    Qt::MouseButton m_held = Qt::NoButton;
    int m_wheelTurn = 0;
};

/// A zoom box, or the bar under the region of the hit profile that the mouse has chosen.
void DrawMatchBox(const Plot& plot, const QRectF& box, bool filled = false);
void DrawRegionMarker(const Plot& plot, double left, double right);

} // namespace kelo
