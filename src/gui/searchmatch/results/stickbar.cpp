/*
 * Builds a column of colour swatches that recolours the selected hit, with a button for the line
 * width above and scroll arrows below. Arrows and wheel move the first entry shown, from which
 * both painting and clicks count. The column sits in a margin widget that shares the session's
 * hidden flag with it, so a right click can hide the column and bring it back.
 */
#include "gui/searchmatch/results/stickbar.h"

#include "engine/core/status.h"
#include "engine/model/colortables.h"
#include "engine/model/prefs.h"
#include "engine/model/searchmatch.h"
#include "engine/searchmatch/hits/hitediting.h"
#include "gui/mainwindow/bars/barcontrols.h"
#include "gui/searchmatch/results/strings.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelo {
namespace {

class HitSwatches : public ControlOf<HitSwatches, QWidget> {
public:
    // The ignored vertical policy lets the layout set the height without regard to a size hint.
    HitSwatches() : ControlOf("StickColors") { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored); }

    /// Beeps at the ends.
    void Scroll(int step)
    {
        // Tests the present position and so relies on steps of one. If 10 whole swatches fit and
        // the palette had 40, scrolling on would stop at entry 30.
        if (step < 0 ? m_first == 0 : m_first + height() / SwatchHeight >= CountOf(ColorPalette))
            return Beep();
        m_first += step;
        update();
    }

private:
    static constexpr int SwatchHeight = 11;

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Runs to the end of the palette; Qt clips the swatches that fall below the widget.
        for (int entry = m_first; entry < CountOf(ColorPalette); ++entry)
            painter.fillRect(3, (entry - m_first) * SwatchHeight, width() - 6, SwatchHeight - 1,
                             ToQColor(ColorPalette[entry]));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // With m_first at 4, a click at y = 25 gives 4 + 25 / 11 = 6.
        const int entry = m_first + event->pos().y() / SwatchHeight;
        // A press that isn't accepted goes on to the parent, which is how a right click here
        // reaches StickBarMargin.
        event->setAccepted(event->button() == Qt::LeftButton);
        if (event->isAccepted() && entry < CountOf(ColorPalette) && SMHits.Has(SMHitIndex))
            Edit([entry] { SetHitColor(SMHitIndex, ColorPalette[entry]); });
    }

    void wheelEvent(QWheelEvent* event) override { Scroll(event->angleDelta().y() < 0 ? -1 : 1); }

    int m_first = 0;
};

/// Stays when the bar is hidden, to take the right click that brings it back.
class StickBarMargin : public ControlOf<StickBarMargin, QWidget> {
public:
    StickBarMargin(QWidget& bar, bool& hidden) : ControlOf("StickBarMargin"), m_hidden(hidden)
    {
        LayOut(*this, bar);
        setContextMenuPolicy(Qt::PreventContextMenu);
    }

private:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton)
            Edit([this] { m_hidden = !m_hidden; });
    }

    // Refers to the session's own flag, so the session has to outlive this widget.
    bool& m_hidden;
};

void StepStickWidth()
{
    // Runs through 0, 1 and 2 and back to 0.
    Prefs.StickWidth = (Prefs.StickWidth + 1) % 3;
    Notify(Changed::Appearance);
}

} // namespace

QWidget& HitStickBar(MatchSession& session)
{
    auto* swatches = new HitSwatches;
    auto& width = BarButton("StickWidth", "hit-line-width", Str::StickBarTip, StepStickWidth, IconSide::Small)
                      .OnRightClick([&session] { session.StickBarHidden = true; });
    auto& cSpin = SpinArrows("cSpin", [swatches](int direction) { swatches->Scroll(-direction); });
    auto& bar = Panel("StickBar", Tight(Column{width, Grow(swatches->Tip(Str::StickBarTip)), Row{cSpin}}))
                    .VisibleIf([&session] { return !session.StickBarHidden && !SMHits.Empty(); });
    return *new StickBarMargin(bar, session.StickBarHidden);
}

} // namespace kelo
