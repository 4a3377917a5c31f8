// The manager of the user's structure databases: the databases of the structure-database folder, the structures of
// the chosen one, and what is done to them.

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/clipboard.h"
#include "engine/core/commands/cardfilters.h"
#include "engine/core/commands/chemfilter.h"
#include "engine/core/commands/hitlists.h"
#include "engine/core/commands/later.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/prompts.h"
#include "engine/core/registration.h"
#include "engine/core/resultlists.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/status.h"
#include "engine/core/viewfile.h"
#include "engine/graphics/page/printing.h"
#include "engine/model/cards.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/structure.h"
#include "engine/refdb/cardtests.h"
#include "engine/refdb/databasetexts.h"
#include "engine/refdb/editors/entrychecks.h"
#include "engine/reports/page/tablereport.h"
#include "engine/reports/structurereport.h"
#include "engine/services/files/textreports.h"
#include "engine/services/view/listentries.h"
#include "engine/structuredb/categories.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/referencepatterns.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/files/csdentrypoints.h"
#include "engine/structures/files/csfwriter.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structurefiles.h"
#include "engine/structures/symmetry/laueclasses.h"
#include "engine/surface/printer.h"
#include "gui/kit/controls.h"
#include "gui/kit/dragtypes.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/structuredb/databasefiles.h"
#include "gui/structuredb/icsdchoice.h"
#include "gui/structuredb/strings.h"
#include "gui/structuredb/structurelegend.h"
#include "gui/structuredb/structurelist.h"
#include "gui/structures/hitlist.h"
#include "gui/wholefit/phasehandover.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr int CDataPlace = 70;
constexpr int MostDockedRows = 500;
constexpr int MostListedOnChoice = 500;
constexpr int MostListedWhole = 16;       // structures of a database that is listed rather than searched
constexpr std::size_t FewestPlotted = 10; // listed structures that make a scatter plot

QStringList LocalFilesIn(const QMimeData& data)
{
    QStringList paths;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

class xCData : public ToolWindow {
public:
    xCData();

protected:
    bool QueryUnload(bool) override
    {
        Guarded("cdm", [this] { m_icsd.Save(); });
        return true;
    }
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ListContent Content();
    Item FileRow();
    Item DatabaseRow();
    Item EditRow();
    /// A handler that changes the database, and then lists it anew.
    Handler Changing(std::function<void()> change);

    bool Editable() const { return !IsSpecialCSD(CurrentGcsd()); }
    int DatabaseCount() const;
    bool CanAdd() const;

    void ChooseDatabase(int position);
    void NewDatabase();
    void RenameDatabase();
    void AddStructure(bool replace);
    void FlipDeleted();
    void Erase(int row);
    void RenumberListed();
    void CompactDatabase();
    void MergeWith(const QString& other);
    void CreateUserfile();
    void OpenRow(int row);
    void SendToFit();
    void ExportListed();
    void FillFindMenu(Menu& menu);
    void DragRow(int row);
    void PlotColumns();
    void PrintAllStructures();
    void FillCategoryMenu(Menu& menu);
    ListContent CategoryContent();
    void TickCategory(int row, bool ticked);
    void EditCategoryFile();
    void FlipNotice();
    void SaveNotice();
    void DeleteDatabase();
    void Dock();
    void SaveListing();
    void Refresh();

    void ChooseIcsd(int position);

    std::vector<DatabaseFile> m_files = DatabaseFiles();
    IcsdChoice m_icsd;
    std::vector<StructureCategory> m_categories = ReadCategories(CategoryFile());
    int m_categoryBit = 0; // the category that the searches keep to; 0 for all
    TableView& m_list = ListView("pList", Content());
    TableView& m_categoryList = ListView("cList", CategoryContent());
    QString m_notice;
    bool m_noticeChanged = false;
    MemoField& m_noticeBox = Memo("txtWho", {[this] { return m_notice; },
                                             [this](const QString& text) {
                                                 m_notice = text;
                                                 m_noticeChanged = true;
                                             }});
    PushButton& m_noticeButton = Button("NoteOK", Str::HideNotice, [this] { FlipNotice(); });
};

xCData::xCData()
    : ToolWindow(
          WindowId::xCData, [] { return ListingCaption(); }, CDataPlace)
{
    Listing.SortKey = int(CSDSortCode::PhaseId);
    Listing.SortCaption.clear();
    if (MakeNamedDatabase())
        m_files = DatabaseFiles();
    m_categoryList.setVisible(false);
    m_noticeBox.EnabledIf([this] { return Editable(); });
    m_noticeBox.setVisible(false);
    m_noticeButton.setVisible(false);
    SetLayout(Column{FileRow(), DatabaseRow(), EditRow(), Grow(Row{Grow(m_list), m_categoryList}),
                     Row{m_noticeButton, Grow(m_noticeBox)}});
    Sizable(1200, 460);
    setAcceptDrops(true);
    Key("Ctrl+G", ToggleResultOption);
    Key("Menu", [this] {
        if (auto* find = findChild<QPushButton*>("FindOK"))
            find->click();
    });
    ChooseDatabase(int(std::ranges::find(m_files, FilePart(CurrentGcsd()), &DatabaseFile::Name) - m_files.begin()));
}

/// A reference card dragged from a list of another window, whose pattern was calculated from a stored structure.
bool IsStructureCard(const QMimeData& data)
{
    return data.hasText() && data.text() == PDFNumText(CurrentCard.Id) && CurrentCard.Id.HasStructure();
}

void xCData::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData& data = *event->mimeData();
    if (Editable() && (IsStructureCard(data) || !LocalFilesIn(data).isEmpty()))
        event->acceptProposedAction();
}

