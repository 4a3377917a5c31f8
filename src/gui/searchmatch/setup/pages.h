// The pages of the search/match set-up window. Every control writes its parameter at once.
#pragma once

#include "engine/model/cards.h"
#include "engine/searchmatch/setup/databasechoice.h"
#include "engine/searchmatch/setup/exclusionlist.h"
#include "engine/searchmatch/setup/hitlisting.h"
#include "gui/kit/controls/control.h"
#include "gui/kit/layout.h"
#include "gui/kit/lists/listcontent.h"

namespace kelo {

/// The list of databases follows Changed::Settings; a double click in it runs `search`.
Item SearchGeneralPage(DatabaseChoice& databases, const Handler& search);
Item SearchAdvancedPage();

/// The card that a list on the last two pages points at. Its lines lie over the pattern until the window closes.
class PointedCard {
public:
    bool Found() const { return m_card.has_value(); }
    void ReadCardByNumber(const std::optional<CardId>& id);
    /// Opens the card window on it.
    void Show() const;
    /// Takes its lines off the pattern.
    void Release();
    /// Has the space bar and the right mouse button show it.
    ListContent ShownFrom(ListContent list);

private:
    std::optional<CardEntry> m_card;
};

Item SearchExclusionPage(ExclusionList& exclusions, PointedCard& card);

/// The frequent-hit listing, with the duplicate group of its selected entry below it.
class FrequentHitsPage {
public:
    /// `search` starts a search of the listing.
    FrequentHitsPage(PointedCard& card, const Handler& search);

    Item Content() const { return m_content; }
    bool HasEntries() const { return !m_listing.Entries().Empty(); }
    /// Changes to RefDbPaths.HitListName, if a preset has named another listing.
    void FollowPreset();
    void SaveHitListing() { m_listing.SaveHitListing(); }

private:
    ListContent HitList();
    ListContent GroupList();
    Item Buttons(const Handler& search);

    void Open(const QString& name);
    void DeleteFile();
    void Select(int entry);
    void Erase();
    void Compact();
    void Overlay();
    void ShowListing();

    PointedCard& m_card;
    HitListing m_listing;
    QString m_typedName;
    QStringList m_fileNames;
    /// Whether the user has picked an entry of the listing shown, which may then be erased and shows its group.
    bool m_picked = false;
    /// Whether the listing's file gave an entry when it was opened; only then is it offered to view or delete.
    bool m_readable = false;
    std::optional<QStringList> m_group;
    TableView& m_hitList;
    TableView& m_groupList;
    Item m_content;
};

} // namespace kelo
