// A frozen copy of the structure of the structure window, to compare with the structure as it changes.

#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/structures/atomgrid.h"
#include "engine/structures/axissettings.h"
#include "engine/structures/reflections/listviews.h"
#include "engine/structures/sitesteps.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurematch.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/symmetry/positions.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/structures/clone.h"
#include "gui/structures/strings.h"
#include "gui/structures/transform.h"
#include "platform/numbertext.h"

namespace kelo {
namespace {

constexpr int ClonePlace = 76;
const QColor MarkColor(Qt::red);

class xAtoms : public ToolWindow {
public:
    xAtoms();

private:
    Item PhasePage();
    Item AtomsPage();
    Item ButtonRow();
    void Compare();
    void Permute(int code);
    void CopyBack();
    void Transform();
    /// After the atoms moved: their multiplicities in the clone's group, and no marks of an older comparison.
    void Moved();
    void Changed();

    Structure m_clone = CurrentStructure;
    CalcResult m_pattern = StructurePattern;
    QString m_filePath = StructureFilePath;
    std::vector<ChangedCell> m_marks;
    TableView* m_atoms = nullptr;
};

xAtoms::xAtoms()
    : ToolWindow(
          WindowId::None, [] { return QString(Str::CrystalStructure) + " - " + QString(Str::Cloned); }, ClonePlace)
{
    std::vector<TabPage> pages{{Str::PhaseTab, PhasePage()}, {Str::AtomsTab, AtomsPage()}};
    if (!m_pattern.Reflections.Empty()) {
        pages.push_back({Str::ReflectionsTab,
                         ListView("pList", {.Fill = [this] { return ReflectionTable(m_pattern.Reflections, {}); }})});
        pages.push_back({Str::LinesTab, ListView("qList", {.Fill = [this] {
                                                     return LineTable(m_pattern.Lines, false, m_clone.Header.SlitCorr);
                                                 }})});
    }
    auto& tabs = Tabs("Tabs", pages);
    tabs.setCurrentIndex(int(pages.size()) - 1);
    SetLayout(Column{Grow(tabs), ButtonRow()});
    Sizable(560, 420);
}

Item xAtoms::PhasePage()
{
    const auto shown = [](LiveText text) -> LabelField& { return Label({}, std::move(text)).Framed(); };
    const auto edge = [this](int i) { return FormatNum(m_clone.Cell.Lengths.at(i), 5); };
    const auto angle = [this](int i) { return FormatNum(m_clone.Cell.Angles.at(i), 4); };
    std::vector<Item> cell;
    for (int i = 0; i < 3; ++i)
        cell.emplace_back(shown([edge, i] { return edge(i); }));
    for (int i = 0; i < 3; ++i)
        cell.emplace_back(shown([angle, i] { return angle(i); }));
    return Column{Form{{Str::PhaseId, shown([this] { return m_clone.Name; })},
                       {Str::ChemicalFormula, shown([this] { return m_clone.Formula; })},
                       {Str::SpaceGroup, shown([this] { return SpaceGroupName(true, m_clone.Cell.SpaceGroup); })}},
                  Grid(3, cell), Stretch{}};
}

Item xAtoms::AtomsPage()
{
    ListContent content;
    content.Fill = [this] {
        Table table = AtomGridTable(m_clone, false);
        for (const ChangedCell& mark : m_marks)
            if (mark.Row >= 1 && mark.Row <= table.RowCount())
                table.Rows.at(size_t(mark.Row - 1)).CellColors[mark.Column] = MarkColor;
        return table;
    };
    m_atoms = &ListView("AtomList", content);
    return *m_atoms;
}

Item xAtoms::ButtonRow()
{
    auto swapButton = std::make_shared<QWidget*>();
    auto& swap = Button("SwapOK", Str::AxisSettingButton, [this, swapButton] {
                     PopUpMenu(*swapButton, [this](Menu& menu) {
                         for (int code = 1; code <= 5; ++code)
                             menu.Add(Indexed("optSwap", code), AxisOrderText(code), [this, code] { Permute(code); });
                     });
                 }).Tip(Str::AxisSettingTip);
    *swapButton = &swap;
    return Row{Button("CopyOK", Str::CopyBack, [this] { CopyBack(); }).Tip(Str::CopyBackTip),
               Button("NewXYZ", Str::TransformButton, [this] { Transform(); }).Tip(Str::TransformTitle),
               Button("SpotOK", Str::SpotDifferences, [this] { Compare(); }).Tip(Str::SpotTip),
               swap,
               Stretch{},
               CloseButton("ExitOK")};
}

void xAtoms::Changed()
{
    m_atoms->FillpList();
    RefreshControls(this);
}

void xAtoms::Compare()
{
    const StructureComparison comparison = CompareStructures(CurrentStructure, m_clone);
    m_marks = comparison.Cells;
    if (comparison.Verdict == Likeness::Different)
        ShowStatus(Status::Plain, Str::RatherDifferent);
    else if (comparison.Verdict == Likeness::Identical)
        ShowStatus(Status::Plain, Str::Identical);
    else
        ShowIdle();
    Changed();
}

void xAtoms::Permute(int code)
{
    SwapSetting(m_clone, code, true);
    m_clone.Cell.AxisSetting = 0;
    Moved();
}

void xAtoms::Transform()
{
    const std::optional<std::array<QString, 3>> components = AskTransformation();
    if (!components || !TransformAtoms(*components, m_clone))
        return;
    Moved();
}

void xAtoms::Moved()
{
    if (SpaceGroupTable.Has(m_clone.Cell.SpaceGroup)) {
        const SymmetryOps ops = ReadSymmetryOps(m_clone.Cell.SpaceGroup);
        for (AtomRec& atom : m_clone.Atoms)
            atom.Multiplicity = CountEquivPositions(ops, atom.Xyz);
    }
    m_marks.clear();
    Changed();
}

void xAtoms::CopyBack()
{
    ShowWindow(WindowId::xTrace);
    CurrentStructure = m_clone;
    StructureFilePath = m_filePath;
    StepResetCell = CurrentStructure.Cell;
    ClearStructurePattern();
    LoadSymOps(CurrentStructure);
    StructureChanged(CurrentStructure);
}

} // namespace

void OpenClone()
{
    (new xAtoms)->Open();
}

} // namespace kelo
