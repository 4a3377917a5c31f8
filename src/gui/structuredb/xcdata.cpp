// The manager of the user's structure databases: the databases of the structure-database folder, the structures of
// the chosen one, and what is done to them.

#include "engine/core/changes.h"
#include "engine/core/clipboard.h"
#include "engine/core/commands/cardfilters.h"
#include "engine/core/commands/chemfilter.h"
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
#include "engine/model/refdatabases.h"
#include "engine/model/structure.h"
#include "engine/refdb/cardtests.h"
#include "engine/refdb/databasetexts.h"
#include "engine/refdb/editors/entrychecks.h"
#include "engine/reports/page/tablereport.h"
#include "engine/services/files/textreports.h"
#include "engine/services/view/listentries.h"
#include "engine/structuredb/categories.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/referencepatterns.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/files/csdentrypoints.h"
#include "engine/structures/files/csfwriter.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structurefiles.h"
#include "engine/structures/symmetry/laueclasses.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/structuredb/strings.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr int CDataPlace = 70;
constexpr int MostDockedRows = 500;
constexpr int MostListedOnChoice = 500;
constexpr int MostLoaded = 9999;
constexpr int MostStartNumber = 900000;

/// The sort codes of the columns, in their order.
constexpr std::array ColumnSortCodes{
    CSDSortCode::PhaseId,    CSDSortCode::Formula,   CSDSortCode::Number, CSDSortCode::PearsonSymbol,
    CSDSortCode::SpaceGroup, CSDSortCode::LaueClass, CSDSortCode::A,      CSDSortCode::B,
    CSDSortCode::C,          CSDSortCode::AxisRatio, CSDSortCode::Alpha,  CSDSortCode::Beta,
    CSDSortCode::Gamma,      CSDSortCode::Z,         CSDSortCode::Atoms,  CSDSortCode::Volume,
    CSDSortCode::Density};

/// The structures listed, which the window and the main window's side list show alike.
struct StructureList {
    std::vector<CSDListEntry> Entries;
    int SortKey = int(CSDSortCode::PhaseId);
    int Selected = 0; // the row, from 1; 0 with none
    bool ShowYear = false;
};
StructureList Listed;

QString CurrentGcsd()
{
    return CSDPartPath(RefDbPaths.GcsdFile, 1);
}

/// A database built from the ICSD has the year of each structure, which may stand in place of the Pearson symbol.
bool HasYears()
{
    return GcsdSourceOf(CurrentGcsd()) != GcsdSource::User;
}

bool YearShown()
{
    return Listed.ShowYear && HasYears();
}

bool HasEntries()
{
    return !Listed.Entries.empty();
}

const CSDListEntry* SelectedEntry()
{
    return Listed.Selected >= 1 && Listed.Selected <= int(Listed.Entries.size())
               ? &Listed.Entries[std::size_t(Listed.Selected - 1)]
               : nullptr;
}

const SpaceGroupRec* GroupOf(const GcsdEntry& entry)
{
    return SpaceGroupTable.Has(entry.SpaceGroup) ? &SpaceGroupTable[entry.SpaceGroup] : nullptr;
}

QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

/// c/a, or what stands for it in the lower systems.
double AxisRatio(const GcsdEntry& e)
{
    const SpaceGroupRec* group = GroupOf(e);
    const auto [a, b, c] = e.Lengths;
    const auto ratio = [](float x, float y) { return y > 0 ? double(x) / y : 0.0; };
    switch (group ? group->CrystalSystem : CrystalSystem::Cubic) {
    case CrystalSystem::Orthorhombic:
    case CrystalSystem::Triclinic:
        return ratio(std::max({a, b, c}), std::min({a, b, c}));
    case CrystalSystem::Monoclinic:
        switch (int(group->LaueCode)) {
        case 2:
            return ratio(c, a);
        case 3:
            return ratio(b, a);
        default:
            return ratio(c, b);
        }
    default:
        return ratio(c, a);
    }
}

/// An ICSD entry keeps its year after 1900 in the tens of its thermal code.
QString YearText(const GcsdEntry& e)
{
    const int afterCentury = e.ThermalCode / 10;
    return afterCentury > 0 ? QString::number(1900 + afterCentury) : QString();
}

