/*
 * Messages of the search itself, each with its resource number and English wording. Where a text
 * has %1, %2 or %3, these stand for values filled in at run time, so a changed wording must keep
 * them. The names share the namespace kelo::Str with those of the setup, and must differ from
 * them, as a source may include both headers.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText HitListFull{3101, "List Full - Max %1 Hits Allowed!"};
constexpr ResText NoMatchFound{4208, "No Match Found in the Search!"};
constexpr ResText SearchMatching{40168, "Search/Match"};
constexpr ResText AnalyzingHitList{40169, "Analyzing Hit List"};
constexpr ResText LoadingHits{40170, "Loading Hits"};
// The range is written out in the text and does not follow a change of the search limits.
constexpr ResText NoPeaksInSearchRange{40171, "No Peaks in Searchable Range (0-85 degs)!"};
constexpr ResText RemoveBackgroundFirst{40172, "Remove the background before search/match?"};
constexpr ResText PresetNotRead{40173, "Unable to Read [%1]"};
constexpr ResText UnableToMatchLines{40174, "Unable to Match Peaks to d-I Lines!"};
constexpr ResText ExclusionListFull{88550, "Exclusion List Full - Max %1 Phases Allowed!"};
constexpr ResText ChemFilterNotRead{88690, "Chemistry Filter [%1] Unreadable or Blank - Searched without It!"};
constexpr ResText NoSampleOfPattern{88691, "No Fluorescent Sample Named like the Pattern - Searched without Chemistry!"};
constexpr ResText NoPeakStandsOut{88770, "No Peak of the Pattern Stands Out of Its Noise!"};
// The second % is the percent sign after the number, not a placeholder.
constexpr ResText NearestCardExplains{88771, "No Card Explains the Peaks - the Nearest, %1, Explains %2 % of Their Area!"};
// The card is %2 here, but %1 in NearestCardExplains.
constexpr ResText TooFewPeaksForCard{
    88920, "The %1 Peak(s) Are Too Few or Too Faint to Bear Out a Card - the Nearest, %2, Explains %3 % of Their Area!"};
constexpr ResText PresetSetToDefaults{88922, "Preset [%1]: Value(s) %2 Out of Range, Set to Their Defaults"};
// Takes the preset, the database it names and the one searched instead, in that order.
constexpr ResText PresetMainDbAbsent{
    93401, "Preset [%1]: Its Main Database %2 is Not Installed or Holds No Card - Searched [%3] in Its Place"};
constexpr ResText PresetDatabasesAbsent{93402, "Preset [%1]: Databases Ticked in It Not Installed - Searched without %2"};
constexpr ResText DatabaseOfKind{93403, "Kind %1"};
constexpr ResText PresetHitListingAbsent{94823, "Preset [%1]: Its Listing of Frequent Hits [%2] Is Not There - No Hit Promoted"};
constexpr ResText NoCardToSearch{89350, "No Card Was Searched - the Databases or Cards Chosen Hold None!"};
constexpr ResText FiltersAdmitNoCard{89351, "No Card Was Searched - the Filters of the Search Admit None of the %1 Cards!"};

} // namespace kelo::Str
