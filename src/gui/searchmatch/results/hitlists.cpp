/*
 * Builds the lists of hits, accepted phases and unmatched peaks, and the hit list for the side of
 * the main window. The lists keep no entries of their own: they are filled from SMHits,
 * PhaseIdList and the session, with SMHitIndex and PhaseIdIndex as the current rows, counted from
 * 1. Handlers change that shared data, and the lists refill on the notices they follow. Hits and
 * accepted phases pass between the two review lists by dragging, through TakeHit and TakeAccepted.
 */
#include "gui/searchmatch/results/hitlists.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/clipboard.h"
#include "engine/core/keystate.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/registration.h"
#include "engine/core/resultlists.h"
#include "engine/core/status.h"
#include "engine/model/mainlayout.h"
#include "engine/model/peaks.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/phaselists.h"
#include "engine/searchmatch/hitlist.h"
#include "engine/searchmatch/hits/cardlines.h"
#include "engine/searchmatch/hits/hitadding.h"
#include "engine/searchmatch/hits/hitediting.h"
#include "engine/searchmatch/hits/hittable.h"
#include "engine/searchmatch/hits/selection.h"
#include "gui/kit/controls/choices.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/refdb/carddrag.h"
#include "gui/searchmatch/results/strings.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <QKeyEvent>
#include <QMimeData>

namespace kelo {
namespace {

// What both lists of hits follow; the accepted list leaves out Changed::Card.
constexpr Changes ListChanges = Changed::Hits | Changed::Card | Changed::Settings | Changed::Appearance;

// What is dragged is the selected entry of its list.
const QString HitFormat = "application/x-kelo-hit";
// Each review list drags its entries in its own format and takes the format of the other, so the
// format tells where an entry comes from.
const QString AcceptedFormat = "application/x-kelo-accepted-phase";

/// Only a plain click selects, the wheel moves the selection, and a drop may be an entry of the other list.
class ReviewList : public TableView {
public:
    /// `take` is told whether the entry is to move instead of being copied.
    ReviewList(const QString& name, const ListContent& content, QString format, void (*take)(bool move))
        : TableView(name, content), m_select(content.OnSelect), m_format(std::move(format)), m_take(take)
    {
        KeepColumnWidths().setAcceptDrops(true);
        setMinimumSize(60, 60);
    }

private:
    // Gives the path of a dropped file that holds a list of hits, or an empty string. Only the
    // first of several files counts, and a drag without files gives an empty path in either case.
    static QString DroppedList(const QMimeData& data)
    {
        const QString path = data.urls().value(0).toLocalFile();
        return PhaseListKind(path) == ListKind::Hits ? path : QString();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // Other presses are swallowed, so a right click or a Shift-click leaves the selection
        // alone. Ctrl passes through to the table.
        if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier))
            TableView::mousePressEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // The zone of the check box is twice as wide as its indicator: at 13 pixels it ends 26
        // pixels into the first column. A double-click there counts as a second press, so two
        // quick clicks switch the box twice and do not open the card.
        const int checkZone = columnViewportPosition(0) + 2 * style()->pixelMetric(QStyle::PM_IndicatorWidth);
        if (event->pos().x() > checkZone)
            TableView::mouseDoubleClickEvent(event);
        else
            mousePressEvent(event);
    }

    void wheelEvent(QWheelEvent* event) override
    {
        const int turn = event->angleDelta().y();
        // Turns smaller than one notch, as touchpads send them, scroll as usual.
        if (std::abs(turn) < QWheelEvent::DefaultDeltasPerStep)
            return TableView::wheelEvent(event);
        // One event moves one row, even if it reports several notches. Turning up goes towards row
        // 1, and at either end the selection stays.
        if (const int row = SelectedRow() + (turn > 0 ? -1 : 1); row >= 1 && row <= Shown().RowCount()) {
            SelectRow(row);
            Run(m_select, row);
        }
    }

    void dragEnterEvent(QDragEnterEvent* event) override { dragMoveEvent(event); }

    void dragMoveEvent(QDragMoveEvent* event) override
    {
        // Takes an entry of the other list or a file with a list of hits. dropEvent relies on this
        // test and does not check the file again.
        event->setAccepted(event->mimeData()->hasFormat(m_format) || !DroppedList(*event->mimeData()).isEmpty());
    }

