#pragma once
// The PDF menu: retrieving reference cards, and showing what was found.

#include <QString>

namespace kelo {

enum class CardListPlace { Window, SideList };

/// Where the user wants found cards listed.
CardListPlace PreferredCardListPlace();

/// Shows PhaseIdList. The side list takes it only if it has cards and is not there already.
void ShowPDFList(CardListPlace place);

enum class FewCards { Overlay, List };

/// After a retrieval: lists the cards, unless they are few enough to be overlaid at once.
void ShowRetrievedCards(FewCards few = FewCards::Overlay);

enum class RetrievalFilter { Chemistry, Stoichiometry, Miscellaneous, UnitCell, Color };

/// Shows the filter's dialog and searches, again and again until cards are found or the user cancels.
void RetrieveCards(RetrievalFilter filter, FewCards few = FewCards::Overlay);

void RetrieveByLiterature();

/// Opens the index builder, or brings the running one to the front.
void SetUpDatabases();

/// Overlays the cards that a list file, a card number or a mineral name stands for, and lists them when they are too
/// many. Returns what OverlayByText does.
int OverlayReferences(const QString& text);

} // namespace kelo
