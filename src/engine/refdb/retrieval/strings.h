/*
 * Holds the texts of the retrieval code as compile-time pairs of a number and an English wording.
 * Code refers to them by constant, either directly, as in ShowStatus, or through ResTextSub where
 * a value has to be filled in.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// ChemGroupNames lists these group texts in the same order, and there the order decides the group
// number. A text added here does not appear in that list by itself.
constexpr ResText GroupOH{2201, "OH - Hydroxide"};
constexpr ResText GroupH2O{2202, "H2O - Hydrate"};
constexpr ResText GroupH3O{2203, "H3O - Oxonium"};
constexpr ResText GroupNH4{2204, "NH4 - Ammonium"};
constexpr ResText GroupNH3{2205, "NH3 - Ammine"};
constexpr ResText GroupNH2{2206, "NH2 - Amide"};
constexpr ResText GroupNH{2207, "NH - Imide"};
constexpr ResText GroupNO3{2208, "NO3 - Nitrate"};
constexpr ResText GroupNO2{2209, "NO2 - Nitrite"};
constexpr ResText GroupClO4{2210, "ClO4 - Chlorate"};
constexpr ResText GroupClO3{2211, "ClO3 - Chlorate"};
constexpr ResText GroupClO2{2212, "ClO2 - Chlorite"};
constexpr ResText GroupSO4{2213, "SO4 - Sulfate"};
constexpr ResText GroupSO3{2214, "SO3 - Sulfite"};
constexpr ResText GroupPO4{2215, "PO4 - Phosphate"};
constexpr ResText GroupPO3{2216, "PO3 - Phosphate"};
constexpr ResText GroupCO3{2217, "CO3 - Carbonate"};
constexpr ResText GroupSiO4{2218, "SiO4 - Silicate"};
constexpr ResText GroupSiO3{2219, "SiO3 - Silicate"};
constexpr ResText GroupCN{2220, "CN - Cyanide"};
constexpr ResText GroupSCN{2221, "SCN - Thiocynate"};
constexpr ResText GroupUO2{2222, "UO2 - Uranyl"};
constexpr ResText GroupAsO4{2223, "AsO4 - Arsenate"};
constexpr ResText GroupAsO3{2224, "AsO3 - Arsenite"};
constexpr ResText GroupSeO4{2225, "SeO4 - Selenate"};
constexpr ResText GroupSeO3{2226, "SeO3 - Selenite"};
constexpr ResText GroupAcetate{2227, "Acetate"};
constexpr ResText GroupOxalate{2228, "Oxalate"};
constexpr ResText GroupUrea{2229, "Urea"};
// The %1 is where ResTextSub puts the path, so a new wording has to keep it.
constexpr ResText FileMissing{3506, "%1 missing!"};
// Serves as both caption and description of its card column, as VolumeColumn does.
constexpr ResText LineCount{3531, "#d/I"};
constexpr ResText NoMatchFound{4208, "No Match Found in the Search!"};
constexpr ResText VolumeColumn{5228, "Volume"};
// Shown by ListSet when the set lies outside 1 to the current database's Set.
constexpr ResText InvalidSet{40961, "Set Number Invalid or not in Current PDF Subfile."};
constexpr ResText AccessingDatabase{40962, "Accessing PDF Database"};
constexpr ResText FilteringHitList{40963, "Filtering Hit List"};

} // namespace kelo::Str
