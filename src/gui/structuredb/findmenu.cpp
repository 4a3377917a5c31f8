// The Find menu of the structure database window: its searches, the categories, the user files made of the structures,
// the scatter plot and the database's log and notice.

#include "engine/core/changes.h"
#include "engine/core/closing.h"
#include "engine/core/commands/cardfilters.h"
#include "engine/core/commands/chemfilter.h"
#include "engine/core/commands/hitlists.h"
#include "engine/core/errorhandler.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/prompts.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/status.h"
#include "engine/core/viewfile.h"
#include "engine/core/windows.h"
#include "engine/model/cardfilters.h"
#include "engine/model/refdatabases.h"
#include "engine/model/structure.h"
#include "engine/refdb/cardtests.h"
#include "engine/refdb/databasetexts.h"
#include "engine/refdb/editors/entrychecks.h"
#include "engine/structuredb/categories.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/referencepatterns.h"
#include "engine/workspace/structures/icsdbuild.h"
#include "gui/structuredb/databasefiles.h"
#include "gui/structuredb/strings.h"
#include "gui/structuredb/structurelegend.h"
#include "gui/structuredb/structurelist.h"
#include "gui/structuredb/xcdata.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace kelo {
namespace {

constexpr int MostListedWhole = 16;       // structures of a database that is listed rather than searched
constexpr std::size_t FewestPlotted = 10; // listed structures that make a scatter plot

} // namespace

/// The Find menu, made anew each time that it drops down. A database of few structures is listed whole: its searches
/// stay off, and no user file is made of it.
void xCData::FillFindMenu(Menu& menu)
{
    const auto search = [this](std::function<bool()> ask, std::function<bool(const GcsdEntry&)> test) {
        return [this, ask = std::move(ask), test = std::move(test)] {
            if (ask()) {
                const bool wasEmpty = !HasListedStructures();
                AppendFound([this, &test](const GcsdEntry& entry) {
                    return (m_categoryBit == 0 || (entry.Categories & m_categoryBit) != 0) && test(entry);
                });
                m_list.FillpList();
                // A search kept to a category that left the list empty points at the category beside it.
                if (wasEmpty && !HasListedStructures())
                    SelectCategoryRow(m_categoryBit);
                Notify(Changed::Hits);
            }
        };
    };
    const Predicate searchable = [this] {
        return DatabaseCount() > MostListedWhole && int(Listing.Entries.size()) < MostListedStructures;
    };
    menu.Add("optFind(0)", Str::Recall,
             [this] {
                 if (const std::optional<QString> text = InputText(GetResText(Str::RecallPrompt), {}, 64)) {
                     RecallStructures(*text);
                     m_list.FillpList();
                     Notify(Changed::Hits);
                 }
             })
        .EnabledIf(searchable);
    menu.Add("optFind(1)", Str::Chemistry,
             search([] { return Command::ShowChemFilter(ChemMode::Structures) && CheckChemFilter(IfBlank::Report); },
                    [](const GcsdEntry& entry) { return CSDChemistryOK(CurrentGcsd(), entry); }))
        .EnabledIf(searchable);
    menu.Add(
            "optFind(2)", Str::Stoichiometry,
            search([] { return Command::ShowCardFilter(WindowId::xForm, FilterMode::Structures); }, CSDStoichiometryOK))
        .EnabledIf(searchable);
    // A kind of displacement values chosen alone, with no cell data, is a search too: for every structure of the kind.
    menu.Add("optFind(3)", Str::UnitCellData,
             search(
                 [] {
                     return Command::ShowCardFilter(WindowId::xUnit, FilterMode::Structures) || ThermalKindFilter > 0;
                 },
                 CSDCellOK))
        .EnabledIf(searchable);
    menu.Add("optFind(14)", Str::ListAllStructures,
             [this] {
                 LoadListed();
                 m_list.FillpList();
                 Notify(Changed::Hits);
             })
        .EnabledIf([this] { return DatabaseCount() > 0 && DatabaseCount() <= MostListedStructures; });
    menu.Add("optFind(16)", Str::ColorByCategory, [this] {
        QStringList names;
        for (const StructureCategory& category : m_categories)
            names << category.Name;
        if (OpenStructureLegend(names) && HasListedStructures())
            m_list.FillpList();
    });
    FillCategoryMenu(menu.AddMenu("optFind(12)", Str::StructureCategory));
    menu.AddSeparator();
    menu.Add("optFind(11)", Str::ScatterPlot, [this] { PlotColumns(); }).EnabledIf([] {
        return Listing.Entries.size() >= FewestPlotted;
    });
    menu.Add("optFind(4)", Str::SimilarStructures,
             [this] {
                 AppendFound(SimilarStructureTest(CurrentStructure));
                 m_list.FillpList();
                 Notify(Changed::Hits);
             })
        .EnabledIf([searchable] {
            return searchable() && FormOpen(WindowId::xTrace) && CurrentStructure.Header.CellAtoms > 0;
        });
    menu.AddSeparator();
    menu.Add("optFind(6)", Str::CreatePdf, [this] { CreateUserfile(); }).EnabledIf([this] {
        return !IndexingBusy && DatabaseCount() > MostListedWhole && !IsIcsdPath(CurrentGcsd());
    });
    Menu& userfiles = menu.AddMenu("optFind(7)", Str::AddToUserfile);
    const std::vector<int> targets = UserFileTargets();
    userfiles.EnabledIf([some = !targets.empty()] {
        const CSDListEntry* selected = SelectedEntry();
        return !IndexingBusy && some && selected && !selected->Entry.Deleted;
    });
    for (std::size_t i = 0; i < targets.size(); ++i)
        userfiles
            .Add(Indexed("optUser", int(i)), DBDescription(DbDetail::Plain, targets[i]),
                 [db = targets[i]] {
                     if (const CSDListEntry* item = SelectedEntry()) {
                         ReadListedStructure(*item);
                         AddStructureToUserfile(CurrentGcsd(), item->Entry, db);
                     }
                 })
            .EnabledIf([db = targets[i]] { return RefDB[db].Count < MostUserRecords; });
    menu.Add("optFind(8)", Str::IcsdAccess, Changing([this] { BuildCompactSets(); }, true)).EnabledIf([] {
        return !IndexingBusy && FileExists(RefDbPaths.IcsdPath);
    });
    menu.AddSeparator();
    menu.Add("optFind(10)", Str::BrowseLogFile, [] { ViewFile(CSDPartPath(CurrentGcsd(), 0)); }).EnabledIf([] {
        return FileExists(CSDPartPath(CurrentGcsd(), 0));
    });
    menu.Add("optFind(15)", Str::CopyrightNotice, [this] { FlipNotice(); }).CheckedIf([this] {
        return m_noticeBox.isVisible();
    });
}

