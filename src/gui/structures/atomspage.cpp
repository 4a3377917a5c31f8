// The page of the atoms: one row an atom, edited in place; every edit goes to the structure at once.

#include "engine/core/commands/structureview.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/services/files/textreports.h"
#include "engine/structures/anisotropic.h"
#include "engine/structures/atomcompletion.h"
#include "engine/structures/atomgrid.h"
#include "engine/structures/atomrounding.h"
#include "engine/structures/database/icsdconversion.h"
#include "engine/structures/geometry/bonds.h"
#include "engine/structures/geometry/splitatoms.h"
#include "engine/structures/geometry/structuretext.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/symmetry/operators.h"
#include "engine/structures/symmetry/positions.h"
#include "engine/structures/symmetry/wyckoff.h"
#include "gui/kit/lists/tableview.h"
#include "gui/structures/atomscattering.h"
#include "gui/structures/faststeps.h"
#include "gui/structures/newcurve.h"
#include "gui/structures/pages.h"
#include "gui/structures/paste.h"
#include "gui/structures/selectedatom.h"
#include "gui/structures/strings.h"
#include "gui/structures/transform.h"
#include "platform/files.h"
#include "platform/restext.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace kelo {
namespace {

Structure& S()
{
    return CurrentStructure;
}

int ChosenAtom = 0;     // the row of the atom chosen last; 0 for none
int ChosenInShown = -1; // the count of structures shown when it was chosen
QString LastNumber;     // the number of the numeric cell that was left last, which the C or L key copies

/// The atom whose distances column 8 shows in place of the B values; they are those of the cell and atoms as they are.
struct ShownDistances {
    int Atom = 0;
    int InShown = -1; // the count of structures shown when they were asked for
};
ShownDistances Distances;

bool DistancesShown()
{
    return Distances.InShown == StructuresShown && S().Atoms.Has(Distances.Atom);
}

bool OperatorsLoaded()
{
    return SymOps.Entry == S().Cell.SpaceGroup || LoadSymOps(S());
}

/// Column 8 goes back to the B values when it shows distances.
void RestoreThermalHeader()
{
    if (!DistancesShown())
        return;
    Distances = {};
    Notify(Changed::Structure);
}

} // namespace

int& CurrentAtom()
{
    if (ChosenInShown != StructuresShown || !S().Atoms.Has(ChosenAtom)) {
        ChosenAtom = S().AtomCount() > 0 ? 1 : 0;
        ChosenInShown = StructuresShown;
    }
    return ChosenAtom;
}

void ShowAtomDistances(int atom)
{
    if (!S().Atoms.Has(atom) || !OperatorsLoaded())
        return;
    if (!NearestDistanceTexts(S(), SymOps, atom).isEmpty()) {
        Distances = {.Atom = atom, .InShown = StructuresShown};
        Notify(Changed::Structure);
    }
}

void AtomsEdited()
{
    StructureLocked = true;
    StructureChanged(S());
    AutoRecalc();
}