    void dropEvent(QDropEvent* event) override
    {
        event->accept();
        // Ctrl moves the entry instead of copying it; for a file it has no meaning.
        if (event->mimeData()->hasFormat(m_format))
            Run(m_take, event->modifiers().testFlag(Qt::ControlModifier));
        else
            Run(LoadListToHits, DroppedList(*event->mimeData()));
    }

    // The common way through Edit for actions that this class starts itself: a wheel step, a taken
    // entry and a loaded list.
    void Run(auto action, auto argument)
    {
        Edit([&] { action(argument); });
    }

    ListContent::RowAction m_select;
    QString m_format;
    void (*m_take)(bool);
};

void EraseAccepted()
{
    PhaseIdList.Remove(PhaseIdIndex);
    // Keeps the index inside the shortened list: after the last of 5 entries goes, 5 becomes 4,
    // and after the only one goes it is 0, which means none.
    PhaseIdIndex = std::min(PhaseIdIndex, PhaseIdList.Count());
    ClearHitLines();
    Notify(Changed::Hits);
}

void TakeHit(bool move)
{
    // A hit that was not accepted stays in its list, even when it was to be moved.
    if (!AcceptHit() || !move)
        return;
    // Counts on PhaseIdIndex being at the entry just accepted. All hits with the same Id and Db
    // go, so a card listed twice does not stay behind once.
    const CardEntry& accepted = PhaseIdList[PhaseIdIndex];
    RemoveHits([&](const CardEntry& hit) { return hit.Id == accepted.Id && hit.Db == accepted.Db; });
}

void TakeAccepted(bool move)
{
    AddHitOfEntry(PhaseIdIndex);
    // The entry is erased only if its card can be found among the hits, so a failed addition loses
    // nothing.
    if (move && FindHit(PhaseIdList[PhaseIdIndex]) > 0)
        EraseAccepted();
}

void SortOnColumn(int column)
{
    SortHits(HitColumnKey(column, SMState.SMSortKey));
}

void ClickHitHeader(int column)
{
    // Ctrl on the number column switches the colouring of the list and leaves the order alone; on
    // other columns it sorts like a plain click.
    if (column != HitNumberColumn || !CtrlDown())
        return SortOnColumn(column);
    RefDbOptions.ListColorKey = !RefDbOptions.ListColorKey;
    Notify(Changed::Appearance);
}

void ClickHit(int hit)
{
    // The lines are cleared while the former hit is still selected; the caption comes last because
    // it describes the new one.
    ClearHitLines();
    SelectSMHit(hit);
    ShowSelectedHitCaption();
}

bool CopiesName(const QKeyEvent& key, const CardEntry& card)
{
    // The result tells the list whether the key was used up, so keys other than Copy go on to
    // their usual handling.
    if (key.matches(QKeySequence::Copy))
        ClipText(Str::CopyToClipboard, card.Name.trimmed());
    return key.matches(QKeySequence::Copy);
}

bool HitListKey(MatchSession& session, const QKeyEvent& key)
{
    // The later branches dereference the selected hit. With none, the key is handed back unused.
    if (!SelectedHit())
        return false;
    if (key.key() == Qt::Key_Insert)
        session.ToggleUnmatchedList(MatchSession::Side::Left);
    else if (key.key() == Qt::Key_Q && key.modifiers() == Qt::ControlModifier)
        session.ShowCardPanel();
    else
        return CopiesName(key, *SelectedHit());
    return true;
}

class UnmatchedList : public ListBox {
public:
    explicit UnmatchedList(MatchSession& session)
        : ListBox(
              "uList", [&session] { return EntriesOf(session); }, session.UnmatchedRow),
          m_session(session)
    {
        // The row is negative when nothing is selected. Otherwise it is also the index into
        // session.Unmatched, because EntriesOf lists the peaks in that same order.
        OnChange([&session] {
            if (session.UnmatchedRow >= 0)
                ZoomToRange(PeakHeader.BGRange, session.Unmatched.at(session.UnmatchedRow).TwoTheta);
        });
        OnDoubleClick([&session] { session.SearchAgain(); });
        VisibleIf([&session] { return session.UnmatchedSide.has_value(); }).Tip(Str::SearchOnPeakTip);
        // With this policy Qt delivers the right press to mousePressEvent, which uses it to toggle
        // the list.
        setContextMenuPolicy(Qt::PreventContextMenu);
    }

