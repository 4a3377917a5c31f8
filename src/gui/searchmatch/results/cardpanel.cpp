/*
 * Shows the card of the selected hit as a small panel with a text face, a comments box and two
 * buttons. ShowValue is the one place where the hit reaches the panel: it formats the card into
 * m_card, from which both text parts are filled. The session's flag, held by reference, decides
 * with the selection whether the panel is visible.
 */
#include "gui/searchmatch/results/cardpanel.h"

#include "engine/core/commonstrings.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/card/formattedcard.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/surface/twips.h"
#include "gui/mainwindow/bars/barcontrols.h"
#include "gui/refdb/card/cardpanes.h"
#include "gui/searchmatch/results/strings.h"

namespace kelo {
namespace {

constexpr double NarrowWidth = 4950;
constexpr double WideWidth = 6900;
constexpr int CommentLines = 3;

class HitCardPanel : public ControlOf<HitCardPanel, QWidget> {
public:
    explicit HitCardPanel(bool& shown) : ControlOf("PicCard"), m_shown(shown)
    {
        const Column buttons{
            BarButton(
                "NotCard", "close", QString(Str::Close).remove('&'), [&shown] { shown = false; }, IconSide::Tiny),
            BarButton(
                "SizeOK", "hit-card-size", Str::CardPanelSizeTip,
                [] { SMState.CardPaneSmall = !SMState.CardPaneSmall; }, IconSide::Tiny),
            Stretch{},
        };
        m_comments.ReadOnly().setFixedHeight((CommentLines + 1) * fontMetrics().height());
        LayOut(*this, Tight(Row{Grow(Tight(Column{m_face, m_comments})), Tight(buttons)}), 2);
        setAutoFillBackground(true);
        // Without this, clicks on the panel would go on to the pane it lies in.
        setAttribute(Qt::WA_NoMousePropagation);
        setCursor(Qt::ArrowCursor);
    }

private:
    void ShowValue() override
    {
        const CardEntry* hit = m_shown ? SelectedHit() : nullptr;
        setVisible(hit != nullptr);
        setFixedWidth(qRound(ToPixels(SMState.CardPaneSmall ? NarrowWidth : WideWidth)));
        // The width is set before this return, so a change of size holds for an unchanged hit too.
        if (!hit || (hit->Id == m_card.Card.Id && hit->Db == m_card.Card.Db))
            return;
        // A card that cannot be formatted still leaves its entry in m_card, so the next refresh
        // finds it unchanged and does not try again.
        m_card = FormatCard(*hit, PlotState.AnodeIndex).value_or(FormattedCard{.Card = *hit});
        m_face.Invalidate();
        m_comments.Refresh();
    }

    bool& m_shown;
    // Declared before the two text parts, which are built on it.
    FormattedCard m_card;
    CardTextPane& m_face = *new CardTextPane("CardFace", m_card);
    MemoField& m_comments = Memo("txtCard", {[this] { return m_card.Text.Comments.trimmed(); }, {}});
};

} // namespace

Item CardPanel(MatchSession& session)
{
    return new HitCardPanel(session.CardPanelShown);
}

} // namespace kelo
