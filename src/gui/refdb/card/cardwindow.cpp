// The window that shows one reference card: its texts, its lines, and the records that it was read from.

#include "engine/core/commands/cards.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/commands/panes.h"
#include "engine/core/keystate.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/mainlayout.h"
#include "engine/model/plotstate.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/card/cardspacings.h"
#include "engine/reports/card/cardexport.h"
#include "engine/reports/card/cardlinetable.h"
#include "engine/reports/card/printedcard.h"
#include "engine/reports/page/reportpage.h"
#include "engine/services/view/listentries.h"
#include "gui/kit/controls.h"
#include "gui/kit/windows/window.h"
#include "gui/refdb/card/cardhitlist.h"
#include "gui/refdb/card/cardpanes.h"
#include "gui/refdb/card/strings.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSplitter>

namespace kelo {
namespace {

constexpr int CardWindowPlace = 23;
constexpr int CardHelp = 123;

// The values are also the tab indexes, so they must keep the order in which the constructor lists
// the tabs.
enum Page { TextPage, LinesPage, RecordsPage };
int CardTabIndex = TextPage; ///< The next card window opens on this page.

// The view decides the window's kind, its id and whether it has a stored place. A clone gets no
// id, so CardWindow() does not find it and later cards go elsewhere.
enum class CardView {
    Modeless, ///< It shows each card that is asked for.
    Modal,    ///< For a dialog.
    Clone,    ///< A copy that keeps its card.
};

// The window owns its copy of the card, and the panes and controls read that copy directly. Code
// that changes m_card must therefore refresh what depends on it, mostly through CardChanged().
class xCard : public Window {
public:
    xCard(CardView view, FormattedCard card);

    int Anode() const { return m_card.Anode; }
    void Show(FormattedCard card);
    void FlipHitList(bool show);

protected:
    void Unloaded() override;

private:
    Item TextPageItems();
    Item CornerItems();
    Item ButtonBar(QWidget& body);

