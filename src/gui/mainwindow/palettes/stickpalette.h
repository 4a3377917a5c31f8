#pragma once

#include <QWidget>

namespace kelo {

/// The row of buttons for the selected reference overlay.
class StickPalette : public QWidget {
public:
    StickPalette();
};

/// Lets the user choose the colour of a reference overlay.
void AskStickColor(int overlay, QWidget& parent);

} // namespace kelo