Table StructureTable(bool docked)
{
    using enum Align;
    const auto count = QString::number(Listed.Entries.size());
    const QString first = (docked ? QString(7, u' ') : QString()) + GetResText(Str::PhaseId) + " (" + count + ")";
    Table table{.Title = GetResText(Str::StructureListing),
                .Columns = {{first, Left},
                            {Str::ChemicalFormula, Left},
                            {Str::CsdNumber},
                            {YearShown() ? Str::YearColumn : Str::PearsonColumn, Left},
                            {Str::SpaceGroup, Left},
                            {Str::LaueColumn, Left},
                            {"a   "},
                            {"b   "},
                            {"c   "},
                            {"c/b/a"},
                            {Str::AlphaColumn},
                            {Str::BetaColumn},
                            {Str::GammaColumn},
                            {"Z"},
                            {Str::AtomsColumn},
                            {Str::VolumeColumn},
                            {Str::Density}}};
    const QColor deletedColor(0, 0, 255); // light blue
    for (const CSDListEntry& item : Listed.Entries) {
        const GcsdEntry& e = item.Entry;
        const SpaceGroupRec* group = GroupOf(e);
        TableRow& row = table.AddRow(
            {item.PhaseId.trimmed(), item.Formula.trimmed(),
             e.Deleted ? GetResText(Str::DeletedMark) : QString::number(e.Number),
             YearShown() ? YearText(e) : PearsonSymbol(e.SpaceGroup, e.CellAtoms), SpaceGroupName(false, e.SpaceGroup),
             group ? LaueSymbol(group->LaueCode) : QString(), Fixed(e.Lengths[0], 3), Fixed(e.Lengths[1], 3),
             Fixed(e.Lengths[2], 3), Fixed(AxisRatio(e), 3), Fixed(e.Angles[0], 1), Fixed(e.Angles[1], 1),
             Fixed(e.Angles[2], 1), QString::number(e.FormulaUnits), QString::number(e.AtomCount), Fixed(e.Volume, 1),
             Fixed(e.Density, 3)});
        row.Key = item.RecNo;
        if (e.Deleted)
            row.CellColors[2] = deletedColor;
    }
    return table;
}

void SortListed(int column)
{
    if (column < 0 || column >= int(ColumnSortCodes.size()))
        return;
    CSDSortCode key = ColumnSortCodes.at(std::size_t(column));
    if (key == CSDSortCode::PearsonSymbol && YearShown())
        key = CSDSortCode::Year;
    const int code = int(key);
    const int selectedRecord = SelectedEntry() ? SelectedEntry()->RecNo : 0;
    Listed.SortKey = code == Listed.SortKey ? -code : code;
    SortCSDList(Listed.Entries, Listed.SortKey);
    const auto at = std::ranges::find(Listed.Entries, selectedRecord, &CSDListEntry::RecNo);
    Listed.Selected = at == Listed.Entries.end() ? 1 : int(at - Listed.Entries.begin()) + 1;
}

void ClearListed()
{
    Listed.Entries.clear();
    Listed.Selected = 0;
}

/// Every structure of the current database, in the order of the last sort.
void LoadListed()
{
    ClearListed();
    const QString path = CurrentGcsd();
    try {
        Listed.Entries = ListGcsd(path);
    } catch (const Error&) {
        ShowMsg(ResTextSub(Str::UnableToRead, path), Msg::Information);
        return;
    }
    const BusyCursor busy;
    ShowStatus(Status::Plain, ResTextSub(Str::TabulatingStructures, QString::number(Listed.Entries.size())));
    SortCSDList(Listed.Entries, Listed.SortKey);
    Listed.Selected = HasEntries() ? 1 : 0;
    ClearStatus();
}

/// Appends the structures of the current database that pass `test` and are not listed yet, up to the most that a list
/// holds. Says so when none was new.
void AppendFound(std::vector<CSDListEntry> found)
{
    const std::size_t before = Listed.Entries.size();
    for (CSDListEntry& item : found) {
        if (Listed.Entries.size() >= std::size_t(MostLoaded))
            break;
        if (std::ranges::find(Listed.Entries, item.RecNo, &CSDListEntry::RecNo) == Listed.Entries.end())
            Listed.Entries.push_back(std::move(item));
    }
    if (Listed.Entries.size() == before) {
        ShowStatus(Status::Plain, ResTextSub(Str::NoNewHits, CurrentGcsd()));
        return;
    }
    SortCSDList(Listed.Entries, Listed.SortKey);
    Listed.Selected = 1;
}

