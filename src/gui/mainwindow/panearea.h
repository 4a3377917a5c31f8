#pragma once

#include "engine/model/mainlayout.h"
#include "gui/mainwindow/splitbar.h"

namespace kelo {

class MainToolbar;
class OverlayBar;
class PaneFrame;
class SideListBox;
class ToolBox;
class ZoomPane;

/// How the bar between the two panes, and the overlay bar in its place, size the overview pane of `window`.
Splitting FullPaneSplitting(const QWidget& window);

/// The two panes with all that stands beside and over them. Their places are shares of the window, and some lie over
/// others, so it places them itself.
class PaneArea : public ControlOf<PaneArea, QWidget> {
public:
    /// The editing toolbar can dock in either bar.
    PaneArea(MainToolbar& toolbar, OverlayBar& overlayBar);

    void FocusZoomPane();

protected:
    void ShowValue() override { Arrange(); }
    void resizeEvent(QResizeEvent*) override { Arrange(); }
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Arrange();
    void PlacePanes();
    void PlaceFullRow(const QRect& row);
    void PlaceMargins();
    void PlaceToolBox();
    void PlaceLabelBox();
    Splitting SideListSplitting();
    bool ToolBoxRowShown() const;

    /// Without its rulers and captions.
    QRect PlotOf(const PaneFrame& pane) const;
    /// The place of the editing toolbar; empty unless it lies over a plot.
    QRect FloatingToolBox() const;

    MainToolbar& m_toolbar;
    OverlayBar& m_overlayBar;
    PaneFrame* m_full;
    ZoomPane* m_zoom;
    SideListBox* m_sideList;
    SplitBar* m_paneSplitter;
    SplitBar* m_listSplitter;
    QWidget* m_fullAxisButton;
    QWidget* m_zoomAxisButton;
    QWidget* m_curveScale;
    QWidget* m_viewPalette;
    QWidget* m_overlayPalette;
    QWidget* m_labelBox;
    ToolBox* m_toolBox;
    SideList m_fittedList = SideList::None; ///< The one for whose columns the row was last divided.
    int m_fittedWidth = 0;                  ///< What its columns needed then.
};

} // namespace kelo
