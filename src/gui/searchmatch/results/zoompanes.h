#pragma once

// The two panes of the results window that show the view.

#include "gui/searchmatch/results/matchpane.h"

namespace kelo {

/// `wZoom`: the pattern with the lines of the hits.
class MatchZoomPane : public MatchPane {
public:
    explicit MatchZoomPane(MatchSession& session);

private:
    void Pressed(const Mouse& mouse) override;
    void Dragged(const Mouse& mouse) override;
    void Hovered(const Mouse& mouse) override;
    void Released(const Mouse& mouse) override;
    void DoubleClicked(const Mouse& mouse) override;
    bool TakeKey(int key, Qt::KeyboardModifiers keys) override;
    void DrawPaneMarks(const Plot& plot) const override;

    QPointF m_start;
    QPoint m_pannedTo;
    bool m_dragged = false;
    std::optional<QRectF> m_box;
};

/// `wBand`: the ribbons of the checked hits.
class MatchBandPane : public MatchPane {
public:
    explicit MatchBandPane(MatchSession& session);

private:
    void Hovered(const Mouse& mouse) override;
    void Released(const Mouse& mouse) override;
    void DrawPaneMarks(const Plot& plot) const override;
};

} // namespace kelo
