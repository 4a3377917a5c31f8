// The pages of the calculated reflections and of the merged lines: a row marks its angle in the zoom pane, the
// intensities can be rescaled to a row, and a reflection shows the reflections that its Laue class makes equivalent.

#include "engine/core/commands/fitting.h"
#include "engine/core/prompts.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linecells.h"
#include "engine/core/status.h"
#include "engine/model/plotstate.h"
#include "engine/structures/geometry/structurehelpers.h"
#include "engine/structures/reflections/listviews.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "gui/kit/lists/tableview.h"
#include "gui/structures/pages.h"
#include "gui/structures/strings.h"

#include <QMouseEvent>

namespace kelo {
namespace {

const StructRec& H()
{
    return CurrentStructure.Header;
}

/// The elements picked last in the two lists, the state of the buttons beside them, and the elements that the rows
/// show, in the order of the lists.
struct ResultRows {
    int Reflection = 0;
    int Line = 0;
    bool LaueShown = false;
    std::vector<int> Reflections;
    std::vector<int> Lines;
    int InShown = -1; // the count of structures shown when they were picked
};
ResultRows PickedRows;

/// What was picked in the lists of the structure shown; a structure shown anew has nothing picked.
ResultRows& Picks()
{
    if (PickedRows.InShown != StructuresShown)
        PickedRows = {.InShown = StructuresShown};
    return PickedRows;
}

/// The element that row `row` (from 1) of a list shows; 0 for none.
int ElementOfRow(const std::vector<int>& rows, int row)
{
    return row >= 1 && row <= int(rows.size()) ? rows[std::size_t(row - 1)] : 0;
}

/// The row (from 1) that shows element `element`; 0 for none.
int RowOfElement(const std::vector<int>& rows, int element)
{
    const auto found = std::ranges::find(rows, element);
    return found == rows.end() ? 0 : int(found - rows.begin()) + 1;
}

/// A click on a column heading that sorts the lists by it, when the order changes.
bool SortByColumn(int column, bool lines)
{
    const int key = SortKeyOfColumn(column, lines);
    if (key < 0)
        return false;
    if (key != StructSettings.ReflSortKey) {
        StructSettings.ReflSortKey = key;
        Notify(Changed::Structure);
    }
    return true;
}
constexpr int EquivalentsWidth = 120; // pixels: one column of indices

/// Asks for the I% of the row and rescales the listed intensities to it.
void Rescale(bool lines)
{
    ShowStatus(Status::Plain, QString());
    const int row = lines ? Picks().Line : Picks().Reflection;
    const bool listed = lines ? StructurePattern.Lines.Has(row) : StructurePattern.Reflections.Has(row);
    if (!listed)
        return;
    if (!CanScaleListedTo(StructurePattern, lines, row)) {
        ShowStatus(Status::Logged, Str::IntensityTooLow);
        return;
    }
    const Miller hkl = lines ? StructurePattern.Lines[row].Hkl() : StructurePattern.Reflections[row].Hkl();
    const std::optional<QString> typed =
        InputText(ResTextSub(Str::AskIntensityPercent, MillerText(hkl)), QStringLiteral("100"), 8);
    if (!typed)
        return;
    if (const float percent = IntensityScaleOf(*typed); percent > 0) {
        ScaleListedTo(StructurePattern, lines, row, percent);
        Notify(Changed::Structure);
    }
}

bool CanRescale(bool lines)
{
    return lines ? StructurePattern.Lines.Has(Picks().Line) : StructurePattern.Reflections.Has(Picks().Reflection);
}

/// A double click rescales to the row picked, as the rescale button would; without one it calculates again.
void DoubleClicked(bool lines)
{
    if (CanRescale(lines))
        Rescale(lines);
    else if (CurrentStructure.AtomCount() > 0)
        CalcInWindow(CalcPurpose::Interactive);
}

bool FriedelApart()
{
    const int entry = CurrentStructure.Cell.SpaceGroup;
    return H().AnomalousCorr && SpaceGroupTable.Has(entry) && !SpaceGroupTable[entry].CentricFlag;
}

Table LaueTable()
{
    const int entry = CurrentStructure.Cell.SpaceGroup;
    if (!Picks().LaueShown || !StructurePattern.Reflections.Has(Picks().Reflection) || !SpaceGroupTable.Has(entry))
        return {};
    return LaueEquivalentTable(SpaceGroupTable[entry].LaueCode, StructurePattern.Reflections[Picks().Reflection].Hkl(),
                               FriedelApart());
}

void FlipLaue()
{
    Picks().LaueShown = !Picks().LaueShown && StructurePattern.Reflections.Has(Picks().Reflection);
    Notify(Changed::Structure);
}

Item ResultButtons(bool lines)
{
    std::vector<Item> items{Stretch{}};
    if (!lines)
        items.emplace_back(Button("LaueOK", Str::LaueButton, FlipLaue).Tip(Str::LaueTip).EnabledIf([] {
            return !IndividualReflections && StructurePattern.Reflections.Has(Picks().Reflection);
        }));
    items.emplace_back(Button(Indexed("DoImax", lines ? 1 : 0), Str::PercentScale, [lines] { Rescale(lines); })
                           .Tip(Str::RescaleTip)
                           .EnabledIf([lines] { return CanRescale(lines); }));
    return Row(items);
}

/// Catches a double click where the list has no row.
class BelowRows : public QObject {
public:
    BelowRows(TableView& list, std::function<void()> action) : QObject(&list), m_list(list), m_action(std::move(action))
    {
        list.viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || m_list.indexAt(mouse->position().toPoint()).isValid())
            return false;
        m_action();
        return true;
    }

private:
    TableView& m_list;
    std::function<void()> m_action;
};

/// Calculates the pattern when there is none, as a double click on an empty list does.
void CalculateIfNone()
{
    if (CurrentStructure.AtomCount() > 0 && StructurePattern.Reflections.Empty())
        CalcInWindow(CalcPurpose::Interactive);
}

} // namespace

