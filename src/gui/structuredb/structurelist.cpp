#include "gui/structuredb/structurelist.h"

#include "engine/core/changes.h"
#include "engine/core/commands/hitlists.h"
#include "engine/core/commands/structureview.h"
#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/colorref.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/structure.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/rowcolors.h"
#include "engine/structuredb/structfilecheck.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/files/csdentrypoints.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/symmetry/laueclasses.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/windows/window.h"
#include "gui/structuredb/strings.h"
#include "platform/error.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace kelo {
namespace {

/// The sort codes of the columns, in their order.
constexpr std::array ColumnSortCodes{
    CSDSortCode::PhaseId,    CSDSortCode::Formula,   CSDSortCode::Number, CSDSortCode::PearsonSymbol,
    CSDSortCode::SpaceGroup, CSDSortCode::LaueClass, CSDSortCode::A,      CSDSortCode::B,
    CSDSortCode::C,          CSDSortCode::AxisRatio, CSDSortCode::Alpha,  CSDSortCode::Beta,
    CSDSortCode::Gamma,      CSDSortCode::Z,         CSDSortCode::Atoms,  CSDSortCode::Volume,
    CSDSortCode::Density};

const SpaceGroupRec* GroupOf(const GcsdEntry& entry)
{
    return SpaceGroupTable.Has(entry.SpaceGroup) ? &SpaceGroupTable[entry.SpaceGroup] : nullptr;
}

QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

/// An ICSD entry keeps its year in the tens of its thermal code.
QString YearText(const GcsdEntry& e)
{
    const int year = e.ThermalCode / 10;
    return year > 0 ? QString::number(year) : QString();
}

ListContent DockedContent()
{
    return {.Fill = [] { return StructureTable(true); },
            .Follows = Changed::Hits,
            .CurrentRow = [] { return Listing.Selected; },
            .OnSelect = ShowListedStructure,
            .OnDoubleClick = OpenListedStructure,
            // Onto the main window's plot, beside which the list stands.
            .OnDrag =
                [](int row, const QList<int>&) {
                    if (Window* main = FindWindow(WindowId::xMain))
                        DragListedStructure(*main, row);
                }};
}

} // namespace

QString CurrentGcsd()
{
    return CSDPartPath(RefDbPaths.GcsdFile, 1);
}

/// A database built from the ICSD has the year of each structure, which may stand in place of the Pearson symbol.
bool HasYears()
{
    // Asked at every refresh of the buttons: a part that cannot be read is told where the database is read, not here
    // again as each message closes.
    try {
        return GcsdSourceOf(CurrentGcsd()) != GcsdSource::User;
    } catch (const Error&) {
        return false;
    }
}

bool YearShown()
{
    return Listing.ShowYear && HasYears();
}

bool HasListedStructures()
{
    return !Listing.Entries.empty();
}

const CSDListEntry* SelectedEntry()
{
    return Listing.Selected >= 1 && Listing.Selected <= int(Listing.Entries.size())
               ? &Listing.Entries[std::size_t(Listing.Selected - 1)]
               : nullptr;
}

namespace {

/// The columns of the list, headed by `first`.
std::vector<TableColumn> StructureColumns(const QString& first)
{
    using enum Align;
    return {{first, Left},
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
            {Str::Density}};
}

} // namespace

