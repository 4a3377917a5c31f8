#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText ChemTitle{40633, "Current Chemistry"};
constexpr ResText ChemForRetrieval{40634, "Retrieval"};
constexpr ResText ChemForFilter{40635, "Filter"};
constexpr ResText ExcludeAll{40636, "&Exclude All"};
constexpr ResText LightElements{40637, "&Light Elements"};
constexpr ResText CommonElements{40638, "&Common Elements"};
constexpr ResText PossibleAll{40639, "&Possible All"};
constexpr ResText ElementSetTip{40640, "Preset Chemistry Filters"};
constexpr ResText FilterListTip{40641, "Press Delete Key to Remove One from the List"};
constexpr ResText ElementAffinity{40642, "Element Affinity"};
constexpr ResText LegendPossible{40643, "- Possible"};
constexpr ResText LegendRequired{40644, "- Required Elements"};
constexpr ResText ElementLegendTip{40645, "Element Button Status"};
constexpr ResText StoichiometryPanel{40646, "Stoichiometry:"};
constexpr ResText ReadFluorData{40647, "&Read Fluorescent Data..."};
constexpr ResText FluorThresholdTip{40648, "Concentration Threshold(%) of Required Elements"};
constexpr ResText FluorSamplesTip{40649, "Samples in Current Fluorescent File"};
constexpr ResText FluorKindRix{3850, "Rigaku X-ray Spectrometer(RIX)"};
constexpr ResText FluorKindBruker{3851, "Bruker X-ray Spectrometer Data"};
constexpr ResText FluorKindPhilips{3852, "Philips X-ray Spectrometer Data"};
constexpr ResText SelectFluorFile{40010, "Select a File to Read or Browse"};
constexpr ResText FilterFileMissing{40650, "Filter File Does Not Exist!"};
constexpr ResText NoFilterToSave{40591, "Nothing to Save!"};
constexpr ResText EnterFilterName{30147, "Enter File Name to Save"};

constexpr ResText ChemicalGroups{2200, "Chemical Groups"};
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
/// By ChemFilterRec::ChemGroup.
constexpr ResText ChemGroupNames[]{
    ChemicalGroups, GroupOH, GroupH2O, GroupH3O, GroupNH4, GroupNH3, GroupNH2, GroupNH, GroupNO3, GroupNO2, GroupClO4,
    GroupClO3, GroupClO2, GroupSO4, GroupSO3, GroupPO4, GroupPO3, GroupCO3, GroupSiO4, GroupSiO3, GroupCN, GroupSCN,
    GroupUO2, GroupAsO4, GroupAsO3, GroupSeO4, GroupSeO3, GroupAcetate, GroupOxalate, GroupUrea};

} // namespace kelo::Str