    // As wide as the longest entry, with three digits to spare.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance("000.000 (100.0%)000"), 95}; }

private:
    static QStringList EntriesOf(const MatchSession& session)
    {
        QStringList entries;
        for (const UnmatchedPeak& peak : session.Unmatched)
            entries << Format2Theta(peak.TwoTheta) + AddParen(FormatNum(peak.Percent, 1) + '%');
        return entries;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() != Qt::Key_Delete)
            return ListBox::keyPressEvent(event);
        m_session.EraseUnmatchedPeak();
        // The erased peak leaves the session's data first; the refresh then takes it out of the
        // list.
        RefreshControls();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::RightButton)
            return ListBox::mousePressEvent(event);
        m_session.ToggleUnmatchedList(MatchSession::Side::Right);
    }

    MatchSession& m_session;
};

/// Enter in the main window's list overlays the hit's lines, as a double-click opens its card.
void OverlaySelectedHit()
{
    if (SelectedHit())
        OverlayHit(SMHitIndex);
}

// Unlike the list of the results window, this one shows a hit as soon as it is selected, and drags
// cards without the private format of the review lists.
ListContent SideHits()
{
    return {
        .Fill = [] { return TabulateHits(HitListKind::SideList); },
        .Follows = ListChanges,
        .CurrentRow = [] { return SMHitIndex; },
        .OnSelect = ShowSideHit,
        .OnDoubleClick = [](int) { OpenHit(); },
        .OnEnter = [](int) { OverlaySelectedHit(); },
        .OnDrag = [](int hit, const QList<int>&) { DragCard(SMHits[hit]); },
        .OnDelete = [](const QList<int>&) { EraseSideHit(); },
        .OnHeaderClick =
            [](int column) {
                // After sorting, a different hit may stand at the top, so the first row is
                // selected and shown.
                SortOnColumn(column);
                ShowSideHit(1);
            },
    };
}

// Runs when the program starts and makes the list known under SideList::Hits.
const Registration registration{[] { RegisterSideList(SideList::Hits, SideHits); }};

} // namespace

// The caller receives a new widget that nothing here deletes; it needs a Qt parent, such as the
// window it is laid out in.
TableView& HitListView(MatchSession& session)
{
    const auto open = [&session](int) {
        session.CardPanelShown = false;
        OpenHit();
    };
    const ListContent content{
        .Fill = [] { return TabulateHits(HitListKind::Results); },
        .Follows = ListChanges,
        .CurrentRow = [] { return SMHitIndex; },
        .OnSelect = ClickHit,
        .OnDoubleClick = open,
        .OnEnter = [&session](int) { session.ShowCardPanel(); },
        .OnDrag = [](int hit, const QList<int>&) { DragCard(SMHits[hit], HitFormat); },
        .OnDelete = [](const QList<int>&) { EraseHit(Erasing::Selected); },
        .OnCheck = CheckHit,
        .OnHeaderClick = ClickHitHeader,
        .OnKey = [&session](TableView&, const QKeyEvent& key) { return HitListKey(session, key); },
    };
    return *new ReviewList("pList", content, AcceptedFormat, TakeAccepted);
}

TableView& AcceptedListView()
{
    // Erasing works on PhaseIdIndex, so the index is first set to the row given, which requires at
    // least one row. With Ctrl held, the rest of the list is cleared as well.
    const auto erase = [](const QList<int>& rows) {
        PhaseIdIndex = rows.first();
        EraseAccepted();
        if (CtrlDown())
            ClearPhaseList();
    };
    const ListContent content{
        .Fill = [] { return TabulateHits(HitListKind::Accepted); },
        .Follows = Changed::Hits | Changed::Settings | Changed::Appearance,
        .CurrentRow = [] { return PhaseIdIndex; },
        .OnSelect = SelectHit,
        .OnDoubleClick = ShowHitCard,
        .OnEnter = ShowHitCard,
        .OnDrag = [](int entry, const QList<int>&) { DragCard(PhaseIdList[entry], AcceptedFormat); },
        .OnDelete = erase,
        .OnHeaderClick = [](int column) { SortAccepted(HitColumnKey(column, HitSortColumn)); },
        .OnKey =
            [](TableView& list, const QKeyEvent& key) {
                // Row 0 means that nothing is selected, and is ruled out before the entry is read.
                return list.SelectedRow() > 0 && CopiesName(key, PhaseIdList[list.SelectedRow()]);
            },
    };
    return *new ReviewList("cList", content, HitFormat, TakeHit);
}

QWidget& UnmatchedListView(MatchSession& session)
{
    return *new UnmatchedList(session);
}

} // namespace kelo
