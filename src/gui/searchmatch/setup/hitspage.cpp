/*
 * Manages listings of frequent hits: choosing, sorting, compacting, erasing and searching with
 * them. m_listing holds the open listing, m_card the card of the selected row and m_group the
 * duplicates of the picked entry. Actions change m_listing and then end in Select or ShowListing,
 * which brings the names, the group and both lists up to date. The handlers capture the page
 * itself, so it must stay in place while its controls exist.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/core/viewfile.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/searchmatch/setup/duplicategroups.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/textreports.h"
#include "engine/workspace/cardentry.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/tableview.h"
#include "gui/searchmatch/setup/pages.h"
#include "gui/searchmatch/setup/strings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelo {

FrequentHitsPage::FrequentHitsPage(PointedCard& card, const Handler& search)
    : m_card(card), m_hitList(ListView("qList", card.ShownFrom(HitList()))),
      m_groupList(ListView("rList", card.ShownFrom(GroupList())))
{
    m_hitList.EnabledIf([this] { return HasEntries(); });
    m_groupList.WithoutHeader().VisibleIf([this] { return m_group.has_value(); });
    m_content = Column{
        Row{Check("ProHit", Str::PromoteFrequentHits, SMParams.PromoteFrequent),
            Number("HitFOM", SMParams.FrequentPromotion).Range(0, 100).Clamp().Width(3), Stretch{}},
        Split{Qt::Vertical, Grow(m_hitList, 3), Grow(m_groupList)},
        Buttons(search),
    };
    // Remembers whether the listing had entries when it was opened. The buttons for viewing and
    // deleting the file rely on this, so they stay enabled after the last entry has been erased on
    // the page.
    m_readable = HasEntries();
    ShowListing();
}

// The listing is opened only if the preset now leads to another file. Otherwise the selection and
// unsaved edits would be lost for nothing.
void FrequentHitsPage::FollowPreset()
{
    if (!SameText(HitListingFile(RefDbPaths.HitListName), m_listing.Path()))
        Open(RefDbPaths.HitListName);
}

ListContent FrequentHitsPage::HitList()
{
    ListContent list;
    list.Fill = [this] { return m_listing.Tabulate(); };
    list.CurrentRow = [this] { return m_listing.Selected(); };
    list.OnSelect = [this](int row) { Select(row); };
    list.OnDoubleClick = [this](int) { Overlay(); };
    list.OnDelete = [this](const QList<int>&) { Erase(); };
    list.OnHeaderClick = [this](int column) {
        m_listing.Sort(HitListing::Order(column));
        ShowListing();
    };
    return list;
}

ListContent FrequentHitsPage::GroupList()
{
    ListContent list;
    list.Fill = [this] {
        Table table{{}, {{{}, Align::Left}}, {}};
        for (const QString& member : m_group.value_or(QStringList()))
            table.AddRow({member});
        return table;
    };
    // There are rows only while there is a group, so value() finds one. Rows count from 1 and
    // members from 0.
    list.OnSelect = [this](int row) { m_card.ReadCardByNumber(GroupMemberId(m_group.value().at(row - 1))); };
    list.OnDoubleClick = [this](int row) {
        // A member whose card could not be read does not become the representative. The listing is
        // shown again in either case.
        if (m_card.Found())
            m_listing.ChangeRepresentative(row - 1);
        ShowListing();
    };
    return list;
}

Item FrequentHitsPage::Buttons(const Handler& search)
{
    const auto hasEntries = [this] { return HasEntries(); };
    // Stricter than hasEntries: showing and compacting also need the card of the selected entry to
    // have been read.
    const auto hasCard = [this] { return HasEntries() && m_card.Found(); };
    const auto hasFile = [this] { return m_readable && FileExists(m_listing.Path()); };
    const auto copy = [this] { CopyListToClipboard(m_listing.Tabulate(), {PatternLines::Without, {}}); };
    const auto view = [this] { ViewFile(m_listing.Path()); };
    auto& files = TextChoice(
                      "fList", [this] { return m_fileNames; }, m_typedName)
                      .Tip(Str::ListingFileTip);
    files.OnEnter([this] { Open(m_typedName); });

    return Tight(
        Row{
            IconButton("smTags", "search-match", search).Tip(Str::SearchListingTip).EnabledIf(hasEntries),
            IconButton("AddTag", "overlay-add", [this] { Overlay(); }).Tip(Str::OverlayTip).EnabledIf(hasEntries),
            IconButton("CardOK", "stick-card", [this] { m_card.Show(); }).Tip(Str::ShowCardTip).EnabledIf(hasCard),
            IconButton("SortOK", "compact", [this] { Compact(); }).Tip(Str::CompactListingTip).EnabledIf(hasCard),
            IconButton("TrimOK", "erase", [this] { Erase(); }).Tip(Str::EraseListedTip).EnabledIf([this] {
                return HasEntries() && m_picked;
            }),
            IconButton("CopyOK", "copy", copy).Tip(Str::CopyListingTip).EnabledIf(hasEntries),
            Grow(files),
            IconButton("ViewOK", "find", view).Tip(Str::BrowseListingTip).EnabledIf(hasFile),
            IconButton("FileNo", "close", [this] { DeleteFile(); }).Tip(Str::DeletePresetTip).EnabledIf(hasFile),
        },
        3);
}

// The old listing is saved first, before the name changes and m_listing is replaced. If
// CheckFileName returns nothing, the present name is kept and its listing is read anew. The picked
// entry and its card belong to the old listing, so both are dropped.
void FrequentHitsPage::Open(const QString& name)
{
    m_listing.SaveHitListing();
    if (!CheckFileName(name).isEmpty())
        RefDbPaths.HitListName = FilePart(HitListingFile(name));
    m_listing = HitListing();
    m_picked = false;
    m_readable = HasEntries();
    m_card.Release();
    ShowListing();
}

// Stops if the user declines or the file cannot be removed, and the listing then stays open.
void FrequentHitsPage::DeleteFile()
{
    if (!ConfirmDelete(FilePart(m_listing.Path())) || !KillFile(m_listing.Path(), Recycle::IfWanted))
        return;
    // Open begins by saving m_listing, so with the old one still in place the deleted file could
    // be written again.
    m_listing = HitListing(); // Its edits go with it.
    // Takes the second name offered, or an empty one when there are fewer than two.
    Open(m_listing.FileNames().value(1));
}

// Entry 0 stands for no selection: nothing is picked and the card is released. Unlike the group
// list, entries are indexed by the row number itself, without subtracting 1.
void FrequentHitsPage::Select(int entry)
{
    m_listing.Select(entry);
    m_picked = entry > 0;
    if (entry > 0)
        m_card.ReadCardByNumber(m_listing.Entries()[entry].Id);
    else
        m_card.Release();
    ShowListing();
}

// Plain use erases the selected entry. With Ctrl it calls EraseFromSelected instead and beeps if
// that returns false. Select then reads the card of whichever entry is now selected.
void FrequentHitsPage::Erase()
{
    if (!CtrlDown())
        m_listing.EraseSelected();
    else if (!m_listing.EraseFromSelected())
        Beep();
    Select(m_listing.Selected());
}

// Ctrl widens the action from the selected entry to the whole listing. The selection is taken
// again afterwards, because compacting may have moved or removed entries.
void FrequentHitsPage::Compact()
{
    CtrlDown() ? m_listing.CompactAll() : m_listing.CompactSelected();
    Select(m_listing.Selected());
}

// The lines of the pointed card are cleared before the same card is entered. Needs a listing with
// entries, since the selected one is read without a test.
void FrequentHitsPage::Overlay()
{
    m_card.Release();
    EnterPDFCard(FormatPDFNum(m_listing.Entries()[m_listing.Selected()].Id));
}

void FrequentHitsPage::ShowListing()
{
    // Puts the name of the open file back into the box, replacing a typed name that was not
    // opened.
    m_typedName = FilePart(m_listing.Path());
    m_fileNames = m_listing.FileNames();
    // The tests come before the indexing, so an empty listing is not read. The group must be set
    // before the lists are filled, because the group list takes its rows from m_group and is
    // hidden without it.
    m_group =
        HasEntries() && m_picked ? LoadDuplicateGroup(m_listing.Entries()[m_listing.Selected()].Id) : std::nullopt;
    m_hitList.FillpList();
    m_groupList.FillpList();
}

} // namespace kelo
