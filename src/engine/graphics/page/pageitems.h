#pragma once

// The boxes, ellipses, lines, texts and number tags that the user draws on a page or on the 3D view. Their places are
// fractions of `area`, which for a page is the whole surface.

#include "engine/graphics/plot/plot.h"
#include "engine/model/annotations.h"

#include <vector>

namespace kelo {

/// All of them: boxes at the back, number tags in front.
void DrawPageItems(Surface& surface, const PlotInk& ink, const PageAnnotationsRec& items, const QRectF& area,
                   PageScale scale = {});

void DrawPageShape(Surface& surface, const PlotInk& ink, const ShapeItem& shape, const QRectF& area);
void DrawPageText(Surface& surface, const PlotInk& ink, const TextLabel& label, const QRectF& area);
void DrawMarkers(Surface& surface, const PlotInk& ink, const NumberedList<NumberTag>& tags, const QRectF& area,
                 PageScale scale = {});

/// What the texts, the number tags and the opaque boxes and ellipses cover, for the labels of the marks to keep
/// clear of.
std::vector<QRectF> PageItemCovers(const PageAnnotationsRec& items, const QRectF& area, Medium medium,
                                   PageScale scale = {});

/// A filled head at the tip of a line that is long enough for one.
void DrawArrowHead(Surface& surface, QPointF from, QPointF tip, const QColor& color);

/// The point of `area` at two fractions.
QPointF PagePoint(const QRectF& area, double x, double y);
/// From the first corner of a shape to the second.
QLineF ShapeDiagonal(const ShapeItem& shape, const QRectF& area);

/// Brings the widths and heights of the texts and the radii of the tags up to date, by which they are picked.
void MeasurePageItems(PageAnnotationsRec& items, PageScale scale = {});
void MeasureText(TextLabel& label);

enum class PageItemKind { All, Texts, Lines, Rectangles, Ellipses, NumberTags };

/// Removes items from the page.
void ClearPageItems(PageItemKind kind = PageItemKind::All);

} // namespace kelo
