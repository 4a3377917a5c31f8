/*
 * Paints a card's texts and its stick pattern in two panes that read the caller's card whenever
 * they draw. The text pane takes its size and its painting from the same face, so the height it
 * asks for belongs to the text it draws.
 */
#include "gui/refdb/card/cardpanes.h"

#include "engine/model/refdatabases.h"
#include "engine/reports/card/cardface.h"
#include "engine/surface/twips.h"
#include "engine/surface/typeface.h"
#include "gui/kit/controls.h"
#include "gui/refdb/card/strings.h"
#include "platform/convert.h"

namespace kelo {
namespace {

Font FaceOf(const QWidget& widget)
{
    // font().pixelSize() would be -1 for a font set in points, so the resolved size is taken. At
    // 96 dpi, 16 pixels are 240 twips or 12 points.
    return {ToTwips(widget.fontInfo().pixelSize()) / TwipsPerPoint, widget.font().family()};
}

} // namespace

CardTextPane::CardTextPane(const QString& name, const FormattedCard& card)
    : PlotPane(name, Changed::Appearance), m_card(card)
{
    // The fixed policy holds the layout to the height from sizeHint().
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize CardTextPane::sizeHint() const
{
    constexpr int Characters = 72;
    const Font face = FaceOf(*this);
    return {ToInt(ToPixels(Characters * PlotTextWidth("0", face))), ToInt(ToPixels(PaintedCardHeight(face)))};
}

void CardTextPane::DrawPicture(Surface& surface)
{
    surface.FillRect(surface.Bounds(), palette().color(QPalette::Base));
    PaintCard(surface, m_card, {FaceOf(*this), palette().color(QPalette::Text)});
}

CardStickPane::CardStickPane(const QString& name, const FormattedCard& card, std::function<void()> onDoubleClick)
    : PlotPane(name, Changed::Appearance | Changed::Scans | Changed::Settings,
               [&card](Surface& surface) { PaintCardSticks(surface, card); }),
      m_onDoubleClick(std::move(onDoubleClick))
{
    auto& cSqrt = Check("cSqrt", Str::RootOfI, RefDbOptions.CardSqrtScale).OnChange([this] { Invalidate(); });
    LayOut(*this, Column{Row{Stretch{}, cSqrt}, Stretch{}}, 4);
}

} // namespace kelo
