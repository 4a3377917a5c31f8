/*
 * Lets the user set the unit cell criteria of a search: cell types, centrings, atoms, space group,
 * Z and ranges for the axes and the volume. The controls work on a copy of the global RangeFilter,
 * with the space group kept apart as text. Store checks that text, settles the copy and only then
 * writes it back, so leaving without storing keeps the filter as it was. The Clear button is the
 * exception and empties the global filter at once.
 */
#include "engine/core/cardtexts/summarytexts.h"
#include "engine/core/messages.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/retrieval/filterentry.h"
#include "gui/refdb/filters/filterdialog.h"
#include "gui/refdb/filters/strings.h"
#include "platform/text.h"

namespace kelo {
namespace {

constexpr int CellPlace = 35;

QStringList SystemNames()
{
    QStringList names;
    for (int system = int(CardSystem::Triclinic); system <= int(CardSystem::Cubic); ++system)
        names << CellType(CardSystem(system));
    return names;
}

// The controls and the clearing label refer to the range itself, so it must live as long as they
// do. The label resets both ends together.
std::vector<Item> RangeRow(int label, ResText caption, const QString& low, const QString& high, FilterRange& range)
{
    return {ClearableLabel(label, caption, [&range] { range = {}; }), Number(low, range.Low).Decimals(2).Width(8),
            Number(high, range.High).Decimals(2).Width(8)};
}

ComboBox& ThermalList()
{
    // Each opening starts with no restriction, as the first choice is the one for all kinds.
    ThermalKindFilter = 0;
    // A list entry has no shortcut key, so the mark for it is removed.
    const QString all = Paren(QString(Str::All).remove('&'));
    return Choice("tList", {all, "Biso", "b(i,j)", "B(i,j)", "U(i,j)"}, ThermalKindFilter).Tip(Str::ThermalKindTip);
}

class xUnit : public FilterDialog {
public:
    explicit xUnit(FilterMode mode);

private:
    Item Constants();
    void ClearConstants();
    void ClearShown();
    // Empty if the space group is invalid, otherwise whether any criterion is set.
    std::optional<bool> Store();

    RangeFilterRec m_filter = RangeFilter;
    QString m_spaceGroup = SpaceGroupFilterText(RangeFilter);
    // Must be declared after m_spaceGroup, which it edits.
    TextField& m_spaceGroupBox = TextBox("CellSG", m_spaceGroup).Width(9).Tip(Str::SpaceGroupTip);
};

xUnit::xUnit(FilterMode mode) : FilterDialog(WindowId::xUnit, Str::UnitCellTitle, CellPlace, mode)
{
    // Trimming starts with empty fields, but the global filter stays until Store or Clear.
    if (mode == FilterMode::Trimming)
        ClearShown();
    m_spaceGroupBox.setPlaceholderText(Str::SpaceGroupHint);
    const auto clearAll = [this] {
        ClearCellFilter(RangeFilter);
        ClearShown();
    };
    const QStringList centrings{Str::Primitive, Str::BaseCentre, Str::BodyCentre, Str::FaceCentre};
    const auto clearAtoms = [this] { m_filter.Atoms = 0; };

    SetLayout(Column{
        Row{BitGroup(Str::ByCellType, "sCheck", SystemNames(), m_filter.CellTypes),
            Column{BitGroup(Str::CentringGroup, "cCheck", centrings, m_filter.Centrings),
                   ClearableGroup(Str::NumberOfAtoms, Row{Number("CellAtom", m_filter.Atoms).Decimals(2)}, clearAtoms)},
            Constants()},
        Row{Grow(DatabaseList()), mode == FilterMode::Structures ? Item(ThermalList()) : Item(),
            Button("InitOK", Str::Clear, clearAll), HelpButton(), StoreButton("CellOK", [this] { return Store(); }),
            QuitButton("CellQuit").OnChange([] { ThermalKindFilter = 0; })},
    });
}

Item xUnit::Constants()
{
    const Row symmetry{ClearableLabel(0, Str::SpaceGroupIs, [this] { m_spaceGroup.clear(); }), Grow(m_spaceGroupBox),
                       ClearableLabel(1, Str::ZIs, [this] { m_filter.Z = 0; }).Tip(Str::ZTip),
                       Number("CellZZ", m_filter.Z).Width(4)};
    const std::array captions{Str::ARange, Str::BRange, Str::CRange};
    std::vector<std::vector<Item>> ranges;
    // Labels 0 and 1 are taken by the space group and Z, so the axes get 2, 3 and 4 and the volume
    // 5.
    for (int axis = 0; axis < 3; ++axis)
        ranges.push_back(RangeRow(2 + axis, captions[axis], Indexed("CellC1", axis), Indexed("CellC2", axis),
                                  m_filter.CellRange[axis]));
    ranges.push_back(RangeRow(5, Str::VolumeRange, "CellVol(0)", "CellVol(1)", m_filter.VolumeRange));
    return ClearableGroup(Str::CellConstants, Column{symmetry, Grid(ranges), Stretch{}}, [this] { ClearConstants(); });
}

// Clears this group only. Cell types, centrings and atoms stay.
void xUnit::ClearConstants()
{
    m_spaceGroup.clear();
    m_filter.Z = 0;
    m_filter.CellRange = {};
    m_filter.VolumeRange = {};
}

void xUnit::ClearShown()
{
    ClearCellFilter(m_filter);
    m_spaceGroup.clear();
}

std::optional<bool> xUnit::Store()
{
    // On failure the function returns before RangeFilter is touched.
    if (!SetSpaceGroupFilter(m_filter, m_spaceGroup)) {
        ShowMsg(Str::InvalidSpaceGroup);
        m_spaceGroupBox.setFocus();
        return {};
    }
    const bool hasCriterion = SettleCellFilter(m_filter);
    RangeFilter = m_filter;
    // This can only switch the filter off: without a criterion it becomes false, but a criterion
    // does not turn on a filter that was off.
    SMParams.UseCellFilter &= hasCriterion;
    return hasCriterion;
}

} // namespace

bool ShowCellFilter(FilterMode mode)
{
    return OpenWindow<xUnit>(mode);
}

} // namespace kelo
