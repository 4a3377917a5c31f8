// The calculated reference databases of the ICSD: beside the compact structure sets ICSD-ALL and ICSD-MIN, user
// files of the same names with the strongest calculated lines of every structure, numbered from 60-0001.
#pragma once

#include "engine/refdb/index/referencepattern.h"
#include "engine/structures/database/icsdconversion.h"

namespace kelo {

/// The first set of the calculated patterns; each set holds 9999.
constexpr int FirstIcsdSet = 60;
constexpr int MostIcsdLines = 32;

/// The number of the k-th calculated pattern, from 0: 60-0001, ..., 60-9999, 61-0001.
CardId IcsdPatternId(int k);

/// The reference pattern of a calculated structure: its `mostLines` strongest lines by falling d, its cell and
/// symmetry, its chemistry from the cell contents and its I/Ic. `id.Flags` carries the number of its entry in a
/// structure database.
ReferencePattern PatternOfStructure(const Structure& structure, const CalcResult& pattern, CardId id,
                                    std::size_t mostLines = MostIcsdLines);

/// The "xrd" text of a user file of calculated patterns: who made it and when, the radiation, the angle range and
/// intensity cut-off, and the corrections that the calculation applied.
QByteArray CalcPatternText(const StructRec& settings, const Radiation& source);

/// Builds the compact sets and, with `lines`, the two user files, which then are the databases of the program.
/// Throws Error.
IcsdConversionResult BuildIcsdDatabases(IcsdConversion conversion, bool lines);

} // namespace kelo