void xCData::dropEvent(QDropEvent* event)
{
    const QMimeData& data = *event->mimeData();
    if (!Editable())
        ShowMsg(GetResText(Str::SpecialGcsd), Msg::Exclamation);
    else if (IsStructureCard(data))
        Handler(Changing([card = CurrentCard] { AddCardStructure(card); })).Run();
    else
        Handler(Changing([paths = LocalFilesIn(data)] { AddStructureFiles(paths); })).Run();
}

/// A listed structure is dragged out as the text of its structure exchange file.
void xCData::DragRow(int row)
{
    if (row < 1 || row > int(Listing.Entries.size()))
        return;
    QString text;
    if (!Guarded("csc", [&] {
            GcsdRecord record = ReadGcsdStructure(CurrentGcsd(), Listing.Entries[std::size_t(row - 1)].Entry);
            record.Phase.Reference = record.Texts.Source;
            text = JoinLines(CsfLines(record.Phase));
        }))
        return;
    auto* data = new QMimeData;
    data->setData(DragType::Structure, text.toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

ListContent xCData::Content()
{
    return {.Fill = [] { return StructureTable(false); },
            .CurrentRow = [] { return Listing.Selected; },
            .OnSelect =
                [this](int row) {
                    ShowListedStructure(row);
                    m_categoryList.FillpList();
                },
            .OnDoubleClick =
                [this](int row) {
                    if (CtrlDown())
                        ExportListed();
                    else
                        OpenRow(row);
                },
            .OnEnter = [this](int row) { OpenRow(row); },
            .OnDrag = [this](int row) { DragRow(row); },
            .OnHeaderClick =
                [this](int column) {
                    if (CtrlDown() && column == 3 && HasYears())
                        Listing.ShowYear = !Listing.ShowYear;
                    else
                        SortListed(column);
                    m_list.FillpList();
                    Notify(Changed::Hits);
                },
            .OnKey =
                [this](TableView&, const QKeyEvent& key) {
                    if (key.matches(QKeySequence::Copy) && SelectedEntry()) {
                        ClipText(SelectedEntry()->PhaseId.trimmed());
                        return true;
                    }
                    if (key.key() != Qt::Key_Delete || !HasListedStructures())
                        return false;
                    if (key.modifiers() == Qt::NoModifier)
                        Handler(Changing([this] { FlipDeleted(); })).Run();
                    else
                        Erase(Listing.Selected);
                    return true;
                }};
}

int xCData::DatabaseCount() const
{
    const auto at = std::ranges::find(m_files, FilePart(CurrentGcsd()), &DatabaseFile::Name);
    return at == m_files.end() ? -1 : at->Count;
}

bool xCData::CanAdd() const
{
    return Editable() && CurrentStructure.Cell.SpaceGroup > 0 && CurrentStructure.AtomCount() > 0 &&
           DatabaseCount() >= 0 && DatabaseCount() < MostUserRecords;
}

Item xCData::FileRow()
{
    const Predicate hasEntries = [] { return HasListedStructures(); };
    return Tight(Row{
        CloseButton("ExitOK"),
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
                       return PrintAllStructures();
                   const auto at = std::ranges::find(m_files, FilePart(CurrentGcsd()), &DatabaseFile::Name);
                   PrintTable({.Title = at == m_files.end() ? FilePart(CurrentGcsd()) : at->Description,
                               .Tag = "pcs",
                               .Body = StructureTable(false),
                               .Subtitle = GetResText(Str::StructureListing),
                               .HeadBands = {}});
               })
            .EnabledIf(hasEntries),
        Button("SaveOK", Str::Save, [this] { SaveListing(); }).EnabledIf(hasEntries),
        Button("CopyOK", Str::Copy,
               [this] {
                   const auto at = std::ranges::find(m_files, FilePart(CurrentGcsd()), &DatabaseFile::Name);
                   CopyListToClipboard(StructureTable(false),
                                       {.Note = at == m_files.end() ? QString() : at->Description});
               })
            .EnabledIf(hasEntries),
        Button("FindOK", Str::FindMenu).DropsDown([this](Menu& menu) { FillFindMenu(menu); }).Tip(Str::FindTip),
        HelpButton(),
        Button("YearOK", Str::YearColumn,
               [this] {
                   Listing.ShowYear = !Listing.ShowYear;
                   m_list.FillpList();
                   Notify(Changed::Hits);
               })
            .CheckedIf([] { return YearShown(); })
            .EnabledIf([] { return HasYears(); }),
        Button("FlipWH", Str::FlipList, [this] { Dock(); })
            .OnRightClick([] { FlipHitList(!HitListShown()); })
            .Tip(Str::FlipListTip)
            .EnabledIf(hasEntries),
        IconButton("AutoFind", "find", [this] { m_icsd.Search(*this); }).Tip(Str::FindAutomatically),
        IconButton("FileOpen", "open",
                   [this] {
                       if (m_icsd.Browse())
                           ChooseIcsd(m_icsd.Position());
                   })
            .Tip(Str::FindManually),
        Grow(Choice("dList", [this] { return m_icsd.Entries(); },
                    {[this] { return m_icsd.Position(); }, [this](int position) { ChooseIcsd(position); }})
                 .Width(24, 10)
                 .Tip(Str::FizDatabaseFile)),
    });
}

