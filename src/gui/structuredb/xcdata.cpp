// The frame of the structure database window: its rows of buttons, the choice of the database and of the ICSD, and the
// list that the structure window and the main window show of it.

#include "gui/structuredb/xcdata.h"

#include "engine/core/changes.h"
#include "engine/core/commands/later.h"
#include "engine/core/commands/structureview.h"
#include "engine/core/errorhandler.h"
#include "engine/core/keystate.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/cards.h"
#include "engine/model/refdatabases.h"
#include "engine/model/structure.h"
#include "engine/services/files/textreports.h"
#include "engine/services/view/listentries.h"
#include "engine/structuredb/gcsdfiles.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structures/files/csdentrypoints.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/refdb/carddrag.h"
#include "gui/structuredb/databasefiles.h"
#include "gui/structuredb/icsdchoice.h"
#include "gui/structuredb/strings.h"
#include "gui/structuredb/structurelist.h"
#include "gui/structures/hitlist.h"
#include "gui/structures/pages.h"
#include "gui/wholefit/phasehandover.h"
#include "platform/paths.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr int CDataPlace = 70;
constexpr int MostListedOnChoice = 500;

} // namespace

xCData::xCData()
    : ToolWindow(
          WindowId::xCData, [] { return ListingCaption(); }, CDataPlace),
      m_noticeButton(Button("NoteOK", Str::HideNotice, [this] { FlipNotice(); }))
{
    Listing.SortKey = int(CSDSortCode::PhaseId);
    Listing.SortCaption.clear();
    if (MakeNamedDatabase())
        m_files = DatabaseFiles();
    m_categoryList.setVisible(false);
    FitCategoryList();
    m_categoryList.EnabledIf([this] { return Editable() && !m_categories.empty(); });
    m_noticeBox.EnabledIf([this] { return Editable(); });
    m_noticeBox.setVisible(false);
    m_noticeButton.setVisible(false);
    SetLayout(Column{FileRow(), DatabaseRow(), EditRow(), Grow(Row{Grow(m_list), m_categoryList}),
                     Row{Column{m_noticeButton, Stretch{}}, Grow(m_noticeBox)}});
    Sizable(1200, 460);
    setAcceptDrops(true);
    Key("Ctrl+G", ToggleResultOption);
    Key("Menu", [this] {
        if (auto* find = findChild<QPushButton*>("FindOK"))
            find->click();
    });
    ChooseDatabase(CurrentPosition());
    // A structure recalled from outside may make another database current.
    On(Changed::Databases, [this] {
        if (CurrentGcsd() != m_database)
            ChooseNamed(RefDbPaths.GcsdFile);
    });
}

/// The selected structure is the one that the structure window shows, read from this database and not marked deleted.
bool xCData::CanReplaceSelected() const
{
    const CSDListEntry* item = SelectedEntry();
    return item && !item->Entry.Deleted && item->Entry.Number == CurrentStructure.Header.GcsNumber;
}

/// The whole database is listed, in an order other than that of rising numbers.
bool xCData::CanRenumber() const
{
    return Editable() && HasListedStructures() && Listing.SortKey != int(CSDSortCode::Number) &&
           (!CurrentFile() || int(Listing.Entries.size()) == DatabaseCount());
}

bool xCData::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && HitListShown())
        FlipHitList(false);
    return ToolWindow::event(event);
}

const DatabaseFile* xCData::FileOf(const QString& gcsdPath) const
{
    const auto at =
        std::ranges::find_if(m_files, [&](const DatabaseFile& file) { return CSDPartPath(file.Path, 1) == gcsdPath; });
    return at == m_files.end() ? nullptr : &*at;
}

int xCData::CurrentPosition() const
{
    const DatabaseFile* file = CurrentFile();
    return file ? int(file - m_files.data()) : -1;
}

int xCData::DatabaseCount() const
{
    const DatabaseFile* file = CurrentFile();
    return file ? file->Count : -1;
}

