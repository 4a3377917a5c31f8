#pragma once

// Moving and sizing the graph area, the note box and the strips of the split plot.

#include "engine/graphics/page/pagegeometry.h"
#include "engine/reports/printpage/pagedrag.h"

namespace kelo {

struct LayoutHandle {
    enum Part { None, Graph, Note, StripBorder };

    Part What = None;
    Qt::Edges Edges; // those that move; none for the whole
    int Strip = 0;   // the one above the border

    bool MovesWhole() const { return (What == Graph || What == Note) && !Edges; }
    Qt::CursorShape Cursor() const;
};

/// An edge of the graph area can be grabbed anywhere along its line, from one side of the page to the other.
LayoutHandle HitLayoutHandle(const PageGeometry& page, QPointF point);

MaybeDrag BeginLayoutDrag(const PagePress& press, const PageGeometry& page);

} // namespace kelo