/// The database chosen, and what is done to it as a whole.
Item xCData::DatabaseRow()
{
    const Bound<int> chosen{[this] {
                                return int(std::ranges::find(m_files, FilePart(CurrentGcsd()), &DatabaseFile::Name) -
                                           m_files.begin());
                            },
                            [this](int position) { ChooseDatabase(position); }};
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
            if (file.Name != FilePart(CurrentGcsd()) && file.Count > 0 && file.Count < MostUserRecords)
                mergeable.push_back(&file);
        if (mergeable.empty())
            return;
        menu.Add("MergeL0", ResTextSub(Str::MergeWithOneOf, CurrentGcsd()), {}).EnabledIf([] { return false; });
        menu.AddSeparator();
        for (std::size_t i = 0; i < mergeable.size(); ++i)
            menu.Add(Indexed("optGCSD", int(i)), "&" + QString::number(i + 1) + "  " + mergeable[i]->Description,
                     Changing([this, name = mergeable[i]->Name] { MergeWith(name); }));
    };
    return Tight(Row{
        Button("AddOne", Str::Add, Changing([this] { AddStructure(false); })).Tip(Str::AddTip).EnabledIf([this] {
            return CanAdd();
        }),
        Button("Update", Str::Update, Changing([this] { AddStructure(true); })).Tip(Str::UpdateTip).EnabledIf([this] {
            return CanAdd() && SelectedEntry();
        }),
        Button("FlipOK", Str::MarkDeleted, Changing([this] { FlipDeleted(); }))
            .Tip(Str::MarkDeletedTip)
            .EnabledIf(canEdit),
        Button("GCSNum", Str::Renumber, Changing([this] { RenumberListed(); }))
            .Tip(Str::RenumberTip)
            .EnabledIf(canEdit),
        Button("PackOK", Str::Compact, Changing([this] { CompactDatabase(); })).Tip(Str::CompactTip).EnabledIf([this] {
            return Editable() && DatabaseCount() > 0;
        }),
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
                   m_categoryList.setVisible(!m_categoryList.isVisible());
                   m_categoryList.FillpList();
               })
            .OnRightClick([this] { EditCategoryFile(); })
            .Tip(Str::EditCategoriesTip)
            .EnabledIf([this] { return Editable(); }),
    });
}

