#pragma once

// Choosing colours.

#include "engine/model/colorref.h"
#include "gui/kit/controls/buttons.h"

#include <optional>

namespace kelo {

/// The desktop's colour dialog. No result when the user cancels.
std::optional<ColorRef> ChooseColor(ColorRef start, QWidget* parent);

/// A button that shows a colour, beside its caption if it has one, and opens the colour dialog.
class ColorButton : public ButtonOf<ColorButton, QToolButton> {
public:
    ColorButton(const QString& name, Bound<ColorRef> color, const QString& caption);

protected:
    void ShowValue() override;

private:
    Bound<ColorRef> m_color;
    QColor m_shown;
};

ColorButton& ColorChoice(const QString& name, Bound<ColorRef> color, const QString& caption = {});

} // namespace kelo