namespace {

/// The list of the positions equivalent to the selected atom: shown or not, and its order.
struct RelatedList {
    bool Shown = false;
    int SortColumn = 0; // 0 the running number, 1 to 3 x, y and z
    bool Descending = false;
};
RelatedList Related;
constexpr int RelatedListWidth = 210; // pixels: the number and three coordinates

/// The list shows the atom's equivalent positions in the order asked: by the hidden sort keys of the positions.
Table RelatedTable()
{
    Table shown;
    if (!Related.Shown || !S().Atoms.Has(CurrentAtom()) || !OperatorsLoaded())
        return shown;
    const AtomRec& atom = S().Atoms[CurrentAtom()];
    const Table all = PositionTable(SymOps, atom.Xyz, true);
    shown.Columns = {
        {" ", Align::Left}, {atom.Label.trimmed(), Align::Right}, {" y", Align::Right}, {" z", Align::Right}};
    std::vector<TableRow> rows = all.Rows;
    const int key = Related.SortColumn == 0 ? 1 : 2 * Related.SortColumn + 1; // "ns", "xs", "ys" or "zs"
    std::ranges::stable_sort(rows, [key](const TableRow& a, const TableRow& b) { return a.Cells[key] < b.Cells[key]; });
    if (Related.Descending)
        std::ranges::reverse(rows);
    for (const TableRow& row : rows)
        shown.AddRow({row.Cells[0], row.Cells[2], row.Cells[4], row.Cells[6]});
    return shown;
}

void ShowRelatedAtoms(bool shown)
{
    Related = {.Shown = shown};
    Notify(Changed::Structure);
}

/// The Wyckoff positions of the structure's group in its setting; none without the site file or the operators.
std::vector<WyckoffSite> StructureSites()
{
    const QString path = FindProgFile("xyz");
    if (path.isEmpty() || !FileExists(path) || !OperatorsLoaded())
        return {};
    std::vector<WyckoffSite> sites;
    Guarded("wyc", [&] { sites = GroupSites(ReadLines(path), SymOps); });
    return sites;
}

void SiteMenu(Menu& menu, int row)
{
    const std::vector<WyckoffSite> sites = StructureSites();
    if (!sites.empty()) {
        menu.Add("optSite(0)", Str::PossibleSites, {}).EnabledIf([] { return false; });
        menu.AddSeparator();
        const QStringList captions = SiteCaptions(sites);
        for (size_t i = 0; i < sites.size(); ++i)
            menu.Add(Indexed("optSite", int(i) + 2), captions[qsizetype(i)], [row, triple = sites[i].Triple] {
                if (PutAtomOnSite(S(), SymOps, row, triple))
                    AtomsEdited();
            });
        menu.AddSeparator();
    }
    menu.Add(Indexed("optSite", int(sites.size()) + 3), Str::RelatedAtoms, [] { ShowRelatedAtoms(!Related.Shown); })
        .EnabledIf([row] { return S().Atoms.Has(row) && S().Atoms[row].Multiplicity > 1; });
    menu.AddSeparator();
    const auto toggle = [row](bool one) {
        ToggleExcluded(S(), row, one);
        AtomsEdited();
    };
    menu.Add("optExclude(0)", S().Atoms[row].Excluded ? Str::IncludeAtom : Str::ExcludeAtom,
             [toggle] { toggle(true); });
    menu.Add("optExclude(1)", Str::IncludeAll, [toggle] { toggle(false); });
}

void Insert(InsertMode mode)
{
    if (S().AtomCount() >= MaxAtoms) {
        ShowStatus(Status::Logged, ResTextNum(Str::MaximumAtoms, MaxAtoms));
        return;
    }
    if (const int row = InsertAtom(S(), SymOps, CurrentAtom(), mode); row > 0) {
        CurrentAtom() = row;
        AtomsEdited();
    }
}

void Remove(const QList<int>& rows)
{
    if (rows.isEmpty())
        return;
    // Only the selected rows go, also where a Ctrl+click leaves rows between them unselected: each run of rows in
    // turn, the last first, so that the rows before it keep their numbers and the clipboard ends with the first atom.
    int current = 0;
    for (qsizetype end = rows.size(); end > 0;) {
        qsizetype start = end - 1;
        while (start > 0 && rows[start - 1] == rows[start] - 1)
            --start;
        current = RemoveAtoms(S(), rows[start], rows[end - 1]);
        end = start;
    }
    CurrentAtom() = current;
    // A structure without atoms lists nothing: not the reflections and bonds of the atoms that were.
    if (S().AtomCount() == 0)
        ClearStructurePattern();
    AtomsEdited();
}

void Move(int direction)
{
    if (const int row = MoveAtom(S(), CurrentAtom(), direction); row > 0) {
        CurrentAtom() = row;
        AtomsEdited();
    } else {
        Beep();
    }
}

void TransformAtomCoordinates()
{
    if (!TransformCoordinates(S()))
        return;
    if (OperatorsLoaded())
        for (int atom = 1; atom <= S().AtomCount(); ++atom)
            UpdateMultiplicity(S(), SymOps, atom);
    AtomsEdited();
}

void ChooseThermalKind(int kind)
{
    // With a modifier key held the values are converted; without, they stay as typed and are read in the new kind.
    if (ChangeThermalKind(S(), ThermalKind(kind), ModKeyDown()))
        AtomsEdited();
}

/// What the status line says of the cell entered: how to exclude or include the atom on its site, that Alt with the
/// arrows steps its value, or that C and L copy the number of the cell left last.
void EnterCell(const QModelIndex& entered, const QModelIndex& left)
{
    if (left.isValid() && left.column() >= OccupancyColumn && S().Atoms.Has(left.row() + 1))
        LastNumber = AtomGridTable(S(), false).Row(left.row() + 1).Cells.value(left.column()).trimmed();
    const int row = entered.row() + 1;
    const int column = entered.column();
    if (entered.isValid())
        RestoreThermalHeader();
    if (!entered.isValid() || !S().Atoms.Has(row))
        return;
    if (column == SiteColumn)
        ShowStatus(Status::Plain, S().Atoms[row].Excluded ? Str::IncludeSiteHint : Str::ExcludeSiteHint);
    else if (column >= OccupancyColumn && CanStepAtomParam(row, column))
        ShowStatus(Status::Plain, Str::FastSimulationHint);
    else if (column >= OccupancyColumn && !LastNumber.isEmpty())
        ShowStatus(Status::Plain, Str::CopyLastNumberTip);
    else
        ShowStatus(Status::Plain, {});
}

/// C or L in a numeric cell puts the number of the cell left last into it.
bool CopyLastNumber(const TableView& grid, const QKeyEvent& key)
{
    const QModelIndex cell = grid.currentIndex();
    const int row = cell.row() + 1;
    if ((key.key() != Qt::Key_C && key.key() != Qt::Key_L) ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0 ||
        cell.column() < OccupancyColumn || !S().Atoms.Has(row))
        return false;
    if (!LastNumber.isEmpty() && TypeAtomCell(S(), SymOps, row, cell.column(), LastNumber))
        AtomsEdited();
    return true;
}

/// Runs a bulk edit of the atoms; says `nothing` on the status line when it changed nothing.
void EditAtoms(const std::function<bool(Structure&)>& edit, std::optional<ResText> nothing = {})
{
    if (edit(S())) {
        CurrentAtom() = std::min(CurrentAtom(), S().AtomCount());
        AtomsEdited();
    } else if (nothing) {
        ShowStatus(Status::Logged, *nothing);
    }
}

/// The options of the temperature factors, and the edits of the whole atom list.
void ThermalOptionsMenu(Menu& menu)
{
    StructRec& h = S().Header;
    const auto hasAtoms = [] { return S().AtomCount() > 0; };
    const auto betas = [] { return S().Header.ThermalKind == ThermalKind::Beta; };
    const ResText modes[] = {Str::TfAsRead, Str::TfBisoOnly, Str::TfDefaultB};
    for (int mode = 0; mode < 3; ++mode)
        menu.Add(Indexed("optBeta", mode), modes[mode],
                 [mode] {
                     const ThermalMode before = S().Header.ThermalMode;
                     const ThermalMode after = ThermalMode(mode);
                     if (before == after)
                         return;
                     S().Header.ThermalMode = after;
                     // Isotropic atoms give one pattern as read and with their B's only, another with the default B.
                     if (S().Header.ThermalKind != ThermalKind::Biso || before == ThermalMode::DefaultB ||
                         after == ThermalMode::DefaultB)
                         AutoRecalc();
                 })
            .CheckedIf([mode] { return S().Header.ThermalMode == ThermalMode(mode); });
    menu.AddSeparator();
    menu.AddCheck("optBeta(4)", Str::BetaCrossFactor, h.BetaFactor2).EnabledIf(betas).OnChange(AutoRecalc);
    menu.AddCheck("optBeta(5)", Str::UpdateBetasOnCell, h.UpdateBetas).EnabledIf(betas);
    menu.AddCheck("optBeta(6)", Str::ValidateMetalOxidation, h.AnionFreeOption).OnChange([] {
        if (S().Header.AnionFreeOption)
            EditAtoms(NeutralizeMetals);
    });
    menu.AddSeparator();
    menu.Add("optBeta(8)", Str::AssignOxidationStates,
             [] {
                 if (IsMetallicStructure(S(), true))
                     ShowStatus(Status::Logged, Str::AnionsNotPresent);
                 else
                     EditAtoms(AssignDefaultOxStates);
             })
        .EnabledIf(hasAtoms);
    menu.Add("optBeta(9)", Str::NeutralizeAll, [] { EditAtoms(NeutralizeAllAtoms); }).EnabledIf(hasAtoms);
    menu.Add("optBeta(10)", Str::ResetBiso, [] { EditAtoms(ResetBisoToDefault); }).EnabledIf(hasAtoms);
    menu.Add("optBeta(11)", Str::RemoveHydrogen, [] { EditAtoms(RemoveHydrogenAtoms, Str::NoHydrogen); })
        .EnabledIf(hasAtoms);
    menu.Add("optBeta(12)", Str::MakeFormula,
             [] {
                 MakeFormulaFromAtoms(S());
                 Notify(Changed::Structure);
             })
        .EnabledIf(hasAtoms);
    menu.Add("optBeta(13)", Str::ListRelatedAtoms, [] { ShowRelatedAtoms(!Related.Shown); }).EnabledIf([] {
        return S().AtomCount() > 0 && (!S().Atoms.Has(CurrentAtom()) || S().Atoms[CurrentAtom()].Multiplicity > 1);
    });
}

void MergeSites()
{
    const bool near = AskYesNo(Str::MergeNearSplit) == Answer::Yes;
    if (MergeSameSites(S(), OperatorsLoaded() ? SymOps : SymmetryOps{}, near)) {
        CurrentAtom() = 1;
        AtomsEdited();
    }
}

/// The buttons that shift the decimal point of the coordinates or of the anisotropic values.
Item DecimalShifts()
{
    const auto kind = [] { return ThermalLabel(S().Header.ThermalKind); };
    const auto shift = [](bool aniso, bool up) {
        return [aniso, up] {
            const int power = up ? 1 : -1;
            // Without a space group there are no operators to count the equivalent positions by.
            const auto ops = [] {
                return SpaceGroupTable.Has(S().Cell.SpaceGroup) ? ReadSymmetryOps(S().Cell.SpaceGroup) : SymmetryOps{};
            };
            if (aniso ? ScaleAnisoParams(S(), power) : ScaleCoordinates(S(), ops(), power))
                AtomsEdited();
            else
                Beep();
        };
    };
    const auto hasAtoms = [] { return S().AtomCount() > 0; };
    const auto hasAniso = [] { return S().AtomCount() > 0 && S().Header.ThermalKind != ThermalKind::Biso; };
    const auto anisoTip = [kind] { return ResTextSub(Str::ShiftAnisoTip, kind()); };
    return Row{Button("SpinXYZ(1)", Str::XyzTimesTen, shift(false, true)).EnabledIf(hasAtoms).Tip(Str::ShiftXyzTip),
               Button("SpinXYZ(0)", Str::XyzByTen, shift(false, false)).EnabledIf(hasAtoms).Tip(Str::ShiftXyzTip),
               Button(
                   "SpinBij(1)", [kind] { return ResTextSub(Str::AnisoTimesTen, kind()); }, shift(true, true))
                   .EnabledIf(hasAniso)
                   .Tip(anisoTip),
               Button(
                   "SpinBij(0)", [kind] { return ResTextSub(Str::AnisoByTen, kind()); }, shift(true, false))
                   .EnabledIf(hasAniso)
                   .Tip(anisoTip)};
}

AtomRounding LastRounding;
int RoundedInShown = -1; // the count of structures shown at the last rounding

/// Ctrl with a double click on a numeric cell rounds its column to one decimal fewer, in the current row or, from the
/// first row, down to the end of the selection; with the right button it takes the last rounding of that column back.
void RoundGridColumn(TableView& grid, bool undo)
{
    const int column = grid.currentIndex().column();
    const int row = grid.currentIndex().row() + 1;
    if (!S().Atoms.Has(row) || column <= SiteColumn)
        return;
    CurrentAtom() = row;
    if (RoundedInShown != StructuresShown)
        LastRounding = {};
    const QList<int> selected = grid.SelectedRows();
    const int last = row == 1 && !selected.isEmpty() ? std::max(1, selected.back()) : row;
    bool changed = false;
    if (undo) {
        changed = UndoRounding(S(), SymOps, row, last, column, LastRounding);
    } else {
        const RoundingOutcome outcome = RoundOneDecimalFewer(S(), SymOps, row, last, column, LastRounding);
        RoundedInShown = StructuresShown;
        if (outcome.Refused)
            Beep();
        changed = outcome.Changed;
    }
    if (changed)
        AtomsEdited();
}

/// The double clicks with Ctrl held, which the grid would otherwise take to edit the cell.
class GridRoundingClicks : public QObject {
public:
    explicit GridRoundingClicks(TableView& grid) : QObject(&grid), m_grid(grid)
    {
        grid.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(watched, event);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex cell = m_grid.indexAt(mouse->position().toPoint());
        if (!mouse->modifiers().testFlag(Qt::ControlModifier) || !cell.isValid() || cell.column() <= SiteColumn)
            return QObject::eventFilter(watched, event);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) {
            m_grid.setCurrentIndex(cell);
            RoundGridColumn(m_grid, mouse->button() == Qt::RightButton);
        }
        return true;
    }

private:
    TableView& m_grid;
};