Table StructureTable(bool docked)
{
    const auto count = QString::number(Listing.Entries.size());
    const QString first = (docked ? QString(7, u' ') : QString()) + GetResText(Str::PhaseId) + " (" + count + ")";
    Table table{.Title = GetResText(Str::StructureListing), .Columns = StructureColumns(first)};
    const QColor deletedColor(0, 0, 255); // light blue
    for (const CSDListEntry& item : Listing.Entries) {
        const GcsdEntry& e = item.Entry;
        const SpaceGroupRec* group = GroupOf(e);
        TableRow& row = table.AddRow(
            {item.PhaseId.trimmed(), item.Formula.trimmed(),
             e.Deleted ? GetResText(Str::DeletedMark) : QString::number(e.Number),
             YearShown() ? YearText(e) : PearsonSymbol(e.SpaceGroup, e.CellAtoms), SpaceGroupName(false, e.SpaceGroup),
             group ? LaueSymbol(group->LaueCode) : QString(), Fixed(e.Lengths[0], 3), Fixed(e.Lengths[1], 3),
             Fixed(e.Lengths[2], 3), Fixed(CSDAxisRatio(e), 3), Fixed(e.Angles[0], 1), Fixed(e.Angles[1], 1),
             Fixed(e.Angles[2], 1), QString::number(e.FormulaUnits), QString::number(e.AtomCount), Fixed(e.Volume, 1),
             Fixed(e.Density, 3)});
        row.Key = item.RecNo;
        if (const std::optional<ColorRef> color = StructureRowColor(e))
            row.Color = ToQColor(*color);
        if (e.Deleted)
            row.CellColors[2] = deletedColor;
    }
    return table;
}

TableReport StructureListReport(const QString& title)
{
    // Every column is printed. The phase ID and the formula are cut, on a landscape page to the widths that lists
    // give names and formulas, on a portrait page no wider than a short name, so that the other texts, space groups
    // among them, stay whole where the page has room for them at the smallest print.
    constexpr int PhaseIdColumn = 0;
    constexpr int FormulaColumn = 1;
    constexpr double PortraitWidth = 650; // twips
    const double most =
        Prefs.ReportOrientation == PageOrientation::Landscape ? std::numeric_limits<double>::infinity() : PortraitWidth;
    const double name = std::min<double>(RefDbOptions.CardPaneWidths[0], most);
    const double formula = std::min<double>(RefDbOptions.CardPaneWidths[2], most);
    return {.Title = title,
            .Tag = "pcs",
            .Body = StructureTable(false),
            .Subtitle = GetResText(Str::StructureListing),
            .HeadBands = {},
            .WidthLimits = {{PhaseIdColumn, name}, {FormulaColumn, formula}},
            .ZoomPlot = false};
}

XYSource StructureXYSource(std::function<void(bool erase, int entry)> select)
{
    // By the columns of the list, from 1: the Pearson symbol marks the labels; names and numbers are not plotted.
    constexpr int Pearson = 4;
    constexpr int Group = 5;
    constexpr int Laue = 6;
    constexpr int FirstPlotted = Pearson;
    // Where the years stand in place of the Pearson symbols, the column plots the years under its caption.
    const auto columns = [] {
        const Table table = StructureTable(false);
        std::vector<XYSource::Column> offered;
        for (int number = FirstPlotted; number <= table.ColumnCount(); ++number)
            offered.push_back({number == Pearson && !YearShown() ? -number : number,
                               table.Columns[std::size_t(number - 1)].Caption.trimmed()});
        return offered;
    };
    const auto values = [](const Table& table, int number) {
        std::vector<float> v(Listing.Entries.size());
        for (std::size_t i = 0; number > 0 && i < v.size(); ++i) {
            const GcsdEntry& e = Listing.Entries[i].Entry;
            const SpaceGroupRec* group = GroupOf(e);
            if (number == Pearson && !YearShown())
                v[i] = PearsonPlotCode(e);
            else if (number == Group)
                v[i] = group ? float(group->GroupNumber) : 0;
            else if (number == Laue)
                v[i] = group ? float(int(group->LaueCode)) : 0;
            else
                v[i] = float(Val(table.Rows[i].Cells.value(number - 1)));
        }
        return v;
    };
    const auto points = [values](int x, int y) {
        const Table table = StructureTable(false);
        XYSource::Points p{values(table, x), values(table, y)};
        // The three edges of every structure, however long the list: a list too long for them gave the edges as 0.
        const std::size_t n = Listing.Entries.size();
        if (y > 0)
            return p;
        p.Y.resize(3 * n);
        p.X.resize(3 * n);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t edge = 0; edge < 3; ++edge) {
                p.Y[i + edge * n] = Listing.Entries[i].Entry.Lengths.at(edge);
                p.X[i + edge * n] = p.X[i];
            }
        }
        return p;
    };
    const auto pick = [select = std::move(select)](bool erase, int point) {
        if (Listing.Entries.empty() || point < 1)
            return;
        select(erase, (point - 1) % int(Listing.Entries.size()) + 1);
    };
    return {columns, points, pick, XYSource::Structures};
}

