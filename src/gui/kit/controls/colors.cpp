/*
 * Asks for a colour with Qt's dialog and shows a bound colour as the icon of a button. A click
 * passes the bound colour to the dialog and stores the answer; the icon is not touched there but
 * follows at a refresh, when ShowValue reads the binding again.
 */
#include "gui/kit/controls/colors.h"

#include "gui/kit/icons.h"

#include <QColorDialog>

namespace kelo {

std::optional<ColorRef> ChooseColor(ColorRef start, QWidget* parent)
{
    const QColor chosen = QColorDialog::getColor(ToQColor(start), parent);
    // QColorDialog reports a cancel as an invalid colour.
    return chosen.isValid() ? std::optional(ToColorRef(chosen)) : std::nullopt;
}

ColorButton::ColorButton(const QString& name, Bound<ColorRef> color, const QString& caption)
    : ButtonOf(name,
               [this] {
                   // Reads m_color through `this` at the click, so it does no harm that the base
                   // class gets this lambda before m_color is constructed.
                   if (const auto chosen = ChooseColor(m_color.Get(), this))
                       m_color.Set(*chosen);
               }),
      m_color(std::move(color))
{
    setText(caption.isEmpty() ? caption : ' ' + caption);
    setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    setAutoRaise(!caption.isEmpty());
}

void ColorButton::ShowValue()
{
    // Refreshes are frequent, so the icon is built only for a new colour. m_shown starts out
    // invalid, which differs from any valid colour and so gives the first icon.
    if (const QColor color = ToQColor(m_color.Get()); color != m_shown)
        setIcon(SwatchIcon(m_shown = color));
}

ColorButton& ColorChoice(const QString& name, Bound<ColorRef> color, const QString& caption)
{
    return *new ColorButton(name, std::move(color), caption);
}

} // namespace kelo
