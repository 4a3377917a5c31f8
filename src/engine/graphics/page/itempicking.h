#pragma once

// Finding and making page items with the mouse. `point` is in twips of a view of `size` that shows the whole page.
// A search answers the number of the item drawn last that lies under the point, or 0.

#include "engine/model/annotations.h"

#include <QPointF>
#include <QSizeF>

namespace kelo {

/// Whether the point is within 60 twips of a line or arrow, and not beyond its ends.
bool HitTestAnnotation(const ShapeItem& line, QSizeF size, QPointF point);
bool PointInAnnotation(const TextLabel& label, QSizeF size, QPointF point);

int FindPageLine(const NumberedList<ShapeItem>& lines, QSizeF size, QPointF point);
int FindPageText(const NumberedList<TextLabel>& labels, QSizeF size, QPointF point);
/// Boxes, and ellipses anywhere within their boxes.
int FindPageBox(const NumberedList<ShapeItem>& shapes, QSizeF size, QPointF point);
/// Number tags.
int AnnotationToPage(const NumberedList<NumberTag>& tags, QSizeF size, QPointF point);

/// A text at the point, in the font of new texts.
TextLabel SetAnnotation(const QString& text, ColorRef color, QSizeF size, QPointF point);

enum class TagNumber { LowestFree, SameAsLast };
/// Adds a number tag at the point.
void SetAnnotationText(NumberedList<NumberTag>& tags, TagNumber number, QSizeF size, QPointF point);

} // namespace kelo