void SortListed(int column)
{
    if (column < 0 || column >= int(ColumnSortCodes.size()))
        return;
    CSDSortCode key = ColumnSortCodes.at(std::size_t(column));
    if (key == CSDSortCode::PearsonSymbol && YearShown())
        key = CSDSortCode::Year;
    const int code = int(key);
    Listing.SortCaption = column == 0 ? QString() : StructureColumns({}).at(std::size_t(column)).Caption.trimmed();
    const int selectedRecord = SelectedEntry() ? SelectedEntry()->RecNo : 0;
    Listing.SortKey = code == Listing.SortKey ? -code : code;
    SortCSDList(Listing.Entries, Listing.SortKey);
    const auto at = std::ranges::find(Listing.Entries, selectedRecord, &CSDListEntry::RecNo);
    Listing.Selected = at == Listing.Entries.end() ? 1 : int(at - Listing.Entries.begin()) + 1;
}

QString ListingCaption()
{
    const QString sorted = Listing.SortCaption.isEmpty() ? GetResText(Str::PhaseId) : Listing.SortCaption;
    return GetResText(Str::StructureDatabaseManager) + SpInBrackets(FilePart(RefDbPaths.GcsdFile)) + " " +
           ResTextSub(Str::HitsSortedOn, QString::number(Listing.Entries.size()), sorted) +
           (Listing.SortKey < 0 ? "^" : "");
}

void ClearListed()
{
    Listing.Entries.clear();
    Listing.Selected = 0;
}

namespace {

/// Every record of the current database; nothing, and said why, when it cannot be read.
std::optional<std::vector<CSDListEntry>> ReadCurrentDatabase()
{
    const QString path = CurrentGcsd();
    try {
        return ListGcsd(path);
    } catch (const Error& error) {
        // Why, too: a database cut short says which of its parts.
        ShowMsg(ResTextSub(Str::UnableToRead, path) + u'\n' + error.Description(), Msg::Information);
        return std::nullopt;
    }
}

} // namespace

void LoadListed()
{
    ClearListed();
    std::optional<std::vector<CSDListEntry>> all = ReadCurrentDatabase();
    if (!all)
        return;
    Listing.Entries = std::move(*all);
    const BusyCursor busy;
    // What the line said before, often the outcome of the change that has the list read again, comes back after.
    const QString shown = StatusLine().Text;
    ShowStatus(Status::Plain, ResTextSub(Str::TabulatingStructures, QString::number(Listing.Entries.size())));
    SortCSDList(Listing.Entries, Listing.SortKey);
    Listing.Selected = HasListedStructures() ? 1 : 0;
    ClearStatus(shown);
}

void RelistAfterChange(int countBefore)
{
    std::optional<std::vector<CSDListEntry>> now = ReadCurrentDatabase();
    if (!now) {
        ClearListed();
        return;
    }
    std::optional<std::vector<CSDListEntry>> relisted = RelistedAfterChange(Listing.Entries, *now, countBefore);
    if (!relisted) {
        // The database is another than the list knew: it is listed whole, as when it is chosen.
        LoadListed();
        return;
    }
    Listing.Entries = std::move(*relisted);
    Listing.Selected = HasListedStructures() ? 1 : 0;
}