void AppendFound(const std::function<bool(const GcsdEntry&)>& test)
{
    const BusyCursor busy;
    AppendFound(FindInGcsd(ListGcsd(CurrentGcsd()), test));
}

/// Appends the structures of a number or with a word; says so when there is none.
void Recall(const QString& text)
{
    std::vector<CSDListEntry> found = RecallInGcsd(CurrentGcsd(), text);
    if (found.empty()) {
        const QString wanted = text.trimmed();
        const QString label = IsNumericLine(wanted) ? CSDNumberLabel(CurrentGcsd(), int(std::lround(Val(wanted))))
                                                    : wanted.left(1).toUpper() + wanted.mid(1);
        ShowStatus(Status::Plain, ResTextSub(Str::NotFoundIn, label, CurrentGcsd()));
        return;
    }
    AppendFound(std::move(found));
}

/// Makes the structure of a list entry the current structure, and shows it where the structure window is at hand.
bool ReadListedStructure(const CSDListEntry& item)
{
    const GcsdRecord record = ReadGcsdStructure(CurrentGcsd(), item.Entry);
    CurrentStructure = record.Phase;
    CurrentStructure.Reference = record.Texts.Source;
    Notify(Changed::Structure);
    if (HasWindow(WindowId::xTrace))
        ShowWindow(WindowId::xTrace);
    return true;
}

/// Makes the current database, with its structure folder, when it is named by its name alone and is not there yet.
bool MakeNamedDatabase()
{
    if (FilePart(RefDbPaths.GcsdFile) != RefDbPaths.GcsdFile || FileExists(CurrentGcsd()) ||
        IsSpecialCSD(CurrentGcsd()))
        return false;
    CreateGcsd(CurrentGcsd(), 1);
    MakeFolder(CSDStructFolder(CurrentGcsd()));
    return true;
}

/// The databases of the structure-database folder, with their structure counts.
struct DatabaseFile {
    QString Name;
    QString Description;
    int Count = 0;
};

std::vector<DatabaseFile> DatabaseFiles()
{
    std::vector<DatabaseFile> files;
    const QStringList names = QDir(CsdFile({})).entryList({"*.csd"}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const CsdCount count = CsdCountText(name);
        if (count.Valid)
            files.push_back({name, count.Description, count.Count});
    }
    return files;
}

/// The first number of a new database, or of a renumbering: the proposal when the question is cancelled.
int AskStartNumber(int proposal)
{
    const std::optional<QString> answer = InputText(GetResText(Str::EnterStartNumber), QString::number(proposal), 7);
    if (!answer)
        return proposal;
    return std::clamp(int(std::lround(Val(*answer))) - 1, 0, MostStartNumber) + 1;
}

/// A name, with the extension "csd", that neither a file of the folder nor a built-in database has. `current` is the
/// proposal, and is no answer.
std::optional<QString> AskDatabaseName(const QString& current)
{
    for (;;) {
        const std::optional<QString> answer = InputText(GetResText(Str::EnterNewFilename), current, 64);
        if (!answer)
            return std::nullopt;
        const QString name = SetFileExt(CheckFileName(*answer), "csd");
        if (name.compare(FilePart(RefDbPaths.GcsdFile), Qt::CaseInsensitive) == 0)
            return std::nullopt;
        if (BaseName(name).isEmpty() || FileExists(CsdFile(name)) || IsSpecialCSD(name)) {
            ShowMsg(GetResText(Str::FilenameRefused), Msg::Exclamation);
            continue;
        }
        return name;
    }
}

/// The set number of a new user file: the free one that is offered, or another valid one.
int AskUserSetNumber()
{
    const int offered = FreeUserSet();
    for (;;) {
        const std::optional<QString> answer = InputText(GetResText(Str::EnterSetNumber), QString::number(offered), 2);
        if (!answer)
            return offered;
        const int set = int(std::lround(Val(*answer)));
        if (ValidUserSet(set))
            return set;
        ShowMsg(GetResText(Str::ValidSets), Msg::Information);
    }
}

