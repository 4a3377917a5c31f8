#pragma once

#include "gui/kit/controls/buttons.h"

#include <QImage>

namespace kelo {

/// The thumbnail of a pattern file. A click shows the pattern enlarged; a right click makes the thumbnail anew.
class ThumbnailBox : public ButtonOf<ThumbnailBox, QToolButton> {
public:
    /// `path` tells which file it is to show; empty for none.
    explicit ThumbnailBox(std::function<QString()> path);

    int heightForWidth(int width) const override;

protected:
    void ShowValue() override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QString()> m_wanted;
    QString m_path;
    QImage m_picture;
    Subscription m_fileChanges{Changed::Files, [this] { m_path.clear(); }};
};

} // namespace kelo
