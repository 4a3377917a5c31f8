// The results of a search/match: the hits beside the pattern, for the user to check, adjust and accept.

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/progress.h"
#include "engine/core/registration.h"
#include "engine/core/resultlists.h"
#include "engine/core/status.h"
#include "engine/model/mainlayout.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/cardsort.h"
#include "engine/refdb/databases.h"
#include "engine/reports/cardreport.h"
#include "engine/searchmatch/cardsources.h"
#include "engine/searchmatch/hits/cardlines.h"
#include "engine/searchmatch/hits/hitediting.h"
#include "engine/searchmatch/hits/hitstate.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/services/view/axisunits.h"
#include "engine/services/view/dividers.h"
#include "engine/services/view/listentries.h"
#include "engine/services/view/viewrange.h"
#include "engine/surface/twips.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/bars/barcontrols.h"
#include "gui/mainwindow/splitbar.h"
#include "gui/refdb/card/cardhitlist.h"
#include "gui/searchmatch/results/hitbuttons.h"
#include "gui/searchmatch/results/hitlists.h"
#include "gui/searchmatch/results/plotarea.h"
#include "gui/searchmatch/results/strings.h"
#include "gui/searchmatch/results/toolstrip.h"
#include "platform/convert.h"

#include <QBoxLayout>
#include <QHeaderView>

namespace kelo {
namespace {

constexpr int MatchPlace = 2;
// At 96 dpi, with 15 twips to the pixel, the lists can be 61 to 399 pixels wide. The same limits
// hold for dragging the divider and for widths read from the settings.
constexpr int NarrowestList = 915; // twips, of the lists at a side
constexpr int WidestList = 5985;

QString HitDatabaseNames()
{
    const std::vector<int> searched = SearchedDatabases(RefDbOptions.SMMainDb);
    QStringList names;
    // Going through the databases instead of the hits names each database once and in a fixed
    // order, however many hits it gave.
    for (int db = 0; db <= RefDBCount(); ++db) {
        // Where the hits came from; before there are any, what a search covers.
        if (SMHits.Empty() ? std::ranges::count(searched, db) : std::ranges::count(SMHits, DBName(db), &CardEntry::Db))
            names << DBName(db);
    }
    return names.join(", ");
}

QString MatchCaption()
{
    const int mainDb = RefDbOptions.SMMainDb;
    const QStringList groups{Str::MatchAllSubfiles, Str::MatchInorganics, Str::MatchMinerals};
    // The numbers -1, -2 and -3 stand for the three groups and give the indices 0, 1 and 2. From 0
    // on the index is negative, and value() then returns the names of the databases.
    QString caption =
        QStringList{Str::MatchTitle, Str::MatchSubfiles, groups.value(-mainDb - 1, HitDatabaseNames())}.join(' ');
    caption += SMCaption(false);
    // Has() is asked before IsLinkedDB() so that the latter gets a number that exists. If both
    // exclusions are on, the caption names the organics.
    if (RefDB.Has(mainDb) && IsLinkedDB(mainDb) && (SMParams.ExcludeOrganics || SMParams.ExcludeICSD))
        caption += " ***" + QString(SMParams.ExcludeOrganics ? Str::MatchWithoutOrganics : Str::MatchWithoutIcsd);
    return caption;
}

void RepairLayoutSettings()
{
    const SMStateRec defaults;
    // The two shares get only a lower bound here. Dragging the dividers keeps them within narrower
    // ranges.
    SMState.SMPlotShare = std::max(SMState.SMPlotShare, 0.2F);
    SMState.SMHighShare = std::max(SMState.SMHighShare, 0.1F);
    if (SMState.SMSortKey < 1)
        SMState.SMSortKey = SortBy::Fom;
    // A width from a damaged settings file could push the plots out of the window.
    if (SMState.HitListWidth < NarrowestList || SMState.HitListWidth > WidestList)
        SMState.HitListWidth = defaults.HitListWidth;
    if (SMState.ListSplit < 0.1F || SMState.ListSplit > 0.9F)
        SMState.ListSplit = defaults.ListSplit;
}

bool ListsBelow()
{
    return SMState.HitListPlace == SMListPlace::Bottom;
}

QBoxLayout& BoxOf(const QWidget& widget)
{
    // The cast is unchecked, so the widget must have a layout and that must be a box layout.
    return static_cast<QBoxLayout&>(*widget.layout());
}

/// Puts a widget at that place of a row or column, unless it is there.
void Place(QWidget& widget, QBoxLayout& box, int index)
{
    // Refresh calls this each time, so a widget that is already in place must not be taken out and
    // put back.
    if (box.indexOf(&widget) == index)
        return;
    if (QWidget* parent = widget.parentWidget())
        parent->layout()->removeWidget(&widget);
    // The count is taken after the removal, which may have shortened this same box. An index
    // beyond the end appends the widget.
    box.insertWidget(std::min(index, box.count()), &widget);
}

void Share(QWidget& widget, double share)
{
    // Stretch factors are whole numbers, so 0.65 becomes 650. The least is 1, which also catches a
    // share of zero or below; with a factor of 0 the part would no longer take part in the
    // division.
    BoxOf(*widget.parentWidget()).setStretchFactor(&widget, std::max(qRound(1000 * share), 1));
}

/// A list with the picture whose double click empties it.
PanelBox& WithEraser(TableView& list, const QString& name, void (*clear)())
{
    auto& eraser = Label(name, "×").Tip(Str::ClearHitsTip).OnDoubleClick(clear);
    eraser.setAlignment(Qt::AlignCenter);
    eraser.setFixedHeight(eraser.fontMetrics().height());
    list.addScrollBarWidget(&eraser, Qt::AlignBottom);
    // The eraser sits beside the scroll bar and would vanish with it when the list is short.
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PanelBox& panel = Panel(list.objectName() + "Box", list);
    // The size hints of the list are ignored so that the stretch factors decide its size. The
    // minimum size still holds and is therefore copied to the panel.
    panel.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    panel.setMinimumSize(list.minimumSize());
    return panel;
}

// The dialog builds its parts once and afterwards only moves, sizes and hides them. The lists and
// panes come from the member initialisers; the constructor then puts them into panels and sets the
// pointers, which Refresh dereferences without a check. The settings in SMState hold the
// arrangement: dragging a divider writes them, and Refresh carries them out.
class xMatch : public Dialog, public Control {
public:
    xMatch();
    ~xMatch() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); } // before the session goes

private:
    Item PlotPart();
    Item ListPart();
    SplitBar& ListDivider(Qt::Orientation movement);
    SplitBar& ListBorder(Qt::Orientation movement);
    void AddKeys();
    void SaveHitColumnWidths();

