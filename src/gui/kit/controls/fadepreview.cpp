/*
 * Paints a gradient from settings that belong to the caller and changes them in place.
 * FadeSettings holds references and the text colour is a pointer, so both must outlive the pane.
 * After a change, Notify(Changed::Appearance) tells the rest of the program.
 */
#include "gui/kit/controls/fadepreview.h"

#include "engine/graphics/plot/backgrounds.h"
#include "engine/surface/surface.h"
#include "gui/kit/controls/colors.h"

namespace kelo {

FadePreview::FadePreview(FadeSettings fade, ColorRef* textColor)
    : PlotPane("PicBox", Changed::PrintSetup), m_fade(fade), m_textColor(textColor)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FadePreview::DrawPicture(Surface& surface)
{
    // Comes before the fill, so that the gradient is painted with the colours already kept apart.
    if (m_keepApart)
        KeepFadeVisible(m_fade.From, m_fade.To);
    surface.GradientFillRect(surface.Bounds(), FadeBetween(m_fade.From, m_fade.To, m_fade.Horizontal));
    if (m_textColor)
        surface.PlotTextOut(surface.Bounds().center(), "0.0",
                            {.Color = ToQColor(*m_textColor), .Anchor = Qt::AlignCenter});
}

void FadePreview::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        Swap();
    } else if (m_textColor) {
        *m_textColor = ChooseColor(*m_textColor, this).value_or(*m_textColor);
        // Sent after a cancelled dialog too, where value_or has put the old colour back.
        Notify(Changed::Appearance);
    }
}

void FadePreview::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A right double click is left out, since each of its two releases already swaps in
    // mouseReleaseEvent.
    if (event->button() == Qt::LeftButton)
        Swap();
}

void FadePreview::Swap()
{
    // Exchanges the caller's own colours through the references; the direction of the gradient
    // stays.
    std::swap(m_fade.From, m_fade.To);
    Notify(Changed::Appearance);
}

} // namespace kelo
