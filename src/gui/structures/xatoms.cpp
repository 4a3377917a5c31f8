// A frozen copy of the structure of the structure window, to compare with the structure as it changes.

#include "engine/core/errorhandler.h"
#include "engine/core/keystate.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/structures/atomgrid.h"
#include "engine/structures/axissettings.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/geometry/structurehelpers.h"
#include "engine/structures/geometry/structuretext.h"
#include "engine/structures/reflections/listviews.h"
#include "engine/structures/scatteringcurves.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurematch.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/symmetry/positions.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/structures/clone.h"
#include "gui/structures/pages.h"
#include "gui/structures/strings.h"
#include "gui/structures/transform.h"
#include "gui/structures/view3d/view3d.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <QComboBox>
#include <QPalette>
#include <QScreen>
#include <QTabWidget>

namespace kelo {
namespace {

constexpr int ClonePlace = 76;
constexpr int PlainWidth = 442;  // pixels, the width that the width snap returns to
constexpr int ScreenMargin = 30; // pixels left free at the screen's edge by a snapped window
const QColor MarkColor(Qt::red);

/// The tail of the structure window's caption that names the structure, such as " [FIZ#1234]", and the space-group
/// symbol of its CIF.
QString CaptionTail(const StructRec& header)
{
    const QString label = StructureLabel(header, "#", false);
    return (label.isEmpty() ? QString() : SpInBrackets(label)) +
           (StructureFileSymbol.isEmpty() ? QString() : " " + StructureFileSymbol);
}

class xAtoms : public ToolWindow {
public:
    xAtoms();

private:
    Item PhasePage();
    Item AtomsPage();
    Item BondsPage();
    Item ButtonRow(QWidget& body);
    void Compare();
    void Permute(int code);
    void CopyBack();
    void Transform();
    void View3D();
    void SnapWidth();
    /// After the atoms moved: their multiplicities in the clone's group, and no marks of an older comparison.
    void Moved();
    void Changed();
    /// Shows the clone's space group in the colour of the marks when it is not the structure window's.
    void MarkGroup(bool differs);

