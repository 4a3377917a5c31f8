#pragma once

// Drawing, moving and deleting the annotations of the print page.

#include "engine/graphics/page/pagegeometry.h"
#include "engine/reports/printpage/pagedrag.h"

namespace kelo {

/// The annotation under the press, if the tool is the pointer or draws that kind: the left button moves it, the
/// right one deletes it.
MaybeDrag PickItem(PageTool tool, const PagePress& press, QSizeF page);

/// Moves the label of a scan.
MaybeDrag BeginLabelBlockMove(int scan, const PagePress& press, const PageGeometry& page);
/// The scan whose label lies under the point, or 0.
int HitLabelBlock(const PageGeometry& page, QPointF point);

PageDrag BeginShape(ShapeKind kind, ColorRef color, const PagePress& press, QSizeF page);
PageDrag BeginNumberTag(const PagePress& press, QSizeF page);

/// Adds a text in the font of new texts. `corner` is the top left of its line as it was typed.
void AddTextLabel(const QString& text, ColorRef color, QPointF corner, QSizeF page);
/// An empty text deletes the label.
void ChangeTextLabel(int number, const QString& text);

/// Moves the shapes and texts, all or those that begin in a box, by a distance in twips. Number tags stay.
void MoveItems(QSizeF page, QPointF shift, const std::optional<QRectF>& within = {});

bool HasAnnotations();

/// With the file dialog.
void AskSaveAnnotations();
void AskLoadAnnotations();

} // namespace kelo