/// A structure file dropped on the widget is read, when the structure shown may be replaced; with `filesOnly`, what
/// is no file is refused.
class AtomFileDrops : public QObject {
public:
    AtomFileDrops(QWidget& target, bool filesOnly) : QObject(&target), m_filesOnly(filesOnly)
    {
        target.setAcceptDrops(true);
        target.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return QObject::eventFilter(watched, event);
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = FirstLocalFile(*drop->mimeData());
        if (path.isEmpty()) {
            if (!m_filesOnly)
                return QObject::eventFilter(watched, event);
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        if (type == QEvent::Drop && MayReplaceStructure())
            ReadChosenFile(path);
        return true;
    }

private:
    static QString FirstLocalFile(const QMimeData& data)
    {
        for (const QUrl& url : data.urls())
            if (url.isLocalFile())
                return url.toLocalFile();
        return {};
    }

    bool m_filesOnly;
};

} // namespace

void ReadFilesDroppedOn(QPlainTextEdit& field)
{
    new AtomFileDrops(*field.viewport(), true);
}

namespace {

/// The menu of a cell: the sites of the atom on the site column, the common fractions on the numeric ones.
void OpenCellMenu(TableView& grid, int row, int column, QPoint place)
{
    if (!S().Atoms.Has(row) || column < SiteColumn)
        return;
    CurrentAtom() = row;
    if (Related.Shown)
        Notify(Changed::Structure);
    if (column == SiteColumn) {
        PopUpMenu(
            &grid, [row](Menu& menu) { SiteMenu(menu, row); }, place);
        return;
    }
    PopUpMenu(
        &grid,
        [row, column](Menu& menu) {
            static const char* const captions[] = {"0.0 or 1.0 (&0)",   "1/2 = 0.5 (&1)",    "1/3 = 0.3333 (&2)",
                                                   "2/3 = 0.6666 (&3)", "1/4 = 0.25 (&4)",   "3/4 = 0.75 (&5)",
                                                   "1/8 = 0.125 (&6)",  "3/8 = 0.375 (&7)",  "5/8 = 0.625 (&8)",
                                                   "7/8 = 0.875 (&9)",  "1/6 = 0.1666 (&A)", "5/6 = 0.8333 (&B)"};
            for (int index = 0; index < 12; ++index)
                menu.Add(Indexed("optFraction", index), captions[index], [row, column, index] {
                    if (PutFraction(S(), SymOps, row, column, index, CtrlDown()))
                        AtomsEdited();
                });
            menu.Add(Indexed("optFraction", 12), "Ctrl = -#.#", {}).EnabledIf([] { return false; });
        },
        place);
}

/// The keys of the grid beside typing: Insert and Ctrl+A add an atom after the selected one or at the end, Ctrl+C
/// keeps the selected atom in the atom clipboard and Ctrl+V inserts it, Ctrl+D, Ctrl+X and Ctrl+Y remove the selected
/// atoms as Delete does, the menu key opens the cell's menu, and Ctrl+Z takes the last rounding back.
bool AtomGridKey(TableView& grid, const QKeyEvent& key)
{
    const bool ctrl = key.modifiers() == Qt::ControlModifier;
    const QModelIndex cell = grid.currentIndex();
    const int row = cell.row() + 1;
    switch (key.key()) {
    case Qt::Key_Insert:
        Insert(InsertMode::AfterCurrent);
        return true;
    case Qt::Key_Menu:
        OpenCellMenu(grid, row, cell.column(), grid.viewport()->mapToGlobal(grid.visualRect(cell).center()));
        return true;
    default:
        break;
    }
    if (!ctrl)
        return CopyLastNumber(grid, key);
    switch (key.key()) {
    case Qt::Key_A:
        Insert(InsertMode::AtEnd);
        return true;
    case Qt::Key_C:
        if (S().Atoms.Has(row))
            S().Atoms[0] = S().Atoms[row];
        return true;
    case Qt::Key_V:
        if (S().Atoms[0].AtomicNumber != 0)
            Insert(InsertMode::FromClipboard);
        return true;
    case Qt::Key_D:
    case Qt::Key_X:
    case Qt::Key_Y: {
        QList<int> rows = grid.SelectedRows();
        if (rows.isEmpty() && S().Atoms.Has(row))
            rows << row;
        Remove(rows);
        return true;
    }
    case Qt::Key_Z:
        RoundGridColumn(grid, true);
        return true;
    default:
        return false;
    }
}

ListContent AtomListContent(const std::shared_ptr<TableView*>& view)
{
    ListContent content;
    content.Fill = [] {
        Table grid = AtomGridTable(S(), false);
        if (DistancesShown() && SymOps.Entry == S().Cell.SpaceGroup)
            if (const QStringList texts = NearestDistanceTexts(S(), SymOps, Distances.Atom); !texts.isEmpty())
                ShowDistanceColumn(grid, texts);
        return grid;
    };
    content.Follows = Changed::Structure;
    content.CurrentRow = [] { return CurrentAtom(); };
    content.MultiSelect = true;
    content.OnSelect = [](int row) {
        CurrentAtom() = row;
        if (Related.Shown)
            Notify(Changed::Structure);
    };
    // A double click on the site cell excludes the atom from the calculation, or includes it again.
    content.OnDoubleClick = [view](int row) {
        if (*view && (*view)->currentIndex().column() == SiteColumn && S().Atoms.Has(row)) {
            ToggleExcluded(S(), row, true);
            ShowStatus(Status::Plain, S().Atoms[row].Excluded ? Str::IncludeSiteHint : Str::ExcludeSiteHint);
            AtomsEdited();
        }
    };
    content.OnEdit = [](int row, int column, const QString& text) {
        if (TypeAtomCell(S(), SymOps, row, column, text))
            AtomsEdited();
    };
    content.OnDelete = Remove;
    content.OnKey = AtomGridKey;
    content.OnRightClick = [view](int row, int column) {
        // With Ctrl, Shift or Alt the right button rounds or takes a rounding back; it opens no menu.
        if (*view &&
            (QApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == 0)
            OpenCellMenu(**view, row, column, QCursor::pos());
    };

    return content;
}

QString AtomsCaption()
{
    QString caption = S().AtomCount() > 0 ? InBrackets(QString::number(CurrentAtom())) + " " : QString();
    caption += ResTextSub(Str::AtomsHeader, QString::number(S().AtomCount()));
    if (SpaceGroupTable.Has(S().Cell.SpaceGroup))
        caption += " [M=" + QString::number(SpaceGroupTable[S().Cell.SpaceGroup].GeneralMultiplicity) + "]";
    return caption + " " + Paren(Str::GridKeysHint);
}

} // namespace

void HideRelatedAtoms()
{
    if (Related.Shown)
        ShowRelatedAtoms(false);
}

Item AtomsPage()
{
    QStringList kinds;
    for (const ThermalKind kind : {ThermalKind::Biso, ThermalKind::Beta, ThermalKind::BAniso, ThermalKind::UAniso})
        kinds << ThermalLabel(kind);
    auto view = std::make_shared<TableView*>();
    TableView& atoms = ListView("AtomList", AtomListContent(view));
    new GridRoundingClicks(atoms);
    new AtomFileDrops(*atoms.viewport(), false);
    *view = &atoms;
    QObject::connect(atoms.selectionModel(), &QItemSelectionModel::currentChanged, &atoms, EnterCell);
    ListContent related{.Fill = RelatedTable, .Follows = Changed::Structure};
    related.OnDoubleClick = [](int) { ShowRelatedAtoms(false); };
    related.OnHeaderClick = [](int column) {
        if (column == Related.SortColumn) {
            Related.Descending = !Related.Descending;
        } else {
            Related.SortColumn = column;
            Related.Descending = false;
        }
        Notify(Changed::Structure);
    };
    related.OnKey = [](TableView&, const QKeyEvent& key) {
        if (!key.matches(QKeySequence::Copy))
            return false;
        CopyListToClipboard(RelatedTable());
        return true;
    };
    TableView& relatedList = ListView("nList", related);
    relatedList.VisibleIf([] { return Related.Shown; });
    relatedList.setMaximumWidth(RelatedListWidth);
    const auto selected = [&atoms] {
        QList<int> rows = atoms.SelectedRows();
        if (rows.isEmpty() && CurrentAtom() > 0)
            rows << CurrentAtom();
        return rows;
    };
    const auto hasAtom = [] { return S().Atoms.Has(CurrentAtom()); };
    const auto canMove = [] { return S().AtomCount() > 1 && S().Atoms.Has(CurrentAtom()); };
    const auto hasRoom = [] { return S().AtomCount() < MaxAtoms; };
    // The ESD of the value selected in the grid.
    const auto selectedEsd = [view]() -> float* {
        const int column = *view ? (*view)->currentIndex().column() : -1;
        return S().Atoms.Has(CurrentAtom()) ? ParameterEsd(S().Atoms[CurrentAtom()], column) : nullptr;
    };
    TextField& esd = EsdField(
        "txtESD",
        [selectedEsd] {
            const float* e = selectedEsd();
            return e ? *e : 0.0F;
        },
        [selectedEsd](double value) {
            float* e = selectedEsd();
            if (!e || value < 0 || float(value) == *e)
                return;
            *e = float(value);
            StructureLocked = true;
            Notify(Changed::Structure);
        },
        5);
    esd.Width(8).EnabledIf([selectedEsd] { return selectedEsd() != nullptr; }).Tip(Str::SelectedEsdTip);
    return Column{
        Label("TabBox(2)", AtomsCaption),
        Grow(Row{Grow(atoms), relatedList}),
        ScatteringPanel(atoms),
        Wrap{Button("AddOne", Str::InsertAtom, [] { Insert(InsertMode::AfterCurrent); })
                 .EnabledIf(hasRoom)
                 .Tip(Str::InsertAtomTip),
             Button("Append", Str::AppendAtom, [] { Insert(InsertMode::AtEnd); }).EnabledIf(hasRoom),
             Button("Remove", Str::RemoveAtom, [selected] { Remove(selected()); })
                 .EnabledIf(hasAtom)
                 .Tip(Str::RemoveAtomTip),
             Button("SpinOrd(0)", Str::MoveUp, [] { Move(-1); }).EnabledIf(canMove).Tip(Str::MoveAtomTip),
             Button("SpinOrd(1)", Str::MoveDown, [] { Move(1); }).EnabledIf(canMove).Tip(Str::MoveAtomTip),
             Button("Paste", Str::PasteAtomsButton, OpenPasteWindow)
                 .EnabledIf(ClipboardHoldsAtomList)
                 .Tip(Str::PasteTitle),
             Button("NewSF", Str::NewCurvesButton,
                    [] {
                        OpenNewCurves(S().Atoms.Has(CurrentAtom()) ? S().Atoms[CurrentAtom()].ScatIndex : 0);
                        AtomsEdited();
                    })
                 .Tip(Str::NewCurvesTitle),
             Button("NewXYZ", Str::TransformButton, TransformAtomCoordinates)
                 .EnabledIf([] { return S().AtomCount() > 0; })
                 .Tip(Str::TransformTitle),
             Stretch{}, Button("DoBeta", Str::OptionsMenu).DropsDown(ThermalOptionsMenu).Tip(Str::AtomOptionsTip),
             Choice("tList", kinds, {[] { return int(S().Header.ThermalKind); }, ChooseThermalKind})
                 .Tip(QString(Str::ThermalKindTip) + " " + Paren(Str::HoldCtrlToConvert))},
        Wrap{Button("SameOK", Str::MergeSitesButton, MergeSites)
                 .EnabledIf([] { return S().AtomCount() > 1; })
                 .Tip(Str::MergeSitesTip),
             DecimalShifts(),
             Button("View3D", Str::View3DButton, [] { Command::Show3DView(CtrlDown()); })
                 .EnabledIf(StructureReady)
                 .Tip(Str::View3DTip),
             Stretch{}, SpeciesList(atoms),
             Button("cPicBox", "f0", [] { StructSettings.ShowScatteringCurve = !StructSettings.ShowScatteringCurve; })
                 .CheckedIf([] { return StructSettings.ShowScatteringCurve; })
                 .EnabledIf([] { return SelectedCurve() != nullptr; })
                 .Tip(Str::ScatteringCurveTip),
             AnomalousField(false), AnomalousField(true), esd},
    };
}

} // namespace kelo