QString CalcHint()
{
    return CurrentStructure.AtomCount() > 0 && StructurePattern.Reflections.Empty() ? QString(Str::TabCalcHint)
                                                                                    : QString();
}

QString BondsHint()
{
    return CurrentStructure.AtomCount() > 0 && BondDistances().RowCount() == 0 ? QString(Str::TabBondsHint) : QString();
}

void OnDoubleClickBelowRows(TableView& list, std::function<void()> action)
{
    new BelowRows(list, std::move(action));
}

Item ReflectionsPage()
{
    // A window that opens has nothing picked in its lists.
    PickedRows = {.InShown = StructuresShown};
    const auto fill = [] {
        Picks().Reflections = ListedReflections();
        return StructureReflectionTable();
    };
    LabelField& head = Label("TabBox(3)", [] { return CalculatedSummaryText(false); });
    ListContent content{.Fill = fill, .Follows = Changed::Structure | Changed::Wavelength};
    content.OnSelect = [](int row) {
        Picks().Reflection = ElementOfRow(Picks().Reflections, row);
        if (StructurePattern.Reflections.Has(Picks().Reflection))
            Command::IdenLine(StructurePattern.Reflections[Picks().Reflection].TwoTheta);
        if (Picks().LaueShown)
            Notify(Changed::Structure);
    };
    content.CurrentRow = [] { return RowOfElement(Picks().Reflections, Picks().Reflection); };
    content.OnDoubleClick = [](int) { DoubleClicked(false); };
    // 2-theta, d, I and |F| sort the lists; the columns of the indices and the multiplicity show the equivalent
    // reflections.
    content.OnHeaderClick = [fill](int column) {
        if (SortByColumn(column, false))
            return;
        const int indexColumns = int(HKLCaptions().size());
        if ((column >= 1 && column <= indexColumns) || fill().Columns.at(size_t(column)).Caption == u"m")
            FlipLaue();
    };
    TableView& equivalents = ListView("mList", {.Fill = LaueTable, .Follows = Changed::Structure});
    equivalents.VisibleIf([] { return Picks().LaueShown; });
    equivalents.setMaximumWidth(EquivalentsWidth);
    TableView& reflections = ListView("pList", content).Tip(CalcHint);
    OnDoubleClickBelowRows(reflections, CalculateIfNone);
    return Column{head, Grow(Row{Grow(reflections), equivalents}), ResultButtons(false)};
}

Item LinesPage()
{
    const auto fill = [] {
        Picks().Lines = ListedLines();
        return StructureLineTable();
    };
    LabelField& head = Label("TabBox(4)", [] { return CalculatedSummaryText(true); });
    ListContent content{.Fill = fill, .Follows = Changed::Structure | Changed::Wavelength};
    content.OnSelect = [](int row) {
        Picks().Line = ElementOfRow(Picks().Lines, row);
        if (StructurePattern.Lines.Has(Picks().Line))
            Command::IdenLine(StructurePattern.Lines[Picks().Line].TwoTheta);
    };
    content.CurrentRow = [] { return RowOfElement(Picks().Lines, Picks().Line); };
    content.OnDoubleClick = [](int) { DoubleClicked(true); };
    content.OnHeaderClick = [](int column) { SortByColumn(column, true); };
    TableView& lines = ListView("qList", content).Tip(CalcHint);
    OnDoubleClickBelowRows(lines, CalculateIfNone);
    return Column{head, Grow(lines), ResultButtons(true)};
}

} // namespace kelo
