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
constexpr int Bismuth = 83; // the last element of the absorption tables

/// Hydrogen or its isotope, which the table weighs on its own.
constexpr bool IsHydrogen(int z)
{
    return z == 1 || z == Deuterium;
}

/// An entry past the absorption tables: the elements after bismuth. Deuterium has its own row.
constexpr bool BeyondBismuth(int z)
{
    return z > Bismuth && z != Deuterium;
}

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
