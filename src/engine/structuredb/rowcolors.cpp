/*
 * Turns the space group and categories of a stored structure into a row colour and a sortable plot
 * value, looking the group up in SpaceGroupTable by the entry's index.
 */
#include "engine/structuredb/rowcolors.h"

#include "engine/model/searchmatch.h"
#include "engine/model/structurecolors.h"
#include "engine/refdb/cardsort.h"
#include "engine/structures/spacegroups.h"

namespace kelo {

namespace {

constexpr int CategoryCount = 15;

} // namespace

int CellTypeIndex(CrystalSystem system)
{
    const int code = std::clamp(int(system), 0, int(CrystalSystem::Triclinic));
    // Codes 1 and 2 share place 1, and each later code moves down by one: 3 gives 2, 4 gives 3.
    return code <= 2 ? std::min(code, 1) : code - 1;
}

std::optional<ColorRef> StructureRowColor(const GcsdEntry& entry)
{
    if (!StructColors.Apply)
        return std::nullopt;
    if (StructColors.ColorBy == StructColoring::Category) {
        // The lowest set bit wins: Categories of 6 has bits 1 and 2, so the colour at index 2 is
        // taken.
        for (int bit = 0; bit < CategoryCount; ++bit)
            if ((entry.Categories & (1 << bit)) != 0)
                return StructColors.CategoryColors.at(std::size_t(bit) + 1);
        return std::nullopt;
    }
    if (!SpaceGroupTable.Has(entry.SpaceGroup))
        return std::nullopt;
    return CardClasses.SystemColors.at(std::size_t(CellTypeIndex(SpaceGroupTable[entry.SpaceGroup].CrystalSystem)));
}

float PearsonPlotCode(const GcsdEntry& entry)
{
    if (!SpaceGroupTable.Has(entry.SpaceGroup))
        return entry.CellAtoms;
    const SpaceGroupRec& group = SpaceGroupTable[entry.SpaceGroup];
    const QString symbol = group.Symbol.trimmed();
    const int lattice = symbol.isEmpty() ? 0 : CentringCode(symbol[0].toLatin1());
    // System code 3, lattice code 2 and 12 atoms give 40000 + 2000 + 12 = 42012.
    return float((7 - int(group.CrystalSystem)) * 10000 + lattice * 1000) + entry.CellAtoms;
}

} // namespace kelo