void AppendFound(std::vector<CSDListEntry> found)
{
    const std::size_t before = Listing.Entries.size();
    for (CSDListEntry& item : found) {
        if (Listing.Entries.size() >= std::size_t(MostListedStructures))
            break;
        if (std::ranges::find(Listing.Entries, item.RecNo, &CSDListEntry::RecNo) == Listing.Entries.end())
            Listing.Entries.push_back(std::move(item));
    }
    if (Listing.Entries.size() == before) {
        ShowStatus(Status::Plain, ResTextSub(Str::NoNewHits, CurrentGcsd()));
        return;
    }
    SortCSDList(Listing.Entries, Listing.SortKey);
    Listing.Selected = 1;
}

void AppendFound(const std::function<bool(const GcsdEntry&)>& test)
{
    const BusyCursor busy;
    AppendFound(FindInGcsd(ListGcsd(CurrentGcsd()), test));
}

void RecallStructures(const QString& text)
{
    const QString wanted = text.trimmed();
    const bool byNumber = IsNumericLine(wanted);
    const int number = byNumber ? int(std::lround(Val(wanted))) : 0;
    if (number > 0 && std::ranges::any_of(Listing.Entries,
                                          [number](const CSDListEntry& item) { return item.Entry.Number == number; }))
        return; // listed already: nothing to say
    std::vector<CSDListEntry> found = RecallInGcsd(CurrentGcsd(), text);
    if (found.empty()) {
        const QString label =
            byNumber ? CSDNumberLabel(CurrentGcsd(), number) : wanted.left(1).toUpper() + wanted.mid(1);
        ShowStatus(Status::Plain, ResTextSub(Str::NotFoundIn, label, CurrentGcsd()));
        return;
    }
    AppendFound(std::move(found));
}

QString ListedEditorial(const CSDListEntry& item)
{
    // The editorial note of a structure of the user's own database lives in the structure file kept for it.
    const QString path = CurrentGcsd();
    if (GcsdSourceOf(path) != GcsdSource::User)
        return {};
    return EditorialFromCsf(CSDStructFolder(path), CSDNumberLabel(path, item.Entry.Number)).value_or(QString());
}

Structure ListedStructure(const CSDListEntry& item)
{
    return WithCalculationOptions(ReadStoredStructure(CurrentGcsd(), item.Entry), CurrentStructure.Header);
}

bool ReadListedStructure(const CSDListEntry& item, bool bringUp)
{
    const QString path = CurrentGcsd();
    const GcsdRecord record = ReadStoredStructure(path, item.Entry);
    TellStructFileDisagreement(path, item.Entry, record);
    // The options of the calculation stay those of the window, as for a structure read from a file.
    Structure listed = WithCalculationOptions(record, CurrentStructure.Header);
    listed.Editorial = ListedEditorial(item);
    LastListedStructure = listed;
    // Shown as a new structure: nothing of the one before (its file's symbol, the cell that the steps return to,
    // its bonds) stays with it.
    ShowNewStructure(std::move(listed), {});
    NoteListedOrigin(path, item);
    if (bringUp && HasWindow(WindowId::xTrace))
        ShowWindow(WindowId::xTrace);
    return true;
}

void ShowListedStructure(int row)
{
    Listing.Selected = row;
    const CSDListEntry* item = SelectedEntry();
    if (item && FormOpen(WindowId::xTrace) && StructureNotLocked() &&
        (CurrentStructure.AtomCount() == 0 || SameStructureContent(CurrentStructure, LastListedStructure)))
        ReadListedStructure(*item, false);
}

bool OpenListedStructure(int row)
{
    Listing.Selected = row;
    const CSDListEntry* item = SelectedEntry();
    return item && (!Command::MayReplaceStructure.Handled() || Command::MayReplaceStructure()) &&
           ReadListedStructure(*item);
}

const Registration registration{[] { RegisterSideList(SideList::Structures, DockedContent); }};

} // namespace kelo
