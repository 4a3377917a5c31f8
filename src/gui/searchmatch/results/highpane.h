#pragma once

#include "gui/searchmatch/results/matchpane.h"

namespace kelo {

/// `wHigh`, above the zoom pane: the overview with the frame of the view, or the profile of the selected hit.
class MatchHighPane : public MatchPane {
public:
    explicit MatchHighPane(MatchSession& session);

private:
    void Pressed(const Mouse& mouse) override;
    void Dragged(const Mouse& mouse) override;
    void Hovered(const Mouse& mouse) override;
    void Released(const Mouse& mouse) override;
    void DoubleClicked(const Mouse& mouse) override;
    void Wheel(int amount, Qt::KeyboardModifiers keys) override;
    bool TakeKey(int key, Qt::KeyboardModifiers keys) override;
    void DrawPaneMarks(const Plot& plot) const override;
    PlotMap Map() const override { return MatchOverviewMap(Box(), m_session.View); }

    /// None while the view is all that there is.
    std::optional<QRectF> FrameFromRange() const;
    void MoveFrame(double distance);
    void TrackHighRegion(double x);

    QPointF m_start;
    std::optional<ViewRange> m_movedView; ///< As it was when the frame was taken.
    std::optional<QRectF> m_box;
    QLineF m_regionBar;
};

} // namespace kelo