    Structure m_clone = CurrentStructure;
    CurveDeletionFollower m_followsCurves{m_clone.Atoms};
    CalcResult m_pattern = StructurePattern;
    BondTables m_bonds = BondLists();
    QString m_filePath = StructureFilePath;
    bool m_axesPermuted = false;
    std::vector<ChangedCell> m_marks;
    std::array<bool, 6> m_cellMarks{}; // the lattice constants that differ from the structure window's
    QComboBox* m_groupBox = nullptr;
    TableView* m_atoms = nullptr;
    TableView* m_distances = nullptr;
    std::vector<TableView*> m_pageLists; // the list of each tab that the width snap fits; null for the phase tab
};

xAtoms::xAtoms()
    : ToolWindow(WindowId::None, QString(Str::CrystalStructure) + CaptionTail(CurrentStructure.Header), ClonePlace)
{
    std::vector<TabPage> pages{{Str::PhaseTab, PhasePage()}, {Str::AtomsTab, AtomsPage()}};
    m_pageLists = {nullptr, m_atoms};
    if (!m_pattern.Reflections.Empty()) {
        TableView& reflections =
            ListView("pList", {.Fill = [this] {
                         const StructRec& c = m_clone.Header;
                         return ReflectionTable(m_pattern.Reflections, {.ShowPhaseColumns = c.PrintPhase,
                                                                        .ShowLpColumn = c.PrintLp,
                                                                        .PhaseDecimals = c.PhaseDecimals,
                                                                        .ThetaCompSlit = c.SlitCorr});
                     }});
        TableView& lines =
            ListView("qList", {.Fill = [this] { return LineTable(m_pattern.Lines, false, m_clone.Header.SlitCorr); }});
        // The head lines of the structure window: those of the calculation that gave the lists.
        pages.push_back(
            {Str::ReflectionsTab, Column{Label("TabBox(3)", CalculatedSummaryText(false)), Grow(reflections)}});
        pages.push_back({Str::LinesTab, Column{Label("TabBox(4)", CalculatedSummaryText(true)), Grow(lines)}});
        m_pageLists.push_back(&reflections);
        m_pageLists.push_back(&lines);
    }
    if (m_bonds.Distances.RowCount() > 0) {
        pages.push_back({Str::BondsTab, BondsPage()});
        m_pageLists.push_back(m_distances);
    }
    auto& tabs = Tabs("Tabs", pages);
    tabs.setCurrentIndex(int(pages.size()) - 1);
    SetLayout(Column{Grow(tabs), ButtonRow(tabs)});
    Sizable(560, 420);
    Key("Ctrl+Tab", [&tabs] { tabs.setCurrentIndex((tabs.currentIndex() + 1) % tabs.count()); });
}

Item xAtoms::PhasePage()
{
    const auto shown = [](const QString& name, const QString& text) -> LabelField& {
        return Label(name, text).Framed();
    };
    const CellFields fields = StructureCellFields(m_clone);
    const std::array<ResText, 6> names{Str::AAxis,       Str::BAxis,      Str::CAxis,
                                       Str::AlphaColumn, Str::BetaColumn, Str::GammaColumn};
    const auto value = [&](int i) -> LabelField& {
        const CellField& field = i < 3 ? fields.Edges.at(i) : fields.Angles.at(i - 3);
        // As the structure window showed the cell, until the clone's axes are permuted.
        const auto text = [this, i, taken = field.Text] {
            if (!m_axesPermuted)
                return taken;
            return i < 3 ? FormatNum(m_clone.Cell.Lengths.at(size_t(i)), 5)
                         : FormatNum(m_clone.Cell.Angles.at(size_t(i - 3)), 4);
        };
        LabelField& label =
            Label(i < 3 ? Indexed("txtABC", i) : Indexed("txtABG", i - 3), text).Framed().TextColor([this, i] {
                return m_cellMarks.at(size_t(i)) ? ToColorRef(MarkColor) : NoColor;
            });
        label.setEnabled(field.Enabled);
        label.setToolTip(names.at(size_t(i)));
        return label;
    };
    const auto esd = [&](int i) -> LabelField& {
        LabelField& label = shown(Indexed("txtESD", i), EsdText(m_clone.Cell.Esd.at(size_t(i)), i < 3 ? 6 : 5));
        label.setEnabled((i < 3 ? fields.Edges.at(i) : fields.Angles.at(i - 3)).Enabled);
        return label;
    };
    const int group = m_clone.Cell.SpaceGroup;
    const bool centric = SpaceGroupTable.Has(group) && SpaceGroupTable[group].CentricFlag;
    auto ops = std::make_shared<SymmetryOps>();
    if (SpaceGroupTable.Has(group) && FileExists(SymOpsFile(group)))
        Guarded("cln", [&] { *ops = ReadSymmetryOps(group); });
    const bool esds =
        std::any_of(m_clone.Cell.Esd.begin(), m_clone.Cell.Esd.begin() + 6, [](float e) { return e > 0; });
    const StructRec& h = m_clone.Header;
    const auto memo = [](const QString& name, const QString& text) -> MemoField& {
        return Memo(name, {[text] { return text; }, [](const QString&) {}}).ReadOnly();
    };
    return Column{
        Label("TabBox(1)", QString(Str::PhaseHeader)),
        Form{{Str::PhaseId, shown("txtName", m_clone.Name)},
             {Str::ChemicalFormula, shown("txtForm", m_clone.Formula)},
             {Str::SpaceGroup,
              Row{Grow(*(m_groupBox = &SpaceGroupBox([group] { return group; }, [ops] { return ops.get(); })
                                           .Tip(Str::SpaceGroup))),
                  Tinted("Centric", "-1", [centric] { return centric ? Colors::LightMagenta : Colors::DarkGrey; })
                      .EnabledIf([centric] { return centric; })
                      .Tip(Str::CentricTip)}}},
        Grid{{value(0), esd(0), value(1), esd(1), value(2), esd(2)},
             {value(3), esd(3), value(4), esd(4), value(5), esd(5)}},
        Form{{Str::CellVolume,
              Row{Grow(shown("txtVol", FormatNum(m_clone.Cell.Volume, 2)).Tip(Str::CellVolume)),
                  shown("txtESD(6)", EsdText(esds ? CellVolumeEsd(m_clone.Cell) : 0, 2)).Tip(Str::VolumeEsd)}},
             {Str::ZTip, shown("txtZZZ", NumText(h.FormulaUnits)).Tip(Str::ZTip)},
             {Str::DensityTip, shown("txtDXC", FormatNum(h.Density, 4)).Tip(Str::DensityTip)},
             {Str::PearsonSymbol,
              shown("txtPSL", PearsonSymbol(m_clone.Cell.SpaceGroup, h.CellAtoms)).Tip(Str::PearsonSymbol)},
             {Str::LacMeaning, shown("txtLAC", FormatNum(h.MassAbsorption * h.Density, 4)).Tip(Str::LacMeaning)}},
        Grow(Row{Grow(Group(Str::LiteratureTitle, memo("txtHome", m_clone.Reference))),
                 Grow(Group(Str::Notepad, memo("txtNote", m_clone.Notes)))}),
    };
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
    const int group = m_clone.Cell.SpaceGroup;
    const int general = SpaceGroupTable.Has(group) ? SpaceGroupTable[group].GeneralMultiplicity : 0;
    const QString head = ResTextSub(Str::AtomsInCell, QString::number(m_clone.AtomCount())) + " " +
                         ResTextSub(Str::GeneralMultiplicity, QString::number(general));
    return Column{Label("TabBox(2)", head), Grow(*m_atoms)};
}

Item xAtoms::BondsPage()
{
    TableView& distances = ListView("dList", {.Fill = [this] { return m_bonds.Distances; }});
    m_distances = &distances;
    TableView& angles = ListView("rList", {.Fill = [this] { return m_bonds.Angles; }});
    // The angles were listed with the distances when the structure window asked for them.
    angles.setVisible(m_clone.Header.BondAngles && m_bonds.Angles.RowCount() > 0);
    return Column{Label("TabBox(5)", BondsCaption(m_clone.Header)), Grow(Split(Qt::Vertical, distances, angles))};
}

Item xAtoms::ButtonRow(QWidget& body)
{
    auto swapButton = std::make_shared<QWidget*>();
    auto& swap = Button("SwapOK", Str::AxisSettingButton, [this, swapButton] {
                     PopUpMenu(*swapButton, [this](Menu& menu) {
                         for (int code = 1; code <= 5; ++code)
                             menu.Add(Indexed("optSwap", code), AxisOrderText(code), [this, code] { Permute(code); });
                     });
                 }).Tip(Str::CellTransformation);
    *swapButton = &swap;
    return Row{Button("CopyOK", Str::CopyBack, [this] { CopyBack(); }).Tip(Str::CopyBackTip),
               Button("View3D", Str::View3DButton, [this] { View3D(); })
                   .EnabledIf([this] { return m_clone.AtomCount() > 0; })
                   .Tip(Str::View3DTip),
               swap,
               Button("NewXYZ", Str::TransformButton, [this] { Transform(); }).Tip(Str::TransformTitle),
               Button("SpotOK", Str::SpotDifferences, [this] { Compare(); }).Tip(Str::HighlightDifferences),
               Stretch{},
               IconButton("FlipWW", "fit-width", [this] { SnapWidth(); }).Tip(Str::SnapWidthTip),
               RollUpButton(body),
               CloseButton("ExitOK").Tip(Str::CloseTip)};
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
    m_cellMarks = comparison.CellChanged;
    MarkGroup(comparison.GroupChanged);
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
    m_axesPermuted = true;
    Moved();
}

void xAtoms::Transform()
{
    if (!TransformCoordinates(m_clone))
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
    m_cellMarks = {};
    MarkGroup(false);
    Changed();
}

void xAtoms::MarkGroup(bool differs)
{
    if (!m_groupBox)
        return;
    QPalette colors;
    if (differs)
        colors.setColor(QPalette::Text, MarkColor);
    m_groupBox->setPalette(colors);
}

void xAtoms::CopyBack()
{
    ShowWindow(WindowId::xTrace);
    ShowNewStructure(m_clone, m_filePath);
}

void xAtoms::View3D()
{
    ShowFrozenIn3D(m_clone, TitleHead(false, 0, m_clone.Name, m_clone.Formula), CtrlDown());
}

void xAtoms::SnapWidth()
{
    showNormal();
    const auto* tabs = findChild<QTabWidget*>("Tabs");
    const int page = tabs ? tabs->currentIndex() : 0;
    TableView* list = page >= 0 && page < int(m_pageLists.size()) ? m_pageLists.at(size_t(page)) : nullptr;
    // As wide as the list's columns need, and back to the plain width when it is that wide already.
    int wanted = list ? width() - list->width() + list->WidthOfColumns() : PlainWidth;
    wanted = std::max(wanted, minimumSizeHint().width());
    if (wanted == width())
        wanted = std::max(PlainWidth, minimumSizeHint().width());
    const QRect screen = this->screen()->availableGeometry();
    if (x() + wanted > screen.right())
        move(std::max(screen.left(), screen.right() - wanted - ScreenMargin), y());
    resize(wanted, height());
}

} // namespace

void OpenClone()
{
    (new xAtoms)->Open();
}

} // namespace kelo