ListContent xCData::CategoryContent()
{
    return {
        .Fill =
            [this] {
                Table table{.Columns = {{Str::StructureCategory, Align::Left}}};
                const CSDListEntry* item = SelectedEntry();
                for (const StructureCategory& category : m_categories)
                    table.AddRow({category.Name}).Checked =
                        item && (item->Entry.Categories & (1 << (category.Id - 1))) != 0;
                if (m_categories.empty())
                    table.AddRow({GetResText(Str::UndefinedCategory)});
                return table;
            },
        .OnCheck = [this](int row, bool ticked) { Handler([this, row, ticked] { TickCategory(row, ticked); }).Run(); }};
}

/// Stores the ticks in the selected structure's record or, with Ctrl, in those of every listed structure.
void xCData::TickCategory(int row, bool ticked)
{
    const CSDListEntry* item = SelectedEntry();
    if (!item || row < 1 || row > int(m_categories.size()) || !Editable())
        return;
    const int bit = 1 << (m_categories[std::size_t(row - 1)].Id - 1);
    const int mask = ticked ? item->Entry.Categories | bit : item->Entry.Categories & ~bit;
    const bool all = CtrlDown();
    std::vector<int> records;
    for (const CSDListEntry& listed : Listing.Entries)
        if (all || listed.RecNo == item->RecNo)
            records.push_back(listed.RecNo);
    SetGcsdCategories(CurrentGcsd(), records, mask);
    for (CSDListEntry& listed : Listing.Entries)
        if (all || listed.RecNo == item->RecNo)
            listed.Entry.Categories = mask;
    m_categoryList.FillpList();
}

void xCData::EditCategoryFile()
{
    if (!FileExists(CategoryFile()))
        WriteDefaultCategories(CategoryFile());
    ViewFile(CategoryFile());
    m_categories = ReadCategories(CategoryFile());
    m_categoryList.FillpList();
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
        const int bit = 1 << (category.Id - 1);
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

Handler xCData::Changing(std::function<void()> change)
{
    return [this, change = std::move(change)] {
        change();
        Refresh();
    };
}

/// Reads the folder and the current database anew, keeping the selected record where it can.
void xCData::Refresh()
{
    const int record = SelectedEntry() ? SelectedEntry()->RecNo : 0;
    m_files = DatabaseFiles();
    LoadListed();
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
        RefDbPaths.GcsdFile = file.Name;
        m_notice = ReadGcsdNotice(CurrentGcsd());
        m_noticeChanged = false;
        const bool asked = ShiftDown() || CtrlDown() || AltDown();
        if (file.Count <= MostListedStructures && (asked || file.Count <= MostListedOnChoice))
            LoadListed();
    }
    m_list.FillpList();
}

/// The chosen file becomes the ICSD of the program, which is opened to see that it is one; its database form asks for
/// the password.
void xCData::ChooseIcsd(int position)
{
    m_icsd.Choose(position);
    if (OpenIcsdIndex(RefDbPaths.IcsdPath, 0, -1))
        ClearStatus();
}

