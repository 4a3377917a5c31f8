/*
 * Holds the texts of the chemistry windows, each as a ResText of a number and an English wording.
 * The numbers do not follow the order of the lines, so a new text needs its number written out and
 * cannot take it from its place. Being constexpr, the texts can stand in a header that several
 * sources include.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText ChemTitle{40633, "Current Chemistry"};
constexpr ResText ChemFilterFileKind{3919, "chemistry filter file"};
constexpr ResText ForRetrieval{40634, "Retrieval"};
constexpr ResText ForFilter{40635, "Filter"};
// The ampersand marks the shortcut letter of a button. The letters marked in this header, E, L, C,
// P and R, differ from one another; a new caption should keep that up.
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
constexpr ResText StoichiometryTitle{40646, "Stoichiometry:"};
constexpr ResText ReadFluorData{40647, "&Read Fluorescent Data..."};
constexpr ResText FluorThresholdTip{40648, "Concentration Threshold(%) of Required Elements"};
constexpr ResText FluorSamplesTip{40649, "Samples in Current Fluorescent File"};
constexpr ResText FluorKindRix{3850, "Rigaku X-ray Spectrometer(RIX)"};
constexpr ResText FluorKindBruker{3851, "Bruker X-ray Spectrometer Data"};
constexpr ResText FluorKindPhilips{3852, "Philips X-ray Spectrometer Data"};
constexpr ResText SelectFileToRead{40010, "Select a File to Read or Browse"};
constexpr ResText FilterFileMissing{40650, "Filter File Does Not Exist!"};
constexpr ResText NothingToSave{40591, "Nothing to Save!"};
constexpr ResText EnterNameToSave{30147, "Enter File Name to Save"};

constexpr ResText ChemicalGroups{2200, "Chemical Groups"};

} // namespace kelo::Str
