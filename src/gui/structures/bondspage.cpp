// The page of the bond distances and angles of near coordination.

#include "engine/core/errorhandler.h"
#include "engine/structures/geometry/bonds.h"
#include "engine/structures/geometry/radii.h"
#include "engine/structures/structurepattern.h"
#include "gui/kit/controls/fields.h"
#include "gui/kit/lists/tableview.h"
#include "gui/structures/pages.h"
#include "gui/structures/strings.h"

namespace kelo {
namespace {

// Builds a page from two bond lists, the search switches and limits, and a radius table that can
// be opened beside them. The controls write straight into the header of the current structure,
// while the lists read StructureBonds, which SearchStructureBonds fills. The header's BondCount
// decides whether a changed switch or radius starts a new search through SearchAgain. The open
// state, chosen entry and edit flag of the radius table live in Radii, outside the header, so
// ClearBonds leaves them alone.
StructRec& H()
{
    return CurrentStructure.Header;
}

/// Bonds that were listed follow a switch of the search at once; without them only the switch changes.
void SearchAgain()
{
    if (H().BondCount > 0)
        SearchStructureBonds();
}

/// The table of the radii that the bond check uses: shown or not, its entry chosen, and whether the user's radii
/// changed since they were saved.
struct RadiusTable {
    bool Shown = false;
    int Entry = 1;
    bool Edited = false;
};
RadiusTable Radii;

void ShowRadius(int entry)
{
    Radii.Entry = entry;
}

// Gives 0 when the chosen entry is not in the table, so the field can be read before the radii are
// loaded.
double ChosenRadius()
{
    return RadiiTable.Has(Radii.Entry) ? RadiiTable[Radii.Entry].Radius() : 0;
}

void TypeRadius(double radius)
{
    if (!Radii.Shown || !RadiiTable.Has(Radii.Entry))
        return;
    // The stored value is read before and after SetUserRadius, so only a real change counts. With
    // 1.25 stored, typing 1.25 again sets no edit flag and starts no search.
    const float before = RadiiTable[Radii.Entry].UserRadius;
    SetUserRadius(Radii.Entry, float(radius));
    if (RadiiTable[Radii.Entry].UserRadius != before) {
        Radii.Edited = true;
        SearchAgain(); // the marks of short bonds follow the radius
        Notify(Changed::Structure);
    }
}

void FlipRadiusTable()
{
    // The radii are read only on opening an empty table; closing and reopening it keeps the values
    // edited in memory.
    if (!Radii.Shown && RadiiTable.Count() == 0)
        ReadRadiiBin();
    Radii.Shown = !Radii.Shown;
    Notify(Changed::Structure);
}

// Index 3 alone may go below zero, down to -50; the other limits start at 0.
NumberField& Limit(int index, double highest, ResText tip)
{
    return Number(Indexed("txtDIS", index), H().BondLimits.at(std::size_t(index)))
        .Range(index == 3 ? -50 : 0, highest)
        .Decimals(3)
        .Width(6)
        .StoreOnLeaving()
        .Tip(tip);
}

} // namespace

void CalculateBonds()
{
    SearchStructureBonds();
}

// Empties the tables and the count together: without columns the lists fall back to BondColumns,
// and a count of 0 keeps SearchAgain from searching.
void ClearBonds()
{
    StructureBonds = {};
    H().BondCount = 0;
}

const Table& BondDistances()
{
    return StructureBonds.Distances;
}

const BondTables& BondLists()
{
    return StructureBonds;
}

void SaveEditedRadii()
{
    // The flag is cleared only after Guarded reports success, so after a failed write the next
    // call tries again.
    if (Radii.Edited && Guarded("srd", WriteRadiiFile))
        Radii.Edited = false;
}

// A count of 12 puts "12 " before the header text; a count of 0 leaves the text alone.
QString BondsCaption(const StructRec& header)
{
    return (header.BondCount > 0 ? QString::number(header.BondCount) + " " : QString()) + QString(Str::BondsHeader);
}

Item BondsPage()
{
    const auto angles = [] { return H().BondAngles; };
    // Before a search the lists show their columns.
    const auto shown = [] { return StructureBonds.Distances.Columns.empty() ? BondColumns() : StructureBonds; };
    TableView& distances =
        ListView("dList", {.Fill = [shown] { return shown().Distances; }, .Follows = Changed::Structure});
    TableView& angleList =
        ListView("rList", {.Fill = [shown] { return shown().Angles; }, .Follows = Changed::Structure});
    angleList.VisibleIf(angles);
    for (TableView* list : {&distances, &angleList}) {
        list->Tip(BondsHint);
        OnDoubleClickBelowRows(*list, [] {
            // Once distances are listed, a double click below the rows does nothing.
            if (BondDistances().RowCount() == 0)
                SearchStructureBonds();
        });
    }
    ListContent radii{.Fill = ListRadii, .Follows = Changed::Structure};
    radii.CurrentRow = [] { return Radii.Entry; };
    radii.OnSelect = ShowRadius;
    TableView& radiusList = ListView("oList", radii);
    radiusList.VisibleIf([] { return Radii.Shown; });
    return Column{
        Label("TabBox(5)", [] { return BondsCaption(H()); }),
        Grow(Row{Grow(Split(Qt::Vertical, distances, angleList)), radiusList}),
        Wrap{Button("BondOK", Str::BondsButton, SearchStructureBonds).EnabledIf(StructureReady).Tip(Str::BondsTip),
             Check("DPCheck", Str::PyramidPairing, H().PyramidPairing).OnChange(SearchAgain),
             Check("DACheck", Str::IonicOnly, H().IonicBondsOnly).OnChange(SearchAgain),
             Check("BACheck", Str::BondAnglesSwitch, H().BondAngles).Notifies(Changed::Structure).OnChange([] {
                 // Switching angles off only hides their list, so switching them on again searches
                 // only if no angles are stored, and only if bonds were listed.
                 if (H().BondAngles && StructureBonds.Angles.RowCount() == 0)
                     SearchAgain();
             }),
             Stretch{}},
        Row{Limit(0, 10, Str::MinDistanceTip), Limit(1, 10, Str::MaxDistanceTip), Limit(2, 0.5, Str::DeltaDTip),
            Limit(3, 50, Str::AbnormalTip), Stretch{},
            Button("rTable", Str::RadiusTableButton, FlipRadiusTable)
                .CheckedIf([] { return Radii.Shown; })
                .Tip(Str::RadiusTableTip),
            Number("txtRad", {ChosenRadius, TypeRadius})
                .Range(-1, 4)
                .Decimals(2)
                .Width(5)
                .EnabledIf([] { return Radii.Shown; })
                .Tip(Str::NewRadiusTip)},
    };
}

} // namespace kelo