bool xCData::CanAdd() const
{
    return Editable() && FormOpen(WindowId::xTrace) && CurrentStructure.Cell.SpaceGroup > 0 &&
           CurrentStructure.AtomCount() > 0 && DatabaseCount() >= 0 && DatabaseCount() < MostUserRecords;
}

Item xCData::FileRow()
{
    const Predicate hasEntries = [] { return HasListedStructures(); };
    return Tight(Row{
        CloseButton("ExitOK"),
        Button("FindOK", Str::FindMenu).DropsDown([this](Menu& menu) { FillFindMenu(menu); }).Tip(Str::FindTip),
        Button("KillOK", Str::Erase, [this] { Erase(Listing.Selected); })
            .OnRightClick([this] {
                ClearListed();
                m_list.FillpList();
            })
            .Tip(Str::EraseFromListTip)
            .EnabledIf(hasEntries),
        Button("PrntOK", Str::Print,
               [this] {
                   if (CtrlDown())
                       PrintAllStructures();
                   else
                       PrintListing(false);
               })
            .OnRightClick([this] { PrintListing(true); })
            .Tip(Str::SetupPrinterTip)
            .EnabledIf(hasEntries),
        Button("SaveOK", Str::Save, [this] { SaveListing(); }).EnabledIf(hasEntries),
        Button("CopyOK", Str::Copy,
               [this] {
                   const DatabaseFile* file = CurrentFile();
                   CopyListToClipboard(StructureTable(false), {.Note = file ? file->Description : QString()});
               })
            .EnabledIf(hasEntries),
        Button("YearOK", Str::YearColumn,
               [this] {
                   Listing.ShowYear = !Listing.ShowYear;
                   m_list.FillpList();
                   Notify(Changed::Hits);
               })
            .CheckedIf([] { return YearShown(); })
            .EnabledIf([] { return HasYears(); }),
        HelpButton(),
        Button("FlipWH", Str::FlipList, [this] { Dock(false); })
            .OnRightClick([this] { Dock(true); })
            .Tip(Str::FlipListTip),
        IconButton("AutoFind", "find", [this] { m_icsd.Search(*this); }).Tip(Str::FindAutomatically),
        IconButton("FileOpen", "open",
                   [this] {
                       if (m_icsd.Browse())
                           ChooseIcsd(m_icsd.Position());
                   })
            .Tip(Str::FindManually),
        Grow(m_icsd.List("dList", 24, [this](int position) { ChooseIcsd(position); })),
    });
}

/// The database chosen, and what is done to it as a whole.
Item xCData::DatabaseRow()
{
    const Bound<int> chosen{[this] { return CurrentPosition(); }, [this](int position) { ChooseDatabase(position); }};
    const auto descriptions = [this] {
        QStringList texts;
        for (const DatabaseFile& file : m_files)
            texts << file.Description;
        return texts;
    };
    return Tight(Row{
        Grow(Choice("fList", descriptions, chosen).Width(30, 14).Tip(Str::DatabaseFiles)),
        Button("fErase", Str::DeleteUserfile, [this] { DeleteDatabase(); })
            .Tip(Str::DeleteDatabaseTip)
            .EnabledIf([this] { return Editable() && DatabaseCount() >= 0; }),
        Button("NewCSD", Str::NewDatabase, [this] { NewDatabase(); }).Tip(Str::NewDatabaseTip),
        Button("Rename", Str::RenameDatabase, [this] { RenameDatabase(); }).EnabledIf([this] { return Editable(); }),
    });
}

