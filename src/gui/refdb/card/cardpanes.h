#pragma once

// The two drawn parts of a card. `card` must outlive them; call Invalidate() when it has changed.

#include "engine/refdb/card/formattedcard.h"
#include "gui/kit/plotpane.h"

namespace kelo {

/// The texts of the card, as high as they are.
class CardTextPane : public PlotPane {
public:
    CardTextPane(const QString& name, const FormattedCard& card);

    QSize sizeHint() const override;

protected:
    void DrawPicture(Surface& surface) override;

private:
    const FormattedCard& m_card;
};

/// Its lines as sticks.
class CardStickPane : public PlotPane {
public:
    CardStickPane(const QString& name, const FormattedCard& card, std::function<void()> onDoubleClick);

    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { m_onDoubleClick(); }

private:
    std::function<void()> m_onDoubleClick;
};

} // namespace kelo
