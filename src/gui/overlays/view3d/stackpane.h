#pragma once

#include "engine/overlays/view3d/editor3d.h"
#include "gui/kit/controls/control.h"
#include "gui/kit/plotpane.h"

class QLineEdit;

namespace kelo {

/// The picture of the 3D view. Like any control it follows its data: it is drawn again whenever View3D has changed.
class StackPane : public PlotPane, public Control {
public:
    StackPane();

    Editor3D& Editor() { return m_editor; }
    QSizeF SizeInTwips() const;
    void ChooseTool(Tool3D tool);
    /// Drops a text that is being typed. Answers whether there was one.
    bool CancelTyping();

    void Refresh() override;
    const QWidget* OwnWindow() const override { return window(); }

protected:
    void DrawPicture(Surface& surface) override;
    void DrawMarks(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void BeginTyping(QPoint place);
    void FinishTyping();

    Editor3D m_editor;
    View3DRec m_shown;
    QLineEdit* m_editBox;
    bool m_repaintOK = true; // a fault is reported once, and not with every repaint
};

} // namespace kelo