    /// Arranges the parts as the settings have them.
    void Refresh() override;
    void PlaceToolStrip();
    void PlaceCommandButtons();
    void ArrangeLists();
    // At least 1, so that a body without height can't lead to a division by zero. The result is a
    // double, which keeps the shares from being cut to whole numbers.
    double FreeHeight() const { return std::max(m_body->height(), 1); }

    const QWidget* OwnWindow() const override { return this; }
    void Loaded() override;
    bool QueryUnload(bool) override;
    void Unloaded() override;

    // The session must stay ahead of the widgets below, because members are initialised in the
    // order of declaration and their initialisers take a reference to it.
    MatchSession m_session;
    TableView& m_hits = HitListView(m_session);
    QWidget& m_hitBox = WithEraser(m_hits, "Image2", ClearHitLists);
    TableView& m_accepted = AcceptedListView();
    PanelBox& m_acceptedBox = WithEraser(m_accepted, "Image3", ClearPhaseList);
    QWidget& m_unmatched = UnmatchedListView(m_session);
    QWidget& m_high = HighPaneRow(m_session);
    QWidget& m_zoom = ZoomPaneRow(m_session);
    QWidget& m_commands = HitCommands(m_session);
    QWidget& m_status = MatchStatusBar(m_session);
    QWidget* m_strip = nullptr;
    QWidget* m_highDivider = nullptr;
    QWidget* m_plots = nullptr;
    QWidget* m_lists = nullptr;
    QWidget* m_listPart = nullptr;
    QWidget* m_body = nullptr;
    bool m_searchFailed = false; ///< The search that opened the window left candidates and no hit.
};

