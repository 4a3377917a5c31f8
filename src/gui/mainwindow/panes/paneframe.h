#pragma once

#include "engine/services/view/step.h"
#include "gui/mainwindow/panes/toolpane.h"

namespace kelo {

/// A pane of the main window with the margins around it, which hold its rulers and captions. The margins of all
/// frames are equally wide, so that their plots line up. It takes dropped files and cards.
class PaneFrame : public PlotPane {
public:
    /// The plot without its margins.
    ToolPane& PlotArea() const { return m_plot; }

protected:
    PaneFrame(const QString& name, ToolPane& plot);

    /// Sets the margins as the layout settings have them.
    void Arrange();
    /// The plot's place in twips of the frame.
    QRectF PlotBox() const;
    /// The strip at the left edge that holds a turned caption.
    QRectF CaptionStrip() const;

    /// In pixels.
    virtual int BottomMargin() const { return 0; }
    virtual void DrawMargins(Surface& surface) = 0;
    virtual void MarginDoubleClick(QPoint place, StepWay way) = 0;
    virtual bool OverlaysDroppedFiles(Qt::KeyboardModifiers keys) const = 0;

    void DrawPicture(Surface& surface) final;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ToolPane& m_plot;
    Subscription m_layoutChanges;
};

} // namespace kelo
