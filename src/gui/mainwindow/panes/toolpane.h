#pragma once

#include "engine/graphics/plot/plotmap.h"
#include "gui/kit/plotpane.h"
#include "gui/mainwindow/tools/mousetool.h"

#include <memory>

namespace kelo {

/// All that a plot of the pattern can show.
constexpr Changes PlotChanges = Changed::Scans | Changed::View | Changed::Background | Changed::Peaks | Changed::Areas |
                                Changed::Fits | Changed::Overlays | Changed::Hits | Changed::Card |
                                Changed::Wavelength | Changed::Calibration | Changed::Cell | Changed::Settings;

/// A plot of the pattern that hands the mouse and the keys to a tool, and draws the tool's marks over its picture.
/// It ignores both while no pattern is loaded.
class ToolPane : public PlotPane {
public:
    /// Runs at a right click, and at the menu key. It is given the mouse's place in twips and on the screen.
    std::function<void(QPoint, QPoint)> OnMenu;

    void SetTool(std::shared_ptr<MouseTool> tool);
    const MouseTool& Tool() const { return *m_tool; }

    /// Between the data and twips of this pane.
    virtual PlotMap Map() const = 0;
    /// All that lies over the picture.
    virtual void DrawPaneMarks(const Plot& plot) const { m_tool->Draw(plot); }

protected:
    /// `boxSize` is the size from which the view services take their scales. Several windows may have such a pane,
    /// so it is set to this one's whenever this one is drawn or used.
    ToolPane(const QString& name, Changes follows, Draw draw, QSize& boxSize, std::shared_ptr<MouseTool> tool);

    QRectF Box() const;
    /// Runs what an event asks for, with the picture up to date, and then repaints the marks.
    void Respond(const std::function<void()>& work);
    bool OfferKeyToTool(const QKeyEvent& event);

    /// Before the tool hears of it.
    virtual void MouseMoved(const PaneMouse&) {}
    /// A key that the tool did not take. Answers whether the pane did.
    virtual bool PaneKey(int key, Qt::KeyboardModifiers keys);
    /// One notch; positive away from the user.
    virtual void Wheel(int amount, Qt::KeyboardModifiers keys) = 0;

    void DrawPicture(Surface& surface) override;
    void DrawMarks(QPainter& painter) final;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ClaimBoxSize();
    void Follow(const QMouseEvent& event);
    void ShowMenu();

    QSize& m_boxSize;
    std::shared_ptr<MouseTool> m_tool; // shared, since what a tool does may replace it
    PaneMouse m_mouse;
    int m_wheelTurn = 0;
};

} // namespace kelo