xMatch::xMatch() : Dialog(WindowId::xMatch, MatchCaption, MatchPlace)
{
    // The shares and widths must be in range before the parts are arranged by them. The lists and
    // panes exist already at this point.
    RepairLayoutSettings();
    m_searchFailed = !m_session.ListSearchResult();

    auto& help = BarButton(
        "HelpOK", "help", QString(Str::Help).remove('&'), [this] { Command::OpenHelpTopic(HelpTopic()); },
        IconSide::Small);
    m_strip = &Panel("Toolbar", Tight(Row{Grow(MatchToolStrip(m_session)), help}));
    m_strip->setContentsMargins(1, 1, 1, 1);
    m_body = &Panel("Body",
                    Tight(Column{PlotPart(), ListDivider(Qt::Vertical), ListDivider(Qt::Horizontal), ListPart()}, 0));
    SetLayout(Tight(Column{m_strip, Grow(m_body), m_status}, 0), 0);
    Sizable(1180, 800);
    // The shortcuts look up buttons of the toolbars, so these must already be children of the
    // window.
    AddKeys();
    // The printed listing gives the names and formulas the room that they have in the list.
    connect(m_hits.horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column < 2)
            SaveHitColumnWidths();
    });
}

void xMatch::SaveHitColumnWidths()
{
    // The widths are kept in twips and so don't depend on the resolution of the screen. A hidden
    // column has width 0 and is stored as 300.
    for (const int column : {0, 1})
        SMState.SMPaneWidths[column] = std::clamp(ToInt(ToTwips(m_hits.columnWidth(column))), 300, 6000);
}

Item xMatch::PlotPart()
{
    // The share is that of the whole body, not of the plots alone: in a body of 800 pixels, a pane
    // of 200 gives 0.25, and one of 400 is held at 0.3. Reset brings back the default only from a
    // share above 0.15; a smaller one stays.
    const Splitting splitting{
        .Size = [this] { return m_high.height(); },
        .Resize = [this](int size) { SMState.SMHighShare = std::clamp(float(size / FreeHeight()), 0.05F, 0.3F); },
        .Reset =
            [] { SMState.SMHighShare = SMState.SMHighShare > 0.15F ? SMStateRec().SMHighShare : SMState.SMHighShare; },
        .DoubleClick = CycleDivider,
    };
    m_highDivider = &(new SplitBar("Divider(1)", Qt::Vertical, splitting))->Tip(Str::DividerTip).VisibleIf([] {
        return SMState.ShowHighPane;
    });
    m_plots = &Panel("Plots", Tight(Column{m_high, m_highDivider, m_zoom}, 0));
    return m_plots;
}

Item xMatch::ListPart()
{
    const auto flipColumns = [] { SMState.SMShortColumns = !SMState.SMShortColumns; };
    auto& columns = BarButton("Image1", "hit-columns", Str::HitColumnsTip, flipColumns, IconSide::Tiny);
    // The button looks pressed while SMShortColumns is off.
    columns.Notifies(Changed::Hits).CheckedIf(Not(SMState.SMShortColumns).Get);
    auto& tools = Panel("ListTools", Tight(Column{columns, HitPalette(m_session), Stretch{}}, 0));
    // With the lists below the plots the tools are always shown; at a side they give way when the
    // layout has no margins.
    tools.VisibleIf([] { return !MainLayout.Marginless || ListsBelow(); });
    m_acceptedBox.VisibleIf([] { return SMState.SMAcceptedList; });

    // Both borders stand between the two lists, and their conditions show the one that fits the
    // direction. ArrangeLists moves the unmatched peaks from this first place when needed.
    m_lists = &Panel(
        "Frame2",
        Tight(Row{m_unmatched, m_hitBox, ListBorder(Qt::Horizontal), ListBorder(Qt::Vertical), m_acceptedBox}, 0));
    m_listPart = &Panel("ListPart", Tight(Row{m_commands, Grow(m_lists), tools}, 1));
    return m_listPart;
}

/// Between the plots and the lists; there is one for each direction.
SplitBar& xMatch::ListDivider(Qt::Orientation movement)
{
    // The functions read m_plots and m_lists when the bar is used, since m_lists is not yet set
    // when the bar is made. With a body of 800 pixels, plots 600 high give a share of 0.75.
    const Splitting below{
        .Size = [this] { return m_plots->height(); },
        .Resize = [this](int size) { SMState.SMPlotShare = std::clamp(float(size / FreeHeight()), 0.2F, 0.95F); },
        .Reset =
            [] {
                // Reset leaves a share from 0.6 to 0.8 alone and replaces others with the default.
                if (SMState.SMPlotShare < 0.6F || SMState.SMPlotShare > 0.8F)
                    SMState.SMPlotShare = SMStateRec().SMPlotShare;
            },
    };
    // At a side the lists have a width of their own instead of a share, so a wider window gives
    // its room to the plots. PartFollows tells the bar that lists on the right lie behind it and
    // shrink when it moves to the right.
    const Splitting beside{
        .Size = [this] { return m_lists->width(); },
        .Resize = [](int size) { SMState.HitListWidth = std::clamp(int(ToTwips(size)), NarrowestList, WidestList); },
        .PartFollows = Is(SMState.HitListPlace, SMListPlace::Right).Get,
        .Reset = [] { SMState.HitListWidth = SMStateRec().HitListWidth; },
    };
    const bool vertical = movement == Qt::Vertical;
    auto* bar = new SplitBar(vertical ? "Divider(0)" : "SideDivider", movement, vertical ? below : beside);
    vertical ? bar->setFixedHeight(5) : bar->setFixedWidth(6);
    return bar->VisibleIf([vertical] { return ListsBelow() == vertical; });
}