Item xCData::EditRow()
{
    const Predicate canEdit = [this] { return Editable() && HasListedStructures(); };
    const auto others = [this](Menu& menu) {
        std::vector<const DatabaseFile*> mergeable;
        for (const DatabaseFile& file : m_files)
            if (&file != CurrentFile() && file.Count > 0 && file.Count < MostUserRecords)
                mergeable.push_back(&file);
        if (mergeable.empty())
            return;
        menu.Add("MergeL0", ResTextSub(Str::MergeWithOneOf, CurrentGcsd()), {}).EnabledIf([] { return false; });
        menu.AddSeparator();
        for (std::size_t i = 0; i < mergeable.size(); ++i)
            menu.Add(Indexed("optGCSD", int(i)), "&" + QString::number(i + 1) + "  " + mergeable[i]->Description,
                     Changing([this, path = mergeable[i]->Path] { MergeWith(path); }));
    };
    return Tight(Row{
        Button("AddOne", Str::Add, Changing([this] { AddStructure(false); })).Tip(Str::AddTip).EnabledIf([this] {
            return CanAdd();
        }),
        Button("Update", Str::Update, Changing([this] { AddStructure(true); })).Tip(Str::UpdateTip).EnabledIf([this] {
            return CanAdd() && CanReplaceSelected();
        }),
        Button("FlipOK", Str::MarkDeleted, Changing([this] { FlipDeleted(); }))
            .Tip(Str::MarkDeletedTip)
            .EnabledIf(canEdit),
        Button("GCSNum", Str::Renumber, Changing([this] { RenumberListed(); })).Tip(Str::RenumberTip).EnabledIf([this] {
            return CanRenumber();
        }),
        Button("PackOK", Str::Compact, Changing([this] { CompactDatabase(); }, true))
            .Tip(Str::CompactTip)
            .EnabledIf([this] { return Editable() && DatabaseCount() > 0; }),
        Button("cMerge", Str::Merge).DropsDown(others).Tip(Str::MergeTip).EnabledIf([this] {
            return Editable() && DatabaseCount() > 0 && DatabaseCount() < MostUserRecords;
        }),
        IconButton("WPFAdd", "fit-profiles", [this] { SendToFit(); })
            .Tip(Str::WholePatternFitting)
            .VisibleIf([] { return FormOpen(WindowId::xWhole); })
            .EnabledIf([] { return SelectedEntry() != nullptr; }),
        Stretch{},
        Button("EditOK", Str::EditCategories,
               [this] {
                   // Without categories there is nothing to tick: the file that names them is opened first.
                   if (m_categories.empty()) {
                       EditCategoryFile();
                       m_categoriesShown = true;
                   } else {
                       m_categoriesShown = !m_categoriesShown;
                   }
                   m_categoryList.setVisible(m_categoriesShown && m_list.isVisible());
                   m_categoryList.FillpList();
               })
            .OnRightClick([this] { EditCategoryFile(); })
            .Tip(Str::EditCategoriesTip)
            .EnabledIf([this] { return Editable(); }),
    });
}

/// A change of the database, after which the list is read anew: also after a change that was refused, since the
/// refusal may be that another copy of the program changed the database since the list was read.
Handler xCData::Changing(std::function<void()> change, bool whole)
{
    return [this, change = std::move(change), whole] {
        const Listed before = whole ? Listed{} : ListedNow();
        try {
            change();
        } catch (...) {
            Refresh(before);
            throw;
        }
        Refresh(before);
    };
}

xCData::Listed xCData::ListedNow() const
{
    const std::optional<GcsdCounts> counts = ReadGcsdCounts(CurrentGcsd());
    const int count = counts ? counts->RecordCount : -1;
    return {CurrentGcsd(), count, !counts || int(Listing.Entries.size()) >= count};
}

void xCData::Refresh(const Listed& before)
{
    const int record = SelectedEntry() ? SelectedEntry()->RecNo : 0;
    m_files = DatabaseFiles();
    // A compaction that dropped records gave the others new places.
    const std::optional<GcsdCounts> counts = ReadGcsdCounts(CurrentGcsd());
    if (before.Whole || before.Database != CurrentGcsd() || !counts || counts->RecordCount < before.Count)
        LoadListed();
    else
        RelistAfterChange(before.Count);
    const auto at = std::ranges::find(Listing.Entries, record, &CSDListEntry::RecNo);
    if (at != Listing.Entries.end())
        Listing.Selected = int(at - Listing.Entries.begin()) + 1;
    m_list.FillpList();
    Notify(Changed::Hits);
}

