/*
 * Lays out the databases to search beside the search filters, with the focus and chemistry
 * settings below. One table, Filters, feeds the filter list: it gives the captions, the flags to
 * switch and what to run when one is ticked. The flags are the settings themselves, so nothing has
 * to be copied back when the page closes. Changes to the filters are announced as
 * Changed::Filters, which both lists follow, so they show what a dialog or another control has
 * changed.
 */
#include "engine/core/commands/cardfilters.h"
#include "engine/core/commands/chemfilter.h"
#include "engine/core/viewfile.h"
#include "engine/core/windows.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/cardtests.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/tableview.h"
#include "gui/searchmatch/chemistry/filterfilebox.h"
#include "gui/searchmatch/setup/pages.h"
#include "gui/searchmatch/setup/strings.h"

#include <QSplitter>

namespace kelo {
namespace {

// The changes after which both lists are filled again.
constexpr Changes Parameters = Changed::Settings | Changed::Filters;

// Flag is a reference, so an entry keeps no state of its own, and the setting can be changed
// through a constant entry.
struct FilterEntry {
    ResText Caption;
    bool& Flag;
    /// Runs once the flag is on, and may switch it off again.
    void (*WhenTicked)() = nullptr;
};

// WhenTicked is a plain function pointer and can carry no data, so the window is fixed as a
// template argument. AskFilter below does the same.
template <WindowId Dialog>
void Open()
{
    ShowWindow(Dialog);
}

template <WindowId Dialog>
void AskFilter()
{
    Command::ShowCardFilter(Dialog, FilterMode::Search);
}

// The tick stays only if the dialog returns true and the filter then passes its check. After a
// false result from the dialog the check is not run at all.
void AskChemistry()
{
    SMParams.UseChemFilter = Command::ShowChemFilter(ChemMode::Search) && CheckChemFilter(IfBlank::Report);
}

// The tick goes off again when no file is set.
void RequireFluorFile()
{
    SMParams.UseFluorescence = !RefDbPaths.FluorFile.isEmpty();
}

// The window is only widened: 2 becomes 4, while 6 stays 6. Taking the tick away later does not
// bring the old width back.
void WidenWindowForFilm()
{
    constexpr int NarrowestFilmWindow = 4;
    SMParams.TwoThetaWindow = std::max(SMParams.TwoThetaWindow, NarrowestFilmWindow);
}

// The order here is the order of the rows, and ApplyFilterCheck finds an entry by its row. An
// entry without a function just switches its flag.
const FilterEntry Filters[]{
    {Str::UseChemistryFilter, SMParams.UseChemFilter, AskChemistry},
    {Str::UseFluorescentData, SMParams.UseFluorescence, RequireFluorFile},
    {Str::UseStoichiometryFilter, SMParams.UseStoichFilter, AskFilter<WindowId::xForm>},
    {Str::UseCellDataFilter, SMParams.UseCellFilter, AskFilter<WindowId::xUnit>},
    {Str::UsePdfDataFilter, SMParams.UseDataFilter, AskFilter<WindowId::xMisc>},
    {Str::UsePdfColorFilter, SMParams.UseColorFilter, AskFilter<WindowId::xCPDF>},
    {Str::SinglePhaseSearch, SMParams.SinglePhase},
    {Str::SevereOrientationSearch, SMParams.SevereOrientation},
    {Str::FilmDataSearch, SMParams.FilmData, WidenWindowForFilm},
    {Str::StrongestLineInFocus, SMParams.FocusStrongestLine},
    {Str::IgnoreDataOutsideFocus, SMParams.IgnoreOutsideFocus},
    {Str::ExcludeDuplicatePhases, SMParams.ExcludeDuplicates},
    {Str::ExcludeIsotypicalPhases, SMParams.ExcludeIsotypes},
    {Str::ExcludeMetallicPhases, SMParams.ExcludeMetallic},
    {Str::ExcludeDeletedPhases, SMParams.ExcludeDeleted},
    {Str::ExcludeIcsdHits, SMParams.ExcludeICSD},
    {Str::ExcludeRdbOrganics, SMParams.ExcludeOrganics},
    {Str::DemoteExcessiveLines, SMParams.DemoteExcessLines},
    {Str::EraseExistingHits, SMState.SMEraseHits},
    {Str::ClassLegendTitle, SMState.SMClassColors, Open<WindowId::xClass>},
};

// The flag is set before WhenTicked runs, because that function may clear it again. The notice
// comes last, so that the list shows the final state. Rows count from 1, so row 1 is entry 0.
void ApplyFilterCheck(int row, bool ticked)
{
    const FilterEntry& entry = Filters[row - 1];
    entry.Flag = ticked;
    if (ticked && entry.WhenTicked)
        entry.WhenTicked();
    Notify(Changed::Filters);
}

// Clears all flags of the table, including the two that belong to SMState, and sends one notice
// for the lot. WhenTicked is not called, as it belongs to switching on.
void UncheckAllFilters()
{
    for (const FilterEntry& entry : Filters)
        entry.Flag = false;
    Notify(Changed::Filters);
}

Item FilterList()
{
    ListContent list;
    list.Follows = Parameters;
    list.Fill = [] {
        Table table{{}, {{{}, Align::Left}}, {}};
        for (const FilterEntry& entry : Filters)
            table.AddRow({entry.Caption}).Checked = entry.Flag;
        return table;
    };
    list.OnCheck = ApplyFilterCheck;
    return Column{Label("FileID(1)", Str::SearchFilters).Tip(Str::UncheckFiltersTip).OnClick(UncheckAllFilters),
                  Grow(ListView("smFilter", list).WithoutHeader())};
}

Table DatabaseTable(const DatabaseChoice& databases)
{
    Table table{{}, {{{}, Align::Left}, {}, {{}, Align::Left}}, {}};
    for (const auto& [db, ticked] : databases.Entries()) {
        // The text is asked for by row number, counted from 1. The count is taken before the row
        // is added, so the first entry gets RowCount() + 1 = 1.
        TableRow& row = table.AddRow(databases.Text(table.RowCount() + 1).split(u'\t'));
        // An entry with a negative number is set in bold and gets no tick state; only the others
        // can show one.
        row.Bold = db < 0;
        if (db >= 0)
            row.Checked = ticked;
    }
    return table;
}

Item DatabaseList(DatabaseChoice& databases, const Handler& search)
{
    ListContent content;
    content.Follows = Parameters;
    content.Fill = [&] { return DatabaseTable(databases); };
    content.CurrentRow = [&] { return databases.Highlighted(); };
    content.OnSelect = [&](int row) { databases.Highlight(row); };
    content.OnCheck = [&](int row, bool ticked) { databases.Tick(row, ticked); };
    content.OnMove = [&](int row, int target) { databases.Move(row, target); };
    content.OnDoubleClick = [search](int) { search.Run(); };
    auto& list = ListView("smList", content).WithoutHeader().EnabledIf([&] { return databases.Highlighted() > 0; });
    list.OnChange([&] { list.FillpList(); });

    const auto heading = [&] { return GetResText(Str::SubfilesToSearch) + databases.Note(); };
    // The ticks are cleared behind the list's back, so the list has to be filled again here.
    const auto clearTicks = [&] {
        databases.ClearTicks();
        list.FillpList();
    };
    // A description is plain text, although its extension is also one of the XML data files'.
    const auto view = [&] { ViewFileAt({.Path = databases.DescriptionFile(), .Kind = ViewKind::Text}); };
    auto& describe =
        Label("FileID(2)", "[?]").OnClick(view).VisibleIf([&] { return !databases.DescriptionFile().isEmpty(); });
    // The sign stands by the heading that it belongs to, clear of the filters' heading beside the list.
    return Column{Row{Label("FileID(0)", heading).OnClick(clearTicks), describe, Stretch{}}, Grow(list)};
}

// The share is the part of the width that the left side takes. A stored value outside 0.1 to 0.9,
// such as 0, is replaced, so that neither side starts squeezed to almost nothing.
Item SharingWidth(Item left, Item right)
{
    constexpr float UsualShare = 0.53f;
    constexpr int Whole = 10000;
    float& share = SMState.SMSetupSplit;
    if (share < 0.1f || share > 0.9f)
        share = UsualShare;

    const Split split(Qt::Horizontal, left, right);
    auto* border = static_cast<QSplitter*>(split.Widget);
    border->setObjectName("Border");
    // The splitter scales these sizes to its real width, so only their ratio counts: a share of
    // 0.53 gives 5300 and 4700.
    border->setSizes({ToInt(share * Whole), ToInt((1 - share) * Whole)});
    // Stores the new share at each move of the border: a position of 200 in a width of 500 gives
    // 0.4. The border is the sender itself, so the connection ends with it and the captured
    // pointer stays valid.
    QObject::connect(border, &QSplitter::splitterMoved,
                     [border](int position) { SMState.SMSetupSplit = float(position) / float(border->width()); });
    return split;
}

/// The zoom window and the painted peaks are not the user's to choose here: the pattern decides.
Item FocusList()
{
    const auto isFree = [] { return SMParams.SMInputMode < SMFocus::ZoomWindow; };
    // The three amounts take places 0 to 2. The two further captions follow at 3 and 4 only while
    // the box is locked, so it can show them but not offer them.
    const auto entries = [isFree] {
        const QStringList amounts{Str::FocusOnMajor, Str::FocusOnMinor, Str::FocusOnTrace};
        return isFree() ? amounts : amounts + QStringList{Str::FocusOnZoom, Str::FocusOnPainted};
    };
    return Choice("smFocus", entries, SMParams.SMInputMode).EnabledIf(isFree);
}

} // namespace

Item SearchGeneralPage(DatabaseChoice& databases, const Handler& search)
{
    // Stored when left, so that the first digits of a number that is out of range are not taken for it.
    auto& minLines =
        Number("smMinL", SMParams.MinMatchLines).Range(1, 32).StoreOnLeaving().Width(3).Tip(Str::MatchingLinesTip);
    // The number counts only while the automatic choice is off, so the field is locked otherwise.
    minLines.EnabledIf([] { return !SMParams.AutoMatchLines; });
    const Column focus{Row{Grow(Check("smAuto", Str::AutomaticMatchingLines, SMParams.AutoMatchLines)), minLines},
                       FocusList()};
    const Column chemistry{Row{Grow(Check("ProFilter", Str::PromoteFilteredHits, SMParams.PromoteFiltered)),
                               Number("ProFOM", SMParams.FilteredPromotion).Range(0, 100).Clamp().Width(3)},
                           FilterFileChoice("smCFList").Tip(Str::ElementSetTip)};
    return Column{SharingWidth(DatabaseList(databases, search), FilterList()),
                  Row{Grow(focus), Divider(), Grow(chemistry)}};
}

} // namespace kelo