/// Between the two lists; there is one for each direction.
SplitBar& xMatch::ListBorder(Qt::Orientation movement)
{
    // Lists below the plots stand side by side, so their border moves across; lists at a side are
    // stacked, and it moves up and down.
    const bool across = movement == Qt::Horizontal;
    const auto length = [across](const QWidget& box) { return across ? box.width() : box.height(); };
    const Splitting splitting{
        .Size = [=, this] { return length(m_hitBox); },
        .Resize =
            [=, this](int size) {
                // The share is taken of the two lists without the bar between them. With boxes of
                // 300 and 100 pixels, dragging to 200 gives 200 / 400 = 0.5.
                SMState.ListSplit =
                    std::clamp(float(size) / float(length(m_hitBox) + length(m_acceptedBox)), 0.1F, 0.9F);
            },
        .Reset = [] { SMState.ListSplit = SMStateRec().ListSplit; },
    };
    auto* bar = new SplitBar(across ? "Border" : "SideBorder", movement, splitting);
    across ? bar->setFixedWidth(5) : bar->setFixedHeight(5);
    return bar->VisibleIf([across] { return SMState.SMAcceptedList && ListsBelow() == across; });
}

void xMatch::AddKeys()
{
    const auto press = [this](const QString& keys, const QString& toolbar, int number) {
        // The button is looked up once, when the key is set up, and must exist by then. A click
        // through the button does nothing while it is disabled, so the key follows the same
        // conditions as the mouse.
        Key(keys, [button = findChild<QAbstractButton*>(Indexed(toolbar, number))] { button->click(); });
    };
    // The digits count the commands in this list, not their numbers: Ctrl+1 presses 3, Ctrl+4
    // presses 7 and Ctrl+9 presses 13.
    for (int digit = 0; const int command : {3, 4, 5, 7, 8, 9, 10, 12, 13})
        press("Ctrl+" + QString::number(++digit), "rTool", command);
    // This is the same button as that of Ctrl+7.
    press("Ctrl+Tab", "rTool", 10);
    // Options 1 to 9 lie one key higher, so 1 is F2 and 9 is F10; 16 to 18 follow as F11 to F13.
    // Option 7 is not in the list, which leaves F8 without a button here.
    for (const int option : {1, 2, 3, 4, 5, 6, 8, 9, 16, 17, 18})
        press('F' + QString::number(option < 10 ? option + 1 : option - 5), "gTool", option);
    press("Ctrl+,", "gTool", 12);
    press("Ctrl+.", "gTool", 13);

    Key("Esc", [this] { reject(); });
    Key("Ctrl+End", ResetPlotRange);
    Key("Ctrl+Home", ZoomFull);
    Key("Ctrl+A", FlipChecksByFOM);
    Key("Ctrl+G", ToggleResultOption);
    Key("Ctrl+X", [] { SetXUnit(CycleXUnit(StepWay::Primary)); });
    Key("Ctrl+Y", [] { CycleScaleMode(PlotState.IntensityScale, StepWay::Primary); });
    Key("Ctrl+\\", [this] { m_session.ShowCardPanel(); });
    Key("Menu", [this] { m_session.NewSearchSetup(); });
}

