// The colours and plotted values of the rows of the structure list.
#pragma once

#include "engine/model/colorref.h"
#include "engine/structures/database/gcsd.h"

#include <optional>

namespace kelo {

/// The place of a crystal system among the six cell types of the colour legend: cubic, hexagonal and trigonal,
/// tetragonal, orthorhombic, monoclinic, triclinic.
int CellTypeIndex(CrystalSystem system);

/// The colour of a structure's row while the rows are coloured: that of its cell type, or that of the lowest category
/// it belongs to. None when the rows are not coloured, or when colouring by category and it belongs to none.
std::optional<ColorRef> StructureRowColor(const GcsdEntry& entry);

/// The Pearson symbol as a plotted value: 10000 x (7 - crystal system) + 1000 x lattice + atoms per cell, which with
/// fewer than 1000 atoms orders the structures by system, then lattice, then atoms.
float PearsonPlotCode(const GcsdEntry& entry);

} // namespace kelo
