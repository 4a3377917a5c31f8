#pragma once

#include "platform/restext.h"

namespace kelo::Str {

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
constexpr ResText CardNotAddedTwice{3102, "PDF %1 Already on List!"};
constexpr ResText PdfClassColumn{3333, "Kelo's PDF Class"};
constexpr ResText DataSourceColumn{3335, "Data Source"};
constexpr ResText DensityColumn{3340, "Density"};
constexpr ResText PearsonColumn{3341, "Pearson Symbol"};
constexpr ResText SpaceGroupColumn{3342, "Space Group"};
constexpr ResText AAxisColumn{3343, "a-Axis"};
constexpr ResText BAxisColumn{3344, "b-Axis"};
constexpr ResText CAxisColumn{3345, "c-Axis"};
constexpr ResText FormulaUnitsColumn{3346, "Formula Units"};
constexpr ResText AxialRatioColumn{3355, "c/a Ratio"};
constexpr ResText FileMissing{3506, "%1 missing!"};
constexpr ResText LineCountColumn{3531, "#d/I"};
constexpr ResText NoMatchInSearch{4208, "No Match Found in the Search!"};
constexpr ResText VolumeColumn{5228, "Volume"};
constexpr ResText AlphaColumn{7011, "Alpha"};
constexpr ResText BetaColumn{7012, "Beta"};
constexpr ResText GammaColumn{7013, "Gamma"};
constexpr ResText LoadingCards{30002, "Loading PDF Data"};
constexpr ResText InvalidSet{40961, "Set Number Invalid or not in Current PDF Subfile."};
constexpr ResText AccessingDatabase{40962, "Accessing PDF Database"};
constexpr ResText FilteringHitList{40963, "Filtering Hit List"};
constexpr ResText SearchingIndex{40134, "Searching [%1]"};

} // namespace kelo::Str
