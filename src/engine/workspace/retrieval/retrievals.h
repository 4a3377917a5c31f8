#pragma once

#include "engine/refdb/retrieval/cardtrimming.h"
#include "engine/searchmatch/hits/similarphases.h"
#include "engine/workspace/commands/references.h"

// The retrievals of the retrieval window. They add to the cards that are listed, or trim those, and show the list anew.

namespace kelo {

/// Runs a retrieval that answers whether it added cards. A list that is nearly full is emptied first.
void Retrieve(const std::function<bool()>& search);

/// Retrieves by a name or formula or, while trimming, keeps the cards of that name: after a "-", the others.
void ApplyCardName(const QString& text, TrimMode trim);
/// `group` is counted from 1.
void RetrieveChemGroup(int group);

/// Shows the filter's dialog, and then retrieves or trims.
void ApplyCardFilter(RetrievalFilter filter, TrimMode trim);
/// Retrieves with the filter as it was last set.
void RepeatRetrieval(RetrievalFilter filter);

/// Whether there is an overlay to find the likes of, and room in the list.
bool SimilarReady();
/// The cards that resemble the selected overlay, and the members of its mineral group.
void RetrieveSimilar(Similarity kind);
void RetrieveOverlayGroup();

} // namespace kelo
