/*
 * Shows the 3D picture and turns mouse input into calls on the editor, whose answers open the text
 * box or the settings window. Refresh compares View3D with the copy last shown and asks for a new
 * picture only if they differ, while the ghost of a drag is painted separately on top. A text
 * being typed is dropped when another tool is chosen or the mouse is pressed.
 */
#include "gui/overlays/view3d/stackpane.h"

#include "engine/core/errorhandler.h"
#include "engine/core/windows.h"
#include "engine/overlays/view3d/drawing3d.h"
#include "engine/overlays/view3d/geometry3d.h"
#include "engine/surface/paintersurface.h"
#include "engine/surface/twips.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace kelo {

StackPane::StackPane() : PlotPane("wZoom", Changed::Scans | Changed::PrintSetup), m_editBox(new QLineEdit(this))
{
    setMinimumSize(ToPixels(SmallestPage3D).toSize());
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);

    m_editBox->setObjectName("EditBox");
    m_editBox->setMaxLength(TextLabel::MaxLength);
    m_editBox->hide();
    connect(m_editBox, &QLineEdit::returnPressed, this, &StackPane::FinishTyping);
}

QSizeF StackPane::SizeInTwips() const
{
    return ToTwips(QSizeF(size()));
}

void StackPane::ChooseTool(Tool3D tool)
{
    CancelTyping();
    m_editor.ChooseTool(tool);
}

void StackPane::Refresh()
{
    // During a drag the picture is left alone and only the ghost from DrawMarks moves. The
    // comparison below catches up at the first Refresh after it.
    if (m_editor.Dragging())
        return setCursor(Qt::SizeAllCursor);
    setCursor(m_editor.Tool() == Tool3D::Rotate ? Qt::ArrowCursor : Qt::CrossCursor);

    // Repairing comes before the comparison, so that the repaired colours are what is compared and
    // kept in m_shown.
    if (View3D.FadeBack3D)
        RepairFadeColors();
    if (m_shown != View3D) {
        m_shown = View3D;
        m_repaintOK = true;
        Invalidate();
    }
}

void StackPane::DrawPicture(Surface& surface)
{
    // The flag is cleared before drawing, so a repaint that arrives during Show3DPlot does not
    // enter it again.
    if (std::exchange(m_repaintOK, false))
        m_repaintOK = Guarded("v3d", [&surface] { Show3DPlot(surface); });
}

void StackPane::DrawMarks(QPainter& painter)
{
    PainterSurface surface(painter);
    painter.setCompositionMode(QPainter::CompositionMode_Difference); // white then shows on any ground
    m_editor.DrawGhost(surface, Qt::white);
}

void StackPane::resizeEvent(QResizeEvent*)
{
    m_editor.Resize(SizeInTwips());
}

void StackPane::mousePressEvent(QMouseEvent* event)
{
    CancelTyping();
    Edit([&] {
        const auto request = m_editor.Press(ToTwips(event->position()), event->button(), event->modifiers());
        if (request == Editor3D::Request::TypeText)
            BeginTyping(event->pos());
    });
    update();
}

void StackPane::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_editor.Dragging())
        return;
    m_editor.Move(ToTwips(event->position()), event->modifiers());
    update();
}

void StackPane::mouseReleaseEvent(QMouseEvent* event)
{
    Edit([&] {
        if (m_editor.Release(ToTwips(event->position()), event->modifiers()) == Editor3D::Request::ShowSettings)
            ShowWindow(WindowId::xBox3D);
    });
    update();
}

void StackPane::BeginTyping(QPoint place)
{
    m_editBox->move(place);
    m_editBox->show();
    m_editBox->setFocus();
    // The box still holds the text typed last; with all of it selected, the first key replaces it.
    m_editBox->selectAll();
}

void StackPane::FinishTyping()
{
    // Return on an empty or blank text leaves the box open.
    if (m_editBox->text().trimmed().isEmpty())
        return;
    CancelTyping();
    Edit([this] { m_editor.AddText(m_editBox->text()); });
}

bool StackPane::CancelTyping()
{
    const bool typing = m_editBox->isVisible();
    // The focus goes back to the plot, where xPlot's arrow keys work.
    setFocus();
    m_editBox->hide();
    return typing;
}

} // namespace kelo