/// Adds the structures of dropped files to the current database; what cannot be added is logged. Stops when the
/// database is full.
void AddStructureFiles(const QStringList& paths)
{
    const QString path = CurrentGcsd();
    Progress progress(WorkingText(EscHint::Shown));
    for (qsizetype i = 0; i < paths.size() && progress.Update(i, paths.size()); ++i) {
        if (!OpenStructureFile(paths[i], false)) {
            LogGcsdEvent(path, ResTextSub(Str::UnableToRead, paths[i]));
            continue;
        }
        const Structure& s = CurrentStructure;
        const float volume = s.Cell.Lengths[0] * s.Cell.Lengths[1] * s.Cell.Lengths[2];
        if (s.Cell.SpaceGroup <= 0 || s.AtomCount() == 0 || volume <= 0) {
            const ResText missing = s.Cell.SpaceGroup <= 0 ? Str::UnknownSpaceGroup
                                    : s.AtomCount() == 0   ? Str::AtomListMissing
                                                           : Str::LatticeConstantsMissing;
            LogGcsdEvent(path, GetResText(missing) + SpInBrackets(paths[i]));
            continue;
        }
        if (AddCSDPhase(path, s, {s.Name, s.Formula, s.Reference, s.Notes}).Outcome == GcsdAddOutcome::Full)
            break;
    }
}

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
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ListContent Content();
    Item FileRow();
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
    void ExportListed();
    void FillFindMenu(Menu& menu);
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

    std::vector<DatabaseFile> m_files = DatabaseFiles();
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

xCData::xCData() : ToolWindow(WindowId::xCData, Str::StructureDatabaseTitle, CDataPlace)
{
    Listed.SortKey = int(CSDSortCode::PhaseId);
    if (MakeNamedDatabase())
        m_files = DatabaseFiles();
    m_categoryList.setVisible(false);
    m_noticeBox.EnabledIf([this] { return Editable(); });
    m_noticeBox.setVisible(false);
    m_noticeButton.setVisible(false);
    SetLayout(
        Column{FileRow(), EditRow(), Grow(Row{Grow(m_list), m_categoryList}), Row{m_noticeButton, Grow(m_noticeBox)}});
    Sizable(1200, 460);
    setAcceptDrops(true);
    Key("Ctrl+G", ToggleResultOption);
    Key("Menu", [this] {
        if (auto* find = findChild<QPushButton*>("FindOK"))
            find->click();
    });
    ChooseDatabase(int(std::ranges::find(m_files, FilePart(CurrentGcsd()), &DatabaseFile::Name) - m_files.begin()));
}

