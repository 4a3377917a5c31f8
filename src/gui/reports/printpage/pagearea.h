#pragma once

#include "engine/core/changes.h"

#include <QScrollArea>

namespace kelo {

/// Holds the page view, as large as fits or in the paper's own size.
class PageArea : public QScrollArea {
public:
    explicit PageArea(QWidget& view);

    bool FullSize() const { return m_fullSize; }
    void ToggleFullSize();
    void ShowCorner(Qt::Corner corner);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitView();

    bool m_fullSize = false;
    Subscription m_paperChanges{Changed::PrintSetup, [this] { FitView(); }};
};

} // namespace kelo
