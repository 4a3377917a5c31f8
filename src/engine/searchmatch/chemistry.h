#pragma once

// Ways to set ChemFilter other than by hand: element sets, a card, and X-ray fluorescence data.

#include "engine/model/cardfilters.h"

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace kelo {

void ClearElemStates();
/// Also clears the chemical group and ElemAffinity.
void ResetChemFilter();

enum class ElementSet { ExcludeAll, Light, Common, PossibleAll };
void PresetChemFilter(ElementSet set);

enum class SameAs { Chemistry, Elements }; // with the amounts, or without
/// Makes the card's elements required, and leaves the others as they are.
void ChemFilterFromCard(SameAs same, const CardChemistry& card);
/// For trimming a list: makes the elements of its cards possible and no others, and fills ElemAffinity.
void OfferElementsOf(std::span<const CardEntry> cards);

struct FluorSample {
    QString Label;
    QString Name;
    bool InPercent = false;                     // else the values are intensities
    std::vector<std::pair<int, double>> Values; // by atomic number

    /// "label: name (%)".
    QString Caption() const;
    /// Whether the first word of its name occurs in the current pattern's title or file name.
    bool NamesCurrentPattern() const;
};

/// The samples of RefDbPaths.FluorFile. When there are none, the status line says so.
std::vector<FluorSample> ReadFluorSamples();

/// Makes the sample's elements possible, those above the threshold required, and excludes all others.
void ApplyFluorSample(const FluorSample& sample);

/// For a search that uses chemistry: sets ChemFilter from the pattern's fluorescence sample or from the current filter
/// file, and returns whether the search is to filter by it. The fluorescence data decide for this search alone: the
/// user's "Use Chemistry Filter" stays as it was; a filter file that cannot be read unticks it.
bool ApplySearchChemistry();

/// Sets ChemFilter from the current filter file for a search that was asked to filter by it, and returns whether it
/// can. A file that cannot be read is named: the search goes on without it.
bool ReadSearchChemFilter();

/// What the last of those two could not apply of the chemistry that the search was asked to use, as the status line
/// told it; empty where it applied all.
QStringList SearchChemistryNotes();
/// Empties them where a search begins: one that ends before it takes its chemistry has nothing to say of it.
void ClearSearchChemistryNotes();

/// Whether the search of the listed hits filtered them by chemistry, as ApplySearchChemistry decided for it: the
/// hit listing says so and the hit analysis promotes as that search did. Until a search with fluorescence data lists
/// hits, it is the user's "Use Chemistry Filter".
bool HitsFilteredByChemistry();
/// Kept by a search that lists hits.
void KeepHitsChemistry(bool byChemistry);

} // namespace kelo