void xCData::dragEnterEvent(QDragEnterEvent* event)
{
    if (Editable() && !LocalFilesIn(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void xCData::dropEvent(QDropEvent* event)
{
    if (!Editable())
        ShowMsg(GetResText(Str::SpecialGcsd), Msg::Exclamation);
    else
        Handler(Changing([paths = LocalFilesIn(*event->mimeData())] { AddStructureFiles(paths); })).Run();
}

ListContent xCData::Content()
{
    return {.Fill = [] { return StructureTable(false); },
            .CurrentRow = [] { return Listed.Selected; },
            .OnSelect =
                [this](int row) {
                    Listed.Selected = row;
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
            .OnHeaderClick =
                [this](int column) {
                    if (CtrlDown() && column == 3 && HasYears())
                        Listed.ShowYear = !Listed.ShowYear;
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
                    if (key.key() != Qt::Key_Delete || !HasEntries())
                        return false;
                    if (key.modifiers() == Qt::NoModifier)
                        Handler(Changing([this] { FlipDeleted(); })).Run();
                    else
                        Erase(Listed.Selected);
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
    const Predicate hasEntries = [] { return HasEntries(); };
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
        CloseButton("ExitOK"),
        Button("KillOK", Str::Erase, [this] { Erase(Listed.Selected); })
            .OnRightClick([this] {
                ClearListed();
                m_list.FillpList();
            })
            .Tip(Str::EraseFromListTip)
            .EnabledIf(hasEntries),
        Button("PrntOK", Str::Print,
               [this] {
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
                   Listed.ShowYear = !Listed.ShowYear;
                   m_list.FillpList();
                   Notify(Changed::Hits);
               })
            .CheckedIf([] { return YearShown(); })
            .EnabledIf([] { return HasYears(); }),
        Button("FlipWH", Str::FlipList, [this] { Dock(); }).Tip(Str::FlipListTip).EnabledIf(hasEntries),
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
    const Predicate canEdit = [this] { return Editable() && HasEntries(); };
    const auto others = [this](Menu& menu) {
        for (const DatabaseFile& file : m_files) {
            if (file.Name != FilePart(CurrentGcsd()) && file.Count > 0 && file.Count < MostUserRecords)
                menu.Add("optGCSD", file.Description, Changing([this, name = file.Name] { MergeWith(name); }));
        }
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
        Button("CreatePDF", Str::CreatePdf, [this] { CreateUserfile(); }).Tip(Str::CreatePdfTip).EnabledIf([this] {
            return DatabaseCount() > 0;
        }),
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
    for (const CSDListEntry& listed : Listed.Entries)
        if (all || listed.RecNo == item->RecNo)
            records.push_back(listed.RecNo);
    SetGcsdCategories(CurrentGcsd(), records, mask);
    for (CSDListEntry& listed : Listed.Entries)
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
        std::erase_if(Listed.Entries, [bit](const CSDListEntry& item) { return (item.Entry.Categories & bit) == 0; });
        Listed.Selected = HasEntries() ? 1 : 0;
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
                if (!HasEntries())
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
    const auto at = std::ranges::find(Listed.Entries, record, &CSDListEntry::RecNo);
    if (at != Listed.Entries.end())
        Listed.Selected = int(at - Listed.Entries.begin()) + 1;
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
        if (file.Count <= MostLoaded && (asked || file.Count <= MostListedOnChoice))
            LoadListed();
    }
    m_list.FillpList();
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
    if (result.Outcome == GcsdAddOutcome::Duplicate)
        ShowStatus(Status::Plain, GetResText(Str::StructureAlreadyInDatabase));
    else if (result.Outcome == GcsdAddOutcome::Added || result.Outcome == GcsdAddOutcome::Replaced)
        ShowStatus(Status::Plain, CSDNumberLabel(CurrentGcsd(), result.Number));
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
    if (row < 1 || row > int(Listed.Entries.size()))
        return;
    Listed.Entries.erase(Listed.Entries.begin() + (row - 1));
    Listed.Selected = std::min(row, int(Listed.Entries.size()));
    if (!HasEntries())
        HideSideList(SideList::Structures);
    m_list.FillpList();
    Notify(Changed::Hits);
}

void xCData::RenumberListed()
{
    if (!AskOkCancel(GetResText(Str::ResequenceNumbers)))
        return;
    const int base = Listed.Entries.front().Entry.Number;
    int proposal = 1;
    if (base >= 1000) {
        const auto lead = int(std::pow(10, std::floor(std::log10(base))));
        proposal = base / lead * lead;
    }
    const int first = AskStartNumber(proposal);
    std::vector<int> records;
    records.reserve(Listed.Entries.size());
    for (const CSDListEntry& item : Listed.Entries)
        records.push_back(item.RecNo);
    RenumberGcsd(CurrentGcsd(), records, first);
}

void xCData::CompactDatabase()
{
    if (AskOkCancel(ResTextSub(Str::CompactProceed, FilePart(CurrentGcsd()))))
        CompactGcsd(CurrentGcsd());
}

void xCData::MergeWith(const QString& other)
{
    SaveNotice();
    const std::optional<QString> name = AskDatabaseName({});
    if (!name)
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

void xCData::OpenRow(int row)
{
    Listed.Selected = row;
    if (const CSDListEntry* item = SelectedEntry())
        ReadListedStructure(*item);
}

/// Writes every listed structure as a structure file into the folder of the last one, until ESC.
void xCData::ExportListed()
{
    const QString folder = LastStructureFolder();
    QString written;
    {
        Progress progress(WorkingText(EscHint::Shown));
        for (std::size_t i = 0; i < Listed.Entries.size() && progress.Update(qint64(i), qint64(Listed.Entries.size()));
             ++i) {
            const CSDListEntry& item = Listed.Entries[i];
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
    const bool has = DatabaseCount() > 0;
    menu.Add("optFind(0)", Str::Recall,
             [this] {
                 if (const std::optional<QString> text = InputText(GetResText(Str::RecallPrompt), {}, 64)) {
                     Recall(*text);
                     m_list.FillpList();
                     Notify(Changed::Hits);
                 }
             })
        .EnabledIf([has] { return has; });
    menu.Add("optFind(1)", Str::Chemistry,
             search([] { return Command::ShowChemFilter(ChemMode::Structures) && CheckChemFilter(IfBlank::Report); },
                    CSDChemistryOK))
        .EnabledIf([has] { return has; });
    menu.Add(
            "optFind(2)", Str::Stoichiometry,
            search([] { return Command::ShowCardFilter(WindowId::xForm, FilterMode::Structures); }, CSDStoichiometryOK))
        .EnabledIf([has] { return has; });
    menu.Add("optFind(3)", Str::UnitCellData,
             search([] { return Command::ShowCardFilter(WindowId::xUnit, FilterMode::Structures); }, CSDCellOK))
        .EnabledIf([has] { return has; });
    menu.Add("optFind(4)", Str::SimilarStructures,
             [this] {
                 AppendFound(SimilarStructureTest(CurrentStructure));
                 m_list.FillpList();
                 Notify(Changed::Hits);
             })
        .EnabledIf([has] { return has && FormOpen(WindowId::xTrace) && CurrentStructure.Header.CellAtoms > 0; });
    menu.Add("optFind(14)", Str::ListAllStructures, [this] {
        LoadListed();
        m_list.FillpList();
        Notify(Changed::Hits);
    });
    FillCategoryMenu(menu.AddMenu("optFind(12)", Str::StructureCategory));
    menu.AddSeparator();
    menu.Add("optFind(6)", Str::CreatePdf, [this] { CreateUserfile(); }).EnabledIf([has] { return has; });
    Menu& userfiles = menu.AddMenu("optFind(7)", Str::AddToUserfile);
    const std::vector<int> targets = UserFileTargets();
    userfiles.EnabledIf([some = !targets.empty()] {
        const CSDListEntry* selected = SelectedEntry();
        return some && selected && !selected->Entry.Deleted;
    });
    for (std::size_t i = 0; i < targets.size(); ++i)
        userfiles.Add(Indexed("optUser", int(i)), DBDescription(DbDetail::Plain, targets[i]), [db = targets[i]] {
            if (const CSDListEntry* item = SelectedEntry()) {
                ReadListedStructure(*item);
                AddStructureToUserfile(CurrentGcsd(), item->Entry, db);
            }
        });
    menu.AddSeparator();
    menu.Add("optFind(10)", Str::BrowseLogFile, [] { ViewFile(CSDPartPath(CurrentGcsd(), 0)); }).EnabledIf([] {
        return FileExists(CSDPartPath(CurrentGcsd(), 0));
    });
    menu.Add("optFind(15)", Str::CopyrightNotice, [this] { FlipNotice(); }).CheckedIf([this] {
        return m_noticeBox.isVisible();
    });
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
    if (Listed.Entries.size() > std::size_t(MostDockedRows)) {
        ShowStatus(Status::Plain, ResTextSub(Str::TooManyHits, QString::number(MostDockedRows)));
        return;
    }
    close();
    ShowInSideList(SideList::Structures);
}

ListContent DockedContent()
{
    return {.Fill = [] { return StructureTable(true); },
            .Follows = Changed::Hits,
            .CurrentRow = [] { return Listed.Selected; },
            .OnSelect = [](int row) { Listed.Selected = row; },
            .OnDoubleClick =
                [](int row) {
                    Listed.Selected = row;
                    if (const CSDListEntry* item = SelectedEntry())
                        ReadListedStructure(*item);
                }};
}

const Registration registration{[] {
    RegisterWindow<xCData>(WindowId::xCData);
    RegisterSideList(SideList::Structures, DockedContent);
}};

} // namespace
} // namespace kelo
