// The table of the elements. Amounts and filter states are not kept here: see cardfilters.h.
#pragma once

#include "platform/list.h"

#include <QString>

#include <array>

namespace kelo {

// Entries 1 to 103 are the elements by atomic number; three more follow.
constexpr int LastElement = 103;
constexpr int Deuterium = 104;
constexpr int Lanthanides = 105; // stands for 57 to 71
constexpr int Actinides = 106;   // stands for 89 to 103
constexpr int ElementEntries = 106;

/// One value for each entry of the table; place 0 is unused.
template <class T>
using PerElement = FixedList<T, ElementEntries + 1>;

struct ElemRec {
    QString Symbol;
    QString Name;
    int Column = 0; // its place in the periodic table
    int Row = 0;
    float Weight = 0;           // g/mol
    std::array<float, 7> MAC{}; // mass absorption for Cu, Mo, Ni, Co, Fe, Cr and Ag K-alpha, cm2/g
};

/// Filled by LoadAtomData.
inline PerElement<ElemRec> Element;

} // namespace kelo
