#pragma once

#include "engine/overlays/view3d/settings3d.h"

#include <QPointF>
#include <QSizeF>

namespace kelo {

class Surface;

enum class Tool3D { Rotate, Arrow, Line, Text, Tag };

/// What the mouse does to View3D. It drags the view, or makes, moves and (by the right button) deletes annotations.
/// Places are twips of a picture of the size last given to Resize.
class Editor3D {
public:
    /// What the window is to do after a press or a release.
    enum class Request { None, TypeText, ShowSettings };

    void Resize(QSizeF size) { m_size = size; }

    Tool3D Tool() const { return m_tool; }
    void ChooseTool(Tool3D tool);
    ColorRef AnnotColor3D() const { return m_color; }
    /// The colour of new items, which is kept for the tool's kind; without a tool, for lines and texts alike.
    void SetAnnotColor3D(ColorRef color);

    Request Press(QPointF place, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void Move(QPointF place, Qt::KeyboardModifiers modifiers);
    Request Release(QPointF place, Qt::KeyboardModifiers modifiers);
    /// Adds the text that a press asked for.
    void AddText(const QString& text);

    /// Meanwhile the picture stays as it is, and DrawGhost shows where things will be.
    bool Dragging() const { return m_held != Held::Nothing; }
    void DrawGhost(Surface& surface, const QColor& color) const;

private:
    enum class Held { Nothing, View, NewLine, Line, Text, Tag };

    void Pick(Qt::KeyboardModifiers modifiers);
    void EditShape3D();
    void EditText3D();
    void EditTag3D();
    void AddLine();
    ShapeItem DraggedLine() const;
    QPointF Fractions(QPointF twips) const { return {twips.x() / m_size.width(), twips.y() / m_size.height()}; }

    QSizeF m_size;
    Tool3D m_tool = Tool3D::Rotate;
    ColorRef m_color = Colors::Black;

    Held m_held = Held::Nothing;
    int m_item = 0; // the number of the annotation that is held
    Qt::MouseButton m_button = Qt::NoButton;
    QPointF m_pressed;
    QPointF m_place;
    Look3D m_lookAtPress;
};

/// Removes all annotations, with the user's consent.
void ClearAnnotations3D();

} // namespace kelo
