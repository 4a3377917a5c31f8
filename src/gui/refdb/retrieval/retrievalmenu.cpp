#include "engine/core/commands/later.h"
#include "engine/core/commands/refdb.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/windows.h"
#include "engine/model/overlays.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/databasetexts.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/files/csdentrypoints.h"
#include "engine/workspace/retrieval/cardlist.h"
#include "engine/workspace/retrieval/cardtable.h"
#include "engine/workspace/retrieval/retrievals.h"
#include "gui/refdb/retrieval/retrievalwindow.h"
#include "gui/refdb/retrieval/strings.h"
#include "gui/refdb/similar/similaritems.h"
#include "platform/files.h"
#include "platform/text.h"

namespace kelo {
namespace {

bool CanSelectAll()
{
    return !PhaseIdList.Empty() && PhaseIdList.Count() <= ListLimit;
}

bool CanPlotColumns()
{
    constexpr int FewestPoints = 10;
    return PhaseIdList.Count() >= FewestPoints && !RefDbOptions.HideSummaryCols;
}

bool CanBrowseStructure()
{
    return SelectedCard() && SelectedCard()->Id.HasStructure() && Command::ShowCardStructure.Enabled();
}

void BrowseStructure()
{
    CurrentCard = *SelectedCard();
    Command::ShowCardStructure();
}

void ChooseColors()
{
    ShowWindow(WindowId::xClass);
    Notify(Changed::Hits);
}

void FillSimilarMenu(Menu& menu)
{
    AddSimilarityItems(menu, [&menu](Similarity kind, ResText caption) {
        MenuItem& item = menu.Add(Indexed("FindISO", int(kind)), caption, [kind] { RetrieveSimilar(kind); });
        // The Pearson symbol comes from the crystal system of the card overlaid.
        if (kind == Similarity::Pearson)
            item.EnabledIf([] { return SimilarReady() && RefOverlay[OverlayIndex].System != CardSystem::None; });
    });
    menu.AddSeparator();
    menu.Add("MinGroup", Str::MineralGroup, RetrieveOverlayGroup).EnabledIf([] {
        return SimilarReady() && RefOverlay[OverlayIndex].MineralGroup > 1;
    });
    menu.EnabledIf(SimilarReady);
}

} // namespace

void xICDD::FillMenu(Menu& menu)
{
    menu.Add("pdfSAll", Str::SelectAll + AddParen("Ctrl+A"), [this] { SelectAll(); }).EnabledIf(CanSelectAll);
    menu.Add("XYPlot", Str::ScatterPlot, [] { Command::ShowScatterPlot(CardXYSource()); }).EnabledIf(CanPlotColumns);
    FillUserfileMenu(menu.AddMenu("Userfile", Str::AddToUserfile));
    FillGcsdMenu(menu.AddMenu("Add2GCSD", Str::AddToStructureFile));
    menu.AddSeparator();

    const QString nameList = NameListFile();
    menu.Add("ListGroup", Str::MineralGroups, [this] { m_groups.Flip(); })
        .CheckedIf([this] { return m_groups.IsShown(); })
        .setEnabled(FileExists(GroupFileName()));
    menu.Add("ListNames", Str::MineralNames, [this] { m_names.Flip(); })
        .CheckedIf([this] { return m_names.IsShown(); })
        .setEnabled(FileExists(nameList));
    menu.Add("ListOther", Str::OwnMineralFile, [this] { m_names.AskOwnList(); })
        .setEnabled(nameList.isEmpty() || FileExists(nameList));
    menu.AddSeparator();

    FillMiscMenu(menu.AddMenu("MoreMisc", Str::Miscellaneous));
    FillSimilarMenu(menu.AddMenu("mnuFind", Str::SimilarPhases));
}

void xICDD::FillUserfileMenu(Menu& menu)
{
    menu.EnabledIf([] { return !PhaseIdList.Empty() && SearchContext <= CardListOwner::None; });
    for (int db = 0; db <= RefDBCount(); ++db) {
        if (!IsLocalPDF(db) || (m_owned && db != CurrentUserDB))
            continue;
        const auto add = [this, db] {
            MarkSelected(m_list.SelectedRows());
            CurrentUserDB = db;
            Command::AddHitsToUserfile();
        };
        menu.Add(Indexed("optUser", db), DBDescription(DbDetail::Dated, db), add).CheckedIf([db] {
            return db == CurrentUserDB;
        });
    }
}

void xICDD::FillGcsdMenu(Menu& menu)
{
    const bool offered = Command::AddCardsToStructureFile.Handled() && !PhaseIdList.Empty() &&
                         SearchContext == CardListOwner::None && LinkedDbLevel() > 0;
    menu.EnabledIf([offered] { return offered; });
    if (!offered)
        return;
    const auto add = [&](int item, const QString& database, const QString& caption) {
        const auto addCards = [this, database] { Command::AddCardsToStructureFile(database, m_list.SelectedRows()); };
        menu.Add(Indexed("optGCSD", item), caption, addCards).CheckedIf([database] {
            return database.compare(RefDbPaths.GcsdFile, Qt::CaseInsensitive) == 0;
        });
    };
    // The built-in databases take no structures.
    int item = 0;
    for (const QString& database : ListFiles(CsdFile({}), "*.csd"))
        if (const CsdCount count = CsdCountText(database); count.Valid && !IsSpecialCSD(database))
            add(item++, database, count.Description);
    if (item == 0)
        add(item, RefDbPaths.GcsdFile, RefDbPaths.GcsdFile);
}

void xICDD::FillMiscMenu(Menu& menu)
{
    const auto check = [&menu](int item, const QString& caption, const Bound<bool>& value) -> MenuItem& {
        return menu.AddCheck(Indexed("pCheck", item), caption, value);
    };
    const Bound<bool> trims{
        [this] { return m_trim != TrimMode::Off; },
        [this](bool) { m_trim = m_trim == TrimMode::KeepPassing ? TrimMode::Off : TrimMode::KeepPassing; }};

    check(1, Str::UseOwnNames, RefDbOptions.OwnNames).setEnabled(false);
    check(2, Str::TrimList, trims).EnabledIf(CanTrimList);
    check(3, Str::HideSummaryColumns, RefDbOptions.HideSummaryCols).OnChange(ShowHits);
    check(4, ResTextNum(Str::PartialHits, ShortListLimit), RefDbOptions.PartialList).OnChange(ShowHits);
    check(5, Str::CustomizeColumns, m_columnsShown);
    menu.Add("Colors", Str::ColorByCategories, ChooseColors).setEnabled(HasWindow(WindowId::xClass));
    menu.Add("ViewAll", Str::ListAllEntries, [] { Retrieve(ListAllCards); })
        .setEnabled(RefDB[RefDbOptions.CurrentRefDB].Count <= MaxListedCards);
    menu.Add("ViewFIZ", Str::BrowseStructure, BrowseStructure).EnabledIf(CanBrowseStructure);
    menu.AddSeparator();

    const auto refreshNames = [this] { m_names.RefreshIfLinked(); };
    check(7, Str::IncludeOrdinary, Bit(RefDbOptions.RdbPhaseMask, RdbPhase::Ordinary)).OnChange(refreshNames);
    check(8, Str::IncludeCalculated, Bit(RefDbOptions.RdbPhaseMask, RdbPhase::Calculated)).OnChange(refreshNames);
    check(9, Str::IncludeDeleted, Bit(RefDbOptions.RdbPhaseMask, RdbPhase::Deleted)).OnChange(refreshNames);
}

} // namespace kelo
