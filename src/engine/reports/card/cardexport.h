#pragma once

// A card on the clipboard, in a text file, or as an element "Card" of an XML document.

#include "engine/refdb/card/formattedcard.h"

namespace kelo {

/// Twelve lines with tabs between their items, and then one line for each sentence of the comments.
QStringList BuildCardText(const FormattedCard& card);

void CopyCard(const FormattedCard& card);

/// As XML when the path is that of an XML document, where it takes the place of an earlier copy. Reports a failure.
bool SaveCard(const QString& path, const FormattedCard& card);
/// Asks for the path first.
void SaveCardAs(const FormattedCard& card);

} // namespace kelo