void xCData::SelectCategoryRow(int bit)
{
    const auto at = std::ranges::find_if(
        m_categories, [bit](const StructureCategory& category) { return CategoryBit(category.Id) == bit; });
    if (bit != 0 && at != m_categories.end())
        m_categoryList.SelectRow(int(at - m_categories.begin()) + 1);
}

/// The compact sets of the ICSD, built into the folder of the databases while the window waits.
void xCData::BuildCompactSets()
{
    setEnabled(false);
    Guarded("i2j", [] {
        Progress progress(WorkingText(EscHint::Shown));
        BuildCSDFromICSD(IcsdBuild::CompactSets, [&progress](double share) { return progress.Update(share); });
    });
    setEnabled(true);
    ClearStatus();
}

/// A category lists the database's members of it; with Ctrl, it keeps only its members on the list, and the searches
/// keep to it until "All Categories" is chosen.
void xCData::FillCategoryMenu(Menu& menu)
{
    const auto keep = [this](int bit) {
        if (bit == 0)
            return;
        m_categoryBit = bit;
        std::erase_if(Listing.Entries, [bit](const CSDListEntry& item) { return (item.Entry.Categories & bit) == 0; });
        Listing.Selected = HasListedStructures() ? 1 : 0;
    };
    menu.Add("optCats(0)", Str::AllCategories, [this] { m_categoryBit = 0; }).CheckedIf([this] {
        return m_categoryBit == 0;
    });
    int index = 0;
    for (const StructureCategory& category : m_categories) {
        const int bit = CategoryBit(category.Id);
        const QString caption = "&" + QString::number(category.Id) + "  " + StripExt(category.Name);
        auto& item = menu.Add(Indexed("optCats", ++index), caption, [this, bit, keep, name = category.Name] {
            if (CtrlDown()) {
                keep(bit);
            } else {
                ClearListed();
                AppendFound([bit](const GcsdEntry& entry) { return (entry.Categories & bit) != 0; });
                if (!HasListedStructures())
                    ShowStatus(Status::Logged, ResTextSub(Str::NoneInCategory, name));
            }
            m_list.FillpList();
            m_categoryList.FillpList();
            Notify(Changed::Hits);
        });
        item.CheckedIf([this, bit] { return m_categoryBit == bit; });
    }
}

void xCData::CreateUserfile()
{
    if (!AskOkCancel(GetResText(Str::TakesAWhile)))
        return;
    std::optional<QString> name;
    for (;;) {
        name = InputText(GetResText(Str::EnterSubfileName), BaseName(CurrentGcsd()), 64);
        if (!name)
            return;
        *name = BaseName(CheckFileName(*name));
        if (!name->isEmpty() && ConfirmOverwrite(PdfFile(*name + ".xid")))
            break;
    }
    const int set = AskUserSetNumber();
    // The hit lists show cards by the databases that they come from, which the new file renumbers.
    UnloadHitWindows();
    ReferenceFileResult result;
    {
        Progress progress(WorkingText(EscHint::Shown));
        result = CreateReferenceFile(CurrentGcsd(), *name, set,
                                     [&progress](double share) { return progress.Update(share); });
    }
    ClearStatus();
    MsgNote(ReferenceFileNote(*name + ".xid", result));
}

/// Plots two columns of the list against each other; a picked point selects its structure, or erases it from the
/// list.
void xCData::PlotColumns()
{
    Command::ShowScatterPlot(StructureXYSource([this](bool erase, int entry) {
        Listing.Selected = entry;
        if (erase)
            Erase(entry);
        else
            m_list.FillpList();
        Notify(Changed::Hits);
    }));
}

} // namespace kelo
