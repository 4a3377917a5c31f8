#pragma once

#include "gui/kit/controls/control.h"

#include <QFrame>

namespace kelo {

/// The annotation toolbar `FlipBox`, at the right edge of the zoom pane: what the labels of lines and peaks show.
class LabelBox : public ControlOf<LabelBox, QFrame> {
public:
    LabelBox();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    Subscription m_markerChanges;
};

} // namespace kelo