void xCData::NewDatabase()
{
    SaveNotice();
    const std::optional<QString> name = AskDatabaseName({});
    if (!name)
        return;
    const int first = AskStartNumber(1000);
    CreateGcsd(CsdFile(*name), first);
    MakeFolder(CSDStructFolder(CsdFile(*name)));
    RefDbPaths.GcsdFile = *name;
    m_files = DatabaseFiles();
    ChooseDatabase(int(std::ranges::find(m_files, *name, &DatabaseFile::Name) - m_files.begin()));
}

void xCData::RenameDatabase()
{
    SaveNotice();
    const std::optional<QString> name = AskDatabaseName(FilePart(RefDbPaths.GcsdFile));
    if (!name)
        return;
    RenameGcsd(CurrentGcsd(), CsdFile(*name));
    RefDbPaths.GcsdFile = *name;
    m_files = DatabaseFiles();
    ChooseDatabase(int(std::ranges::find(m_files, *name, &DatabaseFile::Name) - m_files.begin()));
}

void xCData::AddStructure(bool replace)
{
    const Structure& s = CurrentStructure;
    std::optional<int> record;
    if (replace && SelectedEntry())
        record = SelectedEntry()->RecNo;
    const GcsdAddResult result = AddCSDPhase(CurrentGcsd(), s, {s.Name, s.Formula, s.Reference, s.Notes}, record);
    switch (result.Outcome) {
    case GcsdAddOutcome::Duplicate:
        ShowStatus(Status::Plain, GetResText(Str::StructureAlreadyInDatabase));
        break;
    case GcsdAddOutcome::NoPhaseId:
        ShowMsg(GetResText(Str::PhaseIdRequired), Msg::Exclamation);
        break;
    case GcsdAddOutcome::Full:
        ShowMsg(ResTextSub(Str::GcsdFull, CurrentGcsd()), Msg::Exclamation);
        break;
    case GcsdAddOutcome::Added:
    case GcsdAddOutcome::Replaced:
        ShowStatus(Status::Plain, CSDNumberLabel(CurrentGcsd(), result.Number));
        break;
    }
}

void xCData::FlipDeleted()
{
    if (!Editable()) {
        ShowMsg(GetResText(Str::SpecialGcsd), Msg::Exclamation);
        return;
    }
    if (const CSDListEntry* item = SelectedEntry())
        MarkGcsdDeleted(CurrentGcsd(), item->RecNo, !item->Entry.Deleted);
}

void xCData::Erase(int row)
{
    if (row < 1 || row > int(Listing.Entries.size()))
        return;
    Listing.Entries.erase(Listing.Entries.begin() + (row - 1));
    Listing.Selected = std::min(row, int(Listing.Entries.size()));
    if (!HasListedStructures())
        HideSideList(SideList::Structures);
    m_list.FillpList();
    Notify(Changed::Hits);
}

void xCData::RenumberListed()
{
    if (!AskOkCancel(GetResText(Str::ResequenceNumbers)))
        return;
    const int base = Listing.Entries.front().Entry.Number;
    int proposal = 1;
    if (base >= 1000) {
        const auto lead = int(std::pow(10, std::floor(std::log10(base))));
        proposal = base / lead * lead;
    }
    const int first = AskStartNumber(proposal);
    std::vector<int> records;
    records.reserve(Listing.Entries.size());
    for (const CSDListEntry& item : Listing.Entries)
        records.push_back(item.RecNo);
    RenumberGcsd(CurrentGcsd(), records, first);
}

void xCData::CompactDatabase()
{
    if (AskOkCancel(ResTextSub(Str::CompactProceed, FilePart(CurrentGcsd()))) && !GcsdDiskTooFull(CurrentGcsd(), 1))
        CompactGcsd(CurrentGcsd());
}