void xCData::ChooseDatabase(int position)
{
    SaveNotice();
    ClearListed();
    if (position >= 0 && position < int(m_files.size())) {
        const DatabaseFile& file = m_files[std::size_t(position)];
        RefDbPaths.GcsdFile = file.Path;
        const bool asked = ShiftDown() || CtrlDown() || AltDown();
        if (file.Count <= MostListedStructures && (asked || file.Count <= MostListedOnChoice))
            LoadListed();
    }
    m_database = CurrentGcsd();
    m_notice = ReadGcsdNotice(m_database);
    m_noticeChanged = false;
    // The ticks of a structure of the database before belong to none of this one's, nor to the next one added.
    m_ticked = 0;
    m_list.FillpList();
    m_categoryList.FillpList();
}

void xCData::ChooseNamed(const QString& name)
{
    RefDbPaths.GcsdFile = name;
    m_files = DatabaseFiles();
    ChooseDatabase(CurrentPosition());
}

/// The chosen file becomes the ICSD of the program, which is opened to see that it is one; its database form asks for
/// the password.
void xCData::ChooseIcsd(int position)
{
    m_icsd.Choose(position);
    if (OpenIcsdIndex(RefDbPaths.IcsdPath, 0, -1))
        ClearStatus();
}

/// The selected structure joins whole pattern fitting as a new phase; the structure window keeps its own.
void xCData::SendToFit()
{
    const CSDListEntry* item = SelectedEntry();
    if (!item || !FormOpen(WindowId::xWhole))
        return;
    const BusyCursor busy;
    Guarded("cdm", [item] { AddFitPhase(ListedStructure(*item)); });
}

namespace {

/// The list at the side of the structure window: the same rows without their Laue classes, a click opens the structure
/// there.
ListContent StructureHitList()
{
    constexpr int LaueColumn = 5;
    ListContent content;
    content.Fill = [] {
        Table table = StructureTable(false);
        for (TableRow& row : table.Rows)
            row.Cells[LaueColumn].clear();
        return table;
    };
    content.Follows = Changed::Hits;
    content.OnSelect = ShowListedStructure;
    content.OnHeaderClick = [](int column) {
        SortListed(column);
        Notify(Changed::Hits);
    };
    return content;
}

/// The structures of the selected cards of the retrieval list go to the current structure database, as a drop of
/// those cards on the database window would add them.
void AddCardsToDatabase(const QString& database, const QList<int>& rows)
{
    xCData* window = FindWindow<xCData>();
    if (!window)
        RefDbPaths.GcsdFile = database;
    else if (database.compare(RefDbPaths.GcsdFile, Qt::CaseInsensitive) != 0)
        window->SelectGCSD(database);
    if (ShowWindow(WindowId::xCData))
        if ((window = FindWindow<xCData>()))
            window->DropICSD(ListedCards(PhaseIdList, rows));
}

/// An entry of the list dropped on the main window: its structure becomes the current one, as by a double click, and
/// its pattern is calculated, as by the structure window's Calculate button.
void CalcListedStructure(int record)
{
    const auto at = std::ranges::find(Listing.Entries, record, &CSDListEntry::RecNo);
    if (at != Listing.Entries.end() && OpenListedStructure(int(at - Listing.Entries.begin()) + 1))
        CalcInWindow(CalcPurpose::Interactive);
}

/// An entry of the list dropped on whole pattern fitting: its structure as stored, as the window's button sends it.
std::optional<Structure> ListedStructureOf(int record)
{
    const auto at = std::ranges::find(Listing.Entries, record, &CSDListEntry::RecNo);
    if (at == Listing.Entries.end())
        return std::nullopt;
    return ListedStructure(*at);
}

const Registration registration{[] {
    RegisterWindow<xCData>(WindowId::xCData);
    Command::AddCardsToStructureFile.Handle(AddCardsToDatabase);
    Command::CalcListedStructure.Handle(CalcListedStructure);
    Command::ListedStructureOf.Handle(ListedStructureOf);
    SetStructureHitList(StructureHitList());
}};

} // namespace

} // namespace kelo
