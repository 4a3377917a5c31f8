#pragma once

// The labels over peak markers and reference lines, which are placed together so that none runs into another or off
// the plot.

#include "engine/surface/surface.h"

#include <vector>

namespace kelo {

struct MarkLabel {
    QPointF Mark; // the top of the mark that it names
    QString Text;
    TextStyle Style; // level, or turned by 90 degrees either way; the anchor is not used
    double Gap = 60; // above the mark
};

class MarkLabels {
public:
    /// Without a text it is only a mark for the labels to keep clear of.
    void Add(MarkLabel label);
    /// Keeps labels away from something else that is drawn there.
    void Reserve(const QRectF& rect) { m_reserved.push_back(rect); }

    /// The labels of the tallest marks get their places first. One whose place is taken, or crossed by a mark, moves
    /// aside or up a little, or beside its mark below something reserved that covers the mark's tip, and is left out
    /// when that does not help.
    void Draw(Surface& surface, const QRectF& box) const;

private:
    std::vector<MarkLabel> m_labels;
    std::vector<QPointF> m_marks;
    std::vector<QRectF> m_reserved;
};

} // namespace kelo