void xCData::MergeWith(const QString& other)
{
    SaveNotice();
    const std::optional<QString> name = AskDatabaseName({});
    if (!name)
        return;
    // The records of the database with the higher last number are copied, which needs room for twice its size.
    const std::optional<GcsdCounts> own = ReadGcsdCounts(CurrentGcsd());
    const std::optional<GcsdCounts> theirs = ReadGcsdCounts(CsdFile(other));
    const bool theirsAppended = own && theirs && theirs->LastNumber > own->LastNumber;
    if (GcsdDiskTooFull(theirsAppended ? CsdFile(other) : CurrentGcsd(), 2))
        return;
    MergeGcsd(CurrentGcsd(), CsdFile(other), CsdFile(*name));
    RefDbPaths.GcsdFile = *name;
    m_files = DatabaseFiles();
    ChooseDatabase(int(std::ranges::find(m_files, *name, &DatabaseFile::Name) - m_files.begin()));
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
    {
        Progress progress(WorkingText(EscHint::Shown));
        CreateReferenceFile(CurrentGcsd(), *name, set, [&progress](double share) { return progress.Update(share); });
    }
    ClearStatus();
    MsgNote(ResTextSub(Str::UserfileCreated, *name + ".xid"));
}

/// The selected structure joins whole pattern fitting as a new phase; the structure window keeps its own.
void xCData::SendToFit()
{
    const CSDListEntry* item = SelectedEntry();
    if (!item || !FormOpen(WindowId::xWhole))
        return;
    const BusyCursor busy;
    Guarded("cdm", [item] {
        GcsdRecord record = ReadGcsdStructure(CurrentGcsd(), item->Entry);
        record.Phase.Reference = record.Texts.Source;
        AddFitPhase(record.Phase);
    });
}

void xCData::OpenRow(int row)
{
    OpenListedStructure(row);
}

/// Writes every listed structure as a structure file into the folder of the last one, until ESC.
void xCData::ExportListed()
{
    const QString folder = LastStructureFolder();
    QString written;
    {
        Progress progress(WorkingText(EscHint::Shown));
        for (std::size_t i = 0;
             i < Listing.Entries.size() && progress.Update(qint64(i), qint64(Listing.Entries.size())); ++i) {
            const CSDListEntry& item = Listing.Entries[i];
            GcsdRecord record = ReadGcsdStructure(CurrentGcsd(), item.Entry);
            record.Phase.Reference = record.Texts.Source;
            written = CSDStructFileName(CSDNumberLabel(CurrentGcsd(), item.Entry.Number), record.Texts.PhaseId,
                                        record.Texts.Formula);
            WriteCsf(AddSlash(folder) + written, record.Phase);
        }
    }
    if (!written.isEmpty())
        ShowStatus(Status::Plain, ResTextSub(Str::Writing, written));
}

void xCData::SaveListing()
{
    const std::optional<QString> path = FileDialog({.Mode = FileDialogMode::Save,
                                                    .Folder = WorkFolder,
                                                    .FileName = SetFileExt(FilePart(CurrentGcsd()), "txt"),
                                                    .Extension = "*.txt",
                                                    .Title = GetResText(Str::StructureListing)});
    if (path)
        SaveListReport(*path, StructureTable(false));
}

