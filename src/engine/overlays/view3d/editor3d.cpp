/*
 * Turns mouse presses, moves and releases on the 3D view into a turned view or into new, moved or
 * deleted annotations. Press notes the start and decides what is held, Move follows the pointer,
 * and Release carries out the edit and lets go. Until then annotations stay as they are, and
 * DrawGhost shows the outcome as an outline. The returned Request tells the caller to ask for a
 * text or to show the settings.
 */
#include "engine/overlays/view3d/editor3d.h"

#include "engine/core/messages.h"
#include "engine/graphics/page/itempicking.h"
#include "engine/graphics/page/pageitems.h"
#include "engine/overlays/strings.h"
#include "engine/overlays/view3d/drawing3d.h"
#include "engine/overlays/view3d/geometry3d.h"
#include "engine/overlays/view3d/steering3d.h"
#include "engine/surface/surface.h"
#include "engine/surface/twips.h"

#include <QTransform>

namespace kelo {
namespace {

constexpr double ClickReach = 120; // twips; a shorter drag makes no line

bool IsLineTool(Tool3D tool)
{
    return tool == Tool3D::Arrow || tool == Tool3D::Line;
}

/// The box of a text, from its anchor.
QRectF ExtentOf(const TextLabel& text)
{
    return QTransform().rotate(text.Vertical ? -Plot::TurnedAngle() : 0).mapRect(QRectF(0, 0, text.Width, text.Height));
}

} // namespace

// Takes over the print colour that belongs to the tool. The rotate and tag tools leave the present
// colour as it is.
void Editor3D::ChooseTool(Tool3D tool)
{
    m_tool = tool;
    if (IsLineTool(tool))
        m_color = PrintColors.Color[LineAnnotationColor];
    else if (tool == Tool3D::Text)
        m_color = PrintColors.Color[TextAnnotationColor];
}

// The text tool changes the colour of texts only and the rotate tool that of both kinds. The
// others change the line colour, which is also the ink of the number tags in the drawing.
void Editor3D::SetAnnotColor3D(ColorRef color)
{
    m_color = color;
    if (m_tool != Tool3D::Text)
        PrintColors.Color[LineAnnotationColor] = color;
    if (m_tool == Tool3D::Text || m_tool == Tool3D::Rotate)
        PrintColors.Color[TextAnnotationColor] = color;
}

Editor3D::Request Editor3D::Press(QPointF place, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    m_pressed = m_place = place;
    m_button = button;
    // Move hands DragView3D the whole travel since the press, so it has to start from this copy.
    // Starting from the already turned view would add the same travel again and again.
    m_lookAtPress = View3D;
    Pick(modifiers);
    // Only a left press on an empty spot starts a rotation, a line or a text. A right press may
    // still hold an item, which Release then deletes.
    if (m_held != Held::Nothing || button != Qt::LeftButton)
        return Request::None;

    if (m_tool == Tool3D::Rotate)
        m_held = Held::View;
    else if (IsLineTool(m_tool))
        m_held = Held::NewLine;
    return m_tool == Tool3D::Text ? Request::TypeText : Request::None;
}

/// A tool picks its own kind; without one, lines go before texts and tags. A key lets a new line start on an old one.
void Editor3D::Pick(Qt::KeyboardModifiers modifiers)
{
    // The first find wins, since nothing is taken once something is held. Item 0 means that
    // nothing was found.
    const auto take = [this](Held kind, bool byTool, int item) {
        if (m_held == Held::Nothing && item != 0 && (byTool || m_tool == Tool3D::Rotate)) {
            m_held = kind;
            m_item = item;
        }
    };
    m_held = Held::Nothing;
    // Has to come before the search for tags, which goes by their radii.
    MeasureTags3D();
    take(Held::Line, IsLineTool(m_tool) && !modifiers, FindPageLine(View3D.Shapes3D, m_size, m_pressed));
    take(Held::Text, m_tool == Tool3D::Text, FindPageText(View3D.Texts3D, m_size, m_pressed));
    take(Held::Tag, m_tool == Tool3D::Tag, AnnotationToPage(View3D.Tags3D, m_size, m_pressed));
}

void Editor3D::Move(QPointF place, Qt::KeyboardModifiers modifiers)
{
    // With the right button the place stays at the press, so the outline of an item about to be
    // deleted does not move.
    if (m_button == Qt::LeftButton)
        m_place = place;
    if (m_held == Held::View)
        DragView3D(m_lookAtPress, (place - m_pressed).toPoint(), modifiers, m_size.height());
}

Editor3D::Request Editor3D::Release(QPointF place, Qt::KeyboardModifiers modifiers)
{
    if (m_button == Qt::NoButton)
        return Request::None;
    // Brings the place up to the point of release before the edits use it. They also read m_button
    // to tell moving from deleting, so it is cleared only afterwards.
    Move(place, modifiers);
    const bool onNothing = m_held == Held::Nothing;
    if (m_held == Held::NewLine)
        AddLine();
    else if (m_held == Held::Line)
        EditShape3D();
    else if (m_held == Held::Text)
        EditText3D();
    else if (m_held == Held::Tag)
        EditTag3D();

    m_held = Held::Nothing;
    const Qt::MouseButton button = std::exchange(m_button, Qt::NoButton);
    if (onNothing && m_tool == Tool3D::Tag) {
        // A left click on an empty spot places the lowest free number. The right button or Shift
        // repeats the last one.
        const bool repeat = button != Qt::LeftButton || modifiers.testFlag(Qt::ShiftModifier);
        SetAnnotationText(View3D.Tags3D, repeat ? TagNumber::SameAsLast : TagNumber::LowestFree, m_size, m_pressed);
    }
    return onNothing && m_tool == Tool3D::Rotate && button == Qt::RightButton ? Request::ShowSettings : Request::None;
}

ShapeItem Editor3D::DraggedLine() const
{
    ShapeItem line{.LineStyle = PrintLayout.AnnotationLineStyle,
                   .Kind = m_tool == Tool3D::Arrow ? ShapeKind::Arrow : ShapeKind::Line,
                   .Color = m_color};
    QLineF ends(Fractions(m_pressed), Fractions(m_place));
    // A held line keeps its own style, kind and colour and is shifted by the travel. A new one
    // runs from the press to the present place with the tool's settings.
    if (m_held == Held::Line) {
        line = View3D.Shapes3D[m_item];
        ends = QLineF(line.X1, line.Y1, line.X2, line.Y2).translated(Fractions(m_place - m_pressed));
    }
    line.X1 = float(ends.x1());
    line.Y1 = float(ends.y1());
    line.X2 = float(ends.x2());
    line.Y2 = float(ends.y2());
    return line;
}

// The reach is tested for each direction by itself: a drag of 100 by 110 twips adds nothing,
// although it is about 149 long.
void Editor3D::AddLine()
{
    const QPointF travel = m_place - m_pressed;
    if (std::abs(travel.x()) > ClickReach || std::abs(travel.y()) > ClickReach)
        View3D.Shapes3D.Add(DraggedLine());
}

void Editor3D::EditShape3D()
{
    if (m_button == Qt::RightButton)
        View3D.Shapes3D.Remove(m_item);
    else
        View3D.Shapes3D[m_item] = DraggedLine();
}

void Editor3D::EditText3D()
{
    if (m_button == Qt::RightButton)
        return View3D.Texts3D.Remove(m_item);
    // Adding the travel, rather than taking the pointer's place, keeps the text under the point
    // where it was gripped.
    const QPointF travel = Fractions(m_place - m_pressed);
    View3D.Texts3D[m_item].X += float(travel.x());
    View3D.Texts3D[m_item].Y += float(travel.y());
}

void Editor3D::EditTag3D()
{
    if (m_button == Qt::RightButton)
        return View3D.Tags3D.Remove(m_item);
    // A tag's centre jumps to the pointer, so without this test a plain click beside the centre
    // would shift the tag.
    if (m_place == m_pressed)
        return;
    const QPointF centre = Fractions(m_place);
    View3D.Tags3D[m_item].X = float(centre.x());
    View3D.Tags3D[m_item].Y = float(centre.y());
}

// Places the text where the last press was, so it belongs after a Press that returned TypeText.
// Vertical text starts one font size lower, 200 twips for 10 points.
void Editor3D::AddText(const QString& text)
{
    const double drop = PrintLayout.VerticalText ? TwipsPerPoint * PrintLayout.PrintFontSize[PrintFont::Text] : 0;
    MeasureText(View3D.Texts3D.Add(SetAnnotation(text.trimmed(), m_color, m_size, m_pressed + QPointF(0, drop))));
}

// Uses DraggedLine, as Release does, so the outline of a line shows exactly what will be stored.
void Editor3D::DrawGhost(Surface& surface, const QColor& color) const
{
    const QRectF page(QPointF(), m_size);
    const Pen pen{color};
    if (m_held == Held::View) {
        for (const QLineF& edge : Geometry3D(View3D, m_size.expandedTo(SmallestPage3D)).BoxOutline())
            surface.PlotLine(edge.p1(), edge.p2(), pen);
    } else if (m_held == Held::Line || m_held == Held::NewLine) {
        ShapeItem line = DraggedLine();
        line.Color = ToColorRef(color);
        DrawPageShape(surface, PlotInk::Screen(), line, page);
    } else if (m_held == Held::Text) {
        const TextLabel& text = View3D.Texts3D[m_item];
        surface.FrameRect(ExtentOf(text).translated(PagePoint(page, text.X, text.Y) + m_place - m_pressed), pen);
    } else if (m_held == Held::Tag) {
        surface.PlotCircle(m_place, View3D.Tags3D[m_item].Radius, pen, Fill::None());
    }
}

void ClearAnnotations3D()
{
    // Without any annotations there is nothing to confirm, so no question is asked.
    if (View3D.Tags3D.Empty() && View3D.Shapes3D.Empty() && View3D.Texts3D.Empty())
        return;
    if (AskProceed(Str::ClearTip)) {
        View3D.Tags3D.Clear();
        View3D.Shapes3D.Clear();
        View3D.Texts3D.Clear();
    }
}

} // namespace kelo