void xMatch::Refresh()
{
    // The array is indexed by SMListPlace and must keep the order of its values. The body holds
    // the plots first and the lists last, so RightToLeft puts the lists on the left.
    constexpr std::array Directions{QBoxLayout::TopToBottom, QBoxLayout::RightToLeft, QBoxLayout::LeftToRight};
    BoxOf(*m_body).setDirection(Directions[static_cast<int>(SMState.HitListPlace)]);
    // With the lists at a side, the plots count as the full height and the lists get the least
    // stretch; ArrangeLists then fixes their width.
    const double plotShare = ListsBelow() ? SMState.SMPlotShare : 1;
    Share(*m_plots, plotShare);
    Share(*m_listPart, 1 - plotShare);
    Share(m_high, SMState.SMHighShare);
    // Both panes are measured against the body. With shares of 0.7 for the plots and 0.2 for the
    // high pane, the zoom pane gets 0.5, so the two divide the plots as 200 to 500. Should the
    // difference fall to zero or below, Share still gives the pane a factor of 1.
    Share(m_zoom, plotShare - SMState.SMHighShare);
    m_highDivider->setFixedHeight(DividerSize());
    PlaceToolStrip();
    PlaceCommandButtons();
    ArrangeLists();
}

void xMatch::PlaceToolStrip()
{
    if (SMState.ToolbarPlace == SMToolbarPlace::BetweenPanes)
        Place(*m_strip, BoxOf(*m_plots), 2);
    else
        Place(*m_strip, BoxOf(*this), SMState.ToolbarPlace == SMToolbarPlace::Top ? 0 : 1);
}

void xMatch::PlaceCommandButtons()
{
    // The buttons form a column beside the lists while the top window is shown, and otherwise a
    // row in the status bar.
    BoxOf(m_commands).setDirection(TopWindowShown() ? QBoxLayout::TopToBottom : QBoxLayout::RightToLeft);
    QBoxLayout& box = BoxOf(TopWindowShown() ? *m_listPart : m_status);
    Place(m_commands, box, 0);
    // A layout can align only a widget that it holds, so this has to follow Place.
    box.setAlignment(&m_commands, Qt::AlignTop);
}

void xMatch::ArrangeLists()
{
    QBoxLayout& box = BoxOf(*m_lists);
    box.setDirection(ListsBelow() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Place 0 is ahead of the hits and place 1 just behind them. When the lists are stacked at a
    // side, the peaks go below the hits whichever side was asked for.
    Place(m_unmatched, box, ListsBelow() && m_session.UnmatchedSide == MatchSession::Side::Left ? 0 : 1);
    Share(m_hitBox, SMState.ListSplit);
    Share(m_acceptedBox, 1 - SMState.ListSplit);
    const int width = qRound(ToPixels(SMState.HitListWidth));
    // Equal limits fix the width at a side. Below the plots both are lifted again, or the lists
    // would keep the old width after a move.
    m_lists->setMinimumWidth(ListsBelow() ? 0 : width);
    m_lists->setMaximumWidth(ListsBelow() ? QWIDGETSIZE_MAX : width);
}

void xMatch::Loaded()
{
    // The window keeps the status line while it is open, so the tip that it can be sized, which the kit shows once
    // the window has loaded, gives way to the selected hit, or to the news that the search came to nothing.
    const auto tell = [failed = m_searchFailed] {
        failed ? ShowStatus(Status::Transient, Str::NoMatchFound) : ShowSelectedHitCaption();
    };
    // The queued call runs from the event loop after this method has returned. It belongs to the
    // window, so Qt drops it if the window is destroyed first.
    QMetaObject::invokeMethod(this, tell, Qt::QueuedConnection);
    m_hits.setFocus();
}

// While work is in progress, closing only asks it to stop and the window stays open. It takes
// another close once the work has ended.
bool xMatch::QueryUnload(bool)
{
    if (!ProgressRunning())
        return true;
    RequestStop();
    return false;
}

void xMatch::Unloaded()
{
    SaveHitColumnWidths();
    // The accepted list passes on its widths only if it is in use, so a hidden list doesn't
    // overwrite those of the others.
    if (SMState.SMAcceptedList)
        SaveColWidths(m_accepted); // the other card lists take them up
    DeleteHitState();
    ClearHitLines();
}

bool OpenMatchWindow()
{
    ShowBusy(Status::Transient, Str::LoadingMatchDisplay);
    const bool accepted = OpenWindow<xMatch>();
    // The session has by now put back the comparison counts and turned the residual off, and the
    // plots that remain must be drawn again with them.
    Notify(Changed::View);
    return accepted;
}

// The constructor of this object registers the window when the program starts, so other code can
// open it by its WindowId without knowing the class.
const Registration registration{[] { RegisterWindow(WindowId::xMatch, OpenMatchWindow); }};

} // namespace
} // namespace kelo