/// The Find menu, made anew each time that it drops down. A database of few structures is listed whole: its searches
/// stay off, and no user file is made of it.
void xCData::FillFindMenu(Menu& menu)
{
    const auto search = [this](std::function<bool()> ask, std::function<bool(const GcsdEntry&)> test) {
        return [this, ask = std::move(ask), test = std::move(test)] {
            if (ask()) {
                AppendFound([this, &test](const GcsdEntry& entry) {
                    return (m_categoryBit == 0 || (entry.Categories & m_categoryBit) != 0) && test(entry);
                });
                m_list.FillpList();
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
                    CSDChemistryOK))
        .EnabledIf(searchable);
    menu.Add(
            "optFind(2)", Str::Stoichiometry,
            search([] { return Command::ShowCardFilter(WindowId::xForm, FilterMode::Structures); }, CSDStoichiometryOK))
        .EnabledIf(searchable);
    menu.Add("optFind(3)", Str::UnitCellData,
             search([] { return Command::ShowCardFilter(WindowId::xUnit, FilterMode::Structures); }, CSDCellOK))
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
    menu.Add("optFind(8)", Str::IcsdAccess, [] { ShowWindow(WindowId::xICSD); }).EnabledIf([] {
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

/// Prints the full data of every listed structure, one after another in one job, until ESC.
void xCData::PrintAllStructures()
{
    constexpr std::size_t ManyStructures = 10;
    QString question = GetResText(Str::PrintAllListed);
    if (Listing.Entries.size() >= ManyStructures)
        question += '\n' + GetResText(Str::QuiteAFewPages);
    if (!AskOkCancel(question) || !PrinterSetup(PrinterDialog::Skipped, Prefs.ReportOrientation))
        return;
    PrintJob job(CurrentPrinter());
    EscFlush();
    for (std::size_t i = 0; i < Listing.Entries.size() && !EscPressed(); ++i) {
        Listing.Selected = int(i) + 1;
        m_list.FillpList();
        const CSDListEntry& item = Listing.Entries[i];
        if (!Guarded("pcs", [&item] { ReadListedStructure(item); }))
            continue;
        PrintStructure(CurrentStructure);
    }
    Guarded("pcs", [&job] { job.End(); });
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

/// Shows or hides the database's notice; a notice that was changed is stored when it is hidden.
void xCData::FlipNotice()
{
    const bool show = !m_noticeBox.isVisible();
    if (!show)
        SaveNotice();
    m_noticeBox.setVisible(show);
    m_noticeButton.setVisible(show);
}

void xCData::SaveNotice()
{
    if (!m_noticeChanged)
        return;
    m_noticeChanged = false;
    if (Editable())
        SaveGcsdNotice(CurrentGcsd(), m_notice);
}

void xCData::DeleteDatabase()
{
    const int count = DatabaseCount();
    if (count < 0 || (m_files.size() == 1 && count == 0))
        return;
    if (count != 0 && (IsSpecialCSD(CurrentGcsd()) || !ConfirmDelete(CurrentGcsd())))
        return;
    m_noticeChanged = false;
    DeleteGcsd(CurrentGcsd());
    RefDbPaths.GcsdFile = "user.csd";
    MakeNamedDatabase();
    m_files = DatabaseFiles();
    ChooseDatabase(int(std::ranges::find(m_files, FilePart(CurrentGcsd()), &DatabaseFile::Name) - m_files.begin()));
}

/// With Ctrl, the list goes to the main window's side list in place of this window; else the list is hidden or shown.
void xCData::Dock()
{
    if (!CtrlDown()) {
        m_list.setVisible(!m_list.isVisible());
        adjustSize();
        return;
    }
    if (Listing.Entries.size() > std::size_t(MostDockedRows)) {
        ShowStatus(Status::Plain, ResTextSub(Str::TooManyHits, QString::number(MostDockedRows)));
        return;
    }
    close();
    ShowInSideList(SideList::Structures);
}

/// The list at the side of the structure window: the same rows, a click opens the structure there.
ListContent StructureHitList()
{
    ListContent content;
    content.Fill = [] { return StructureTable(false); };
    content.Follows = Changed::Hits;
    content.OnSelect = ShowListedStructure;
    content.OnHeaderClick = [](int column) {
        SortListed(column);
        Notify(Changed::Hits);
    };
    return content;
}

/// The structures of the selected cards of the retrieval list go to the current structure database, through the
/// structure window as a drop of those cards would.
void AddCardsToDatabase(const QList<int>& rows)
{
    if (IsSpecialCSD(CurrentGcsd())) {
        ShowMsg(GetResText(Str::SpecialGcsd), Msg::Exclamation);
        return;
    }
    if (!FormOpen(WindowId::xCData))
        ShowWindow(WindowId::xCData);
    Progress progress(WorkingText(EscHint::Shown));
    for (qsizetype i = 0; i < rows.size() && progress.Update(i, rows.size()); ++i)
        if (PhaseIdList.Has(rows[i]) && PhaseIdList[rows[i]].Id.HasStructure())
            AddCardStructure(PhaseIdList[rows[i]]);
    progress.End();
    Notify(Changed::Hits);
}

const Registration registration{[] {
    RegisterWindow<xCData>(WindowId::xCData);
    Command::AddCardsToStructureFile.Handle(AddCardsToDatabase);
    SetStructureHitList(StructureHitList());
}};

} // namespace
} // namespace kelo
