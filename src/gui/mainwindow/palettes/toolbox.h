#pragma once

#include <QWidget>

class QBoxLayout;

namespace kelo {

/// The palette of the zoom pane's tools. A right click on one opens its dialog, and a click on the active one repeats
/// its action.
class ToolBox : public QWidget {
public:
    ToolBox();

    void SetVertical(bool vertical);

private:
    QBoxLayout* m_buttons;
};

} // namespace kelo