    QString Caption() const;
    float PatternAngleOf(int row) const;
    int ScrollRoom() const { return 2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
    // The wish and the lines are tested apart, so a card without lines shows its notes, and the
    // sticks come back with the next card that has lines.
    bool SticksShown() const { return m_sticksWanted && !m_card.Lines.empty(); }
    void CardChanged();
    void TurnTo(int page);
    void SortByColumn(int column);
    void FitWidth();
    void ToggleHitList();
    void CopyOrClone();
    void PrintCardJob(bool showDialog) const;

    const CardView m_view;
    // Declared ahead of the panes, because members are initialised in this order and the panes are
    // handed a reference to it.
    FormattedCard m_card;
    int m_page = CardTabIndex;
    bool m_sticksWanted = false;
    bool m_hitsShown = false;

    CardTextPane& m_textPane = *new CardTextPane("PicBox", m_card);
    // A double click on the sticks withdraws the wish for them; the refresh then brings the notes
    // back in their place.
    CardStickPane& m_stickPane = *new CardStickPane("PicCard", m_card, [this] {
        m_sticksWanted = false;
        RefreshControls(this);
    });
    TableView& m_lines = ListView("pList", {.Fill = [this] { return CardLineTable(m_card); },
                                            .Follows = Changed::Settings | Changed::Wavelength | Changed::Appearance,
                                            .OnSelect = [this](int row) { Command::IdenLine(PatternAngleOf(row)); },
                                            .OnHeaderClick = [this](int column) { SortByColumn(column); }});
    MemoField& m_records = Memo("txtCard", {[this] { return m_card.Records.join('\n'); }, {}}).ReadOnly().FixedPitch();
    TableView& m_hits = CardHitList();
    LabelField& m_quality = Label("QMark", [this] { return m_card.Quality.Mark; });
    TabBox* m_tabs = nullptr;
};

xCard::xCard(CardView view, FormattedCard card)
    : Window(
          view == CardView::Modal ? Kind::Modal : Kind::Tool,
          view == CardView::Clone ? WindowId::None : WindowId::xCard, [this] { return Caption(); },
          view == CardView::Clone ? NoPlace : CardWindowPlace),
      m_view(view), m_card(std::move(card))
{
    m_tabs =
        &Tabs("Tabs", {{Str::ReferenceTab, TextPageItems()}, {Str::LinesTab, m_lines}, {Str::RecordsTab, m_records}})
             .Remember({[this] { return m_page; }, [this](int page) { TurnTo(page); }});
    m_tabs->setCornerWidget(&Panel("Marks", CornerItems()));
    m_hits.VisibleIf([this] { return m_hitsShown; });

    PanelBox& body = Panel("Body", Split(Qt::Horizontal, *m_tabs, m_hits));
    SetLayout(Column{ButtonBar(body), Grow(body)});
    Sizable(620, 440);
    SetHelpTopic(CardHelp);
    Key("Ctrl+G", ToggleResultOption);
    // A hidden list stays hidden when the hits change; a shown one closes once there are none.
    On(Changed::Hits, [this] { FlipHitList(m_hitsShown && !PhaseIdList.Empty()); });
    // This comes last because it works on m_tabs, which is null until the tabs are built above.
    CardChanged();
}

// The notes and the sticks share the room below the texts. Their conditions are opposites, so
// exactly one of them is visible.
Item xCard::TextPageItems()
{
    MemoField& notes = Memo("Notes", {[this] { return m_card.Text.Comments.trimmed(); }, {}}).ReadOnly();
    // With the size hint ignored, long comments cannot force the window to grow; the minimum
    // height below still keeps room for about five lines.
    notes.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    PanelBox& below = Panel("Below", Column{notes.VisibleIf([this] { return !SticksShown(); }),
                                            Panel("Sticks", m_stickPane).VisibleIf([this] { return SticksShown(); })});
    below.setMinimumHeight(5 * fontMetrics().height());
    return Tight(Column{m_textPane, Grow(below)});
}

Item xCard::CornerItems()
{
    const auto calculate = [this] {
        if (CalcCardSpacings(m_card))
            m_lines.FillpList();
    };
    m_quality.setAlignment(Qt::AlignCenter);
    m_quality.setFixedSize(QSize(1, 1) * (fontMetrics().height() + 4));
    return Row{IconButton("CalcOK", "card-calculate", calculate)
                   .OnRightClick([this] { ReplaceOverlayDSpacings(m_card); })
                   .Tip(Str::CalcSpacingsTip)
                   .VisibleIf([this] { return m_page == LinesPage && OffersCalculation(m_card); }),
               IconButton("FlipWW", "fit-width", [this] { FitWidth(); }).Tip(Str::FitWidthTip).VisibleIf([this] {
                   return !m_hitsShown;
               }),
               IconToggle("CardImage", "card-sticks", m_sticksWanted).Tip(Str::StickPictureTip).EnabledIf([this] {
                   return !m_card.Lines.empty();
               }),
               m_quality.Tip([this] { return m_card.Quality.Tip; })};
}

Item xCard::ButtonBar(QWidget& body)
{
    const auto chooseAnode = [this](int anode) {
        CalcLineAngles(m_card, anode);
        CardChanged();
    };
    // The number field works with doubles while the option is a whole number, hence the conversion
    // on writing.
    const Bound<double> fontSize(CardFontSize, [](double points) { RefDbOptions.CardFontSize = ToInt(points); });
    return Row{
        CloseButton(),
        Button("PrntOK", Str::Print, [this] { PrintCardJob(false); })
            .OnRightClick([this] { PrintCardJob(true); })
            .Tip(Str::PrintCardTip),
        Number("FontOK", fontSize).Range(SmallestCardFont, LargestCardFont).Spin(1).Width(2).Tip(Str::CardFontTip),
        Button("SaveOK", Str::Save, [this] { SaveCardAs(m_card); }).Tip(Str::SaveCardTip),
        Button("CopyOK", Str::Copy, [this] { CopyOrClone(); })
            .Tip(m_view == CardView::Modeless ? Str::CopyOrCloneTip : Str::CopyToClipboard),
        Choice("AnodeList", AnodeSymbols(), {[this] { return Anode(); }, chooseAnode}).Tip(Str::CardAnodeTip),
        Stretch{},
        HelpButton(),
        RollUpButton(body).OnRightClick([this] { ToggleHitList(); }).Tip(Str::RollOrHitsTip),
    };
}

QString xCard::Caption() const
{
    return CardHeaderLine(m_card) + (m_view == CardView::Clone ? SpInBrackets(Str::Cloned) : QString());
}

/// The line's angle with the program's anode, which need not be the window's.
float xCard::PatternAngleOf(int row) const
{
    // Bragg's law: the sine of theta is half the wavelength divided by the spacing. A half
    // wavelength of 0.77 and a spacing of 1.54 give 0.5, so theta is 30 and the result 60 degrees.
    // Rows count from 1, the lines from 0.
    return SinToTwoTheta(HalfLambda() / m_card.Lines.at(row - 1).D);
}

void xCard::Show(FormattedCard card)
{
    // Assigning into the same object keeps the references held by the panes valid.
    m_card = std::move(card);
    CardChanged();
    m_lines.SelectRow(1);
    if (isMinimized())
        showNormal();
}

void xCard::CardChanged()
{
    // The records tab is about to be hidden, so a window standing on it falls back to the texts.
    if (m_page == RecordsPage && m_card.Records.isEmpty())
        m_page = TextPage;
    // Hiding the current tab makes Qt choose another and signal it, which would reach TurnTo() and
    // overwrite m_page. The blocker lasts until the end of the function, so it covers the refresh
    // too.
    const QSignalBlocker quiet(m_tabs);
    m_tabs->setTabVisible(RecordsPage, !m_card.Records.isEmpty());
    m_tabs->setTabText(LinesPage,
                       m_card.Lines.empty() ? Str::NoLinesTab : Str::LinesTab + Paren(NumText(m_card.LineCount())));
    // One arg() call fills both places marked %1, so the text and the border share the colour.
    m_quality.setStyleSheet(
        QString("background: #303030; border-radius: 3px; font-weight: bold; color: %1; border: 1px solid %1")
            .arg(ToQColor(m_card.Quality.Color).lighter().name()));
    m_textPane.Invalidate();
    m_stickPane.Invalidate();
    m_lines.FillpList();
    RefreshControls(this);
}

void xCard::TurnTo(int page)
{
    m_page = page;
    // The records page is not remembered for the next window, since that card may have no records.
    if (page != RecordsPage)
        CardTabIndex = page;
}

void xCard::SortByColumn(int column)
{
    // A column without an order gives an empty value and no beep. The lines are sorted inside
    // m_card itself, so after the refill PatternAngleOf() still finds the line that its row shows.
    const std::optional<LineOrder> order = OrderOfColumn(column);
    if (order && !SortCardLines(m_card, *order))
        Beep();
    m_lines.FillpList();
}

/// A second click goes back to the width of the text page.
void xCard::FitWidth()
{
    // Everything outside the page counts as frame, plus some slack. With a window of 640, a page
    // of 600 and a ScrollRoom() of 30, the frame is 40 + 60 = 100, and content of 400 asks for a
    // width of 500.
    const int frame = width() - m_tabs->currentWidget()->width() + 2 * ScrollRoom();
    // The window cannot shrink below its minimum, so a smaller target would never equal width()
    // and the second click would not be recognised.
    const auto around = [&](int content) { return std::max(content + frame, minimumSizeHint().width()); };
    const int textWidth = around(m_textPane.sizeHint().width());
    // On the records page the first record alone sets the width; value(0) gives an empty string if
    // there is none.
    const int pageWidth = m_page == LinesPage ? around(m_lines.WidthOfColumns())
                          : m_page == RecordsPage
                              ? around(m_records.fontMetrics().horizontalAdvance(m_card.Records.value(0)))
                              : textWidth;
    resize(width() == pageWidth ? textWidth : pageWidth, height());
    // A window that now reaches past the right edge of the screen moves left by the excess.
    if (const int beyond = frameGeometry().right() - screen()->availableGeometry().right(); beyond > 0)
        move(x() - beyond, y());
}

void xCard::FlipHitList(bool show)
{
    // Repeating the current state must stop here, or the window would grow or shrink once more.
    if (show == m_hitsShown)
        return;
    // A minimised or maximised window has to return to its normal state before it can take the new
    // size.
    showNormal();
    m_hitsShown = show;
    if (show)
        RestoreColWidths(m_hits);
    else
        SaveColWidths(m_hits);

    // Both widths are taken before Refresh() shows or hides the list and the layout shifts. With a
    // card part of 600, columns of 280 and a ScrollRoom() of 30, the window grows by 310 and the
    // splitter gets 600 and 310, so the card keeps its width.
    const int cardWidth = m_tabs->width();
    const int hitsWidth = show ? m_hits.horizontalHeader()->length() + ScrollRoom() : m_hits.width();
    m_hits.Refresh();
    resize(width() + (show ? hitsWidth : -hitsWidth), height());
    findChild<QSplitter*>()->setSizes({cardWidth, hitsWidth});
}

void xCard::ToggleHitList()
{
    const bool listedElsewhere =
        SearchContext != CardListOwner::None || ListMode == SideList::Cards || ListMode == SideList::LineHits;
    if (listedElsewhere || m_view == CardView::Clone)
        return;
    // An open list closes whatever the count; a closed one opens only for two or more hits, as a
    // single hit leaves nothing to choose.
    FlipHitList(!m_hitsShown && PhaseIdList.Count() > 1);
    if (m_hitsShown)
        CloseWindow(WindowId::xICDD);
}

void xCard::CopyOrClone()
{
    // Only the modeless window makes clones, and only with Ctrl held; otherwise the card is
    // copied.
    if (m_view != CardView::Modeless || !CtrlDown())
        return CopyCard(m_card);

    // The clone receives its own copy of the card, so a later Show() here leaves it unchanged. The
    // text pane paints with Base and Text, so the tint reaches the drawn card as well.
    auto* clone = new xCard(CardView::Clone, m_card);
    QPalette tinted = clone->palette();
    tinted.setColor(QPalette::Base, tinted.color(QPalette::ToolTipBase));
    tinted.setColor(QPalette::Text, tinted.color(QPalette::ToolTipText));
    clone->setPalette(tinted);
    clone->Open();
    // Two text lines lower, the clone leaves the top of this window in view.
    clone->move(x(), y() + 2 * fontMetrics().height());
}

void xCard::PrintCardJob(bool showDialog) const
{
    // Nothing is printed if the printer setup returns false. The pattern is printed only when the
    // sticks are on view.
    if (SetUpReportPrinter(showDialog))
        PrintPDFCard(m_card, SticksShown() ? SimulatedPattern::With : SimulatedPattern::Without);
}

void xCard::Unloaded()
{
    // Closing with the list open bypasses FlipHitList(), so the column widths are saved here.
    if (m_hitsShown) {
        SaveColWidths(m_hits);
        Command::ClearHitLines();
    }
    // Zero means that no hit is on show, so EraseRows() will not mistake a closed window's card
    // for the current one. Clones and modal windows leave the value alone.
    if (m_view == CardView::Modeless)
        LastCardShown = 0;
}

xCard* CardWindow()
{
    // The cast relies on xCard being the only class opened under this id. The result is null when
    // no such window is open, so callers test it.
    return static_cast<xCard*>(FindWindow(WindowId::xCard));
}

int AnodeOfCards()
{
    // An anode chosen in the open window carries over to the next card; without a window the
    // program's anode applies.
    return CardWindow() ? CardWindow()->Anode() : PlotState.AnodeIndex;
}

void ShowFormattedCard(FormattedCard card)
{
    // This must come before the card is moved from below.
    if (card.Origin) {
        CurrentCard = card.Card;
        Notify(Changed::Card);
    }
    const QWidget* modal = QApplication::activeModalWidget();
    // A modal dialog blocks input to other windows, so the card needs a modal window of its own.
    // The existing card window closes first because both use the same id. If the active modal
    // window is itself the card window, it simply takes the new card.
    if (modal && modal != CardWindow()) {
        CloseWindow(WindowId::xCard);
        xCard(CardView::Modal, std::move(card)).Open();
    } else if (CardWindow()) {
        CardWindow()->Show(std::move(card));
    } else {
        (new xCard(CardView::Modeless, std::move(card)))->Open();
    }
}

bool ShowCard(const CardEntry& entry)
{
    std::optional<FormattedCard> card = FormatCard(entry, AnodeOfCards());
    // If the entry yields no card, any open window stays as it is and the caller gets false.
    if (card)
        ShowFormattedCard(*card);
    return card.has_value();
}

const Registration registration{[] {
    // An open window is opened again with its card; otherwise the current card is formatted and
    // shown.
    RegisterWindow(WindowId::xCard, [] { return CardWindow() ? CardWindow()->Open() : ShowCard(CurrentCard); });
    Command::ShowCard.Handle(ShowCard);
    Command::ShowCardOfOverlay.Handle(
        [](int overlay) { ShowFormattedCard(FormatOverlayCard(overlay, AnodeOfCards())); });
    // Without a card window this does nothing. Unlike ToggleHitList(), it does not look at the
    // number of hits or at other lists.
    Command::ShowCardHitList.Handle([] {
        if (CardWindow())
            CardWindow()->FlipHitList(true);
    });
    Command::HideCardHitList.Handle([] {
        if (CardWindow())
            CardWindow()->FlipHitList(false);
    });
}};

} // namespace
} // namespace kelo
