#pragma once

#include "gui/mainwindow/splitbar.h"

namespace kelo {

/// The bar `FileBox` beside the panes: the patterns of a folder, the thumbnail of the selected one, and the files of
/// the folder that results go to.
class FileSideBar : public ControlOf<FileSideBar, QWidget> {
public:
    FileSideBar();

    /// The splitter that stands between it and the panes.
    SplitBar& MakeEdge();

protected:
    void ShowValue() override;
    void resizeEvent(QResizeEvent*) override { Arrange(); }

private:
    void Arrange();
    int PatternListHeight() const;

    QWidget* m_patterns;
    QWidget* m_splitter;
    QWidget* m_thumbnail;
    QWidget* m_others;
};

} // namespace kelo
