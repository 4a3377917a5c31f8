// Texts that become parts of a structure, and small texts of structures: lattice constants pasted as text, a
// space-group symbol, one line of a fixed-column structure list, titles, sign padding and scattering-factor names.
#pragma once

#include "engine/model/cards.h"
#include "engine/model/structure.h"

#include <QString>

#include <optional>

namespace kelo {

enum class CellTextResult { Read, Empty, InvalidContent, InvalidConstants };

/// Lattice constants from a text: by the labels a, b, c, alpha, beta, gamma with "=" or ":", else by position.
/// Constants that do not make sense are filled by the structure's crystal system; when none does, nothing changes.
CellTextResult CellFromText(const QString& text, CellRec& cell);

/// Sets the structure's space group from a symbol; false (nothing changed) for a text too short or too long, or
/// `unknown` set for a symbol of no group.
bool SpaceGroupFromText(const QString& text, Structure& structure, bool& unknown);

/// The cell and space group of a reference card and, for a structure without atoms, one atom at the origin for each
/// of its elements (hydrogen aside) with its usual charge; Z is the card's. False, with the cell as it was, when the
/// card's group is none that the table has ("Invalid Cell Type!").
bool StructureFromCard(Structure& structure, const CardSummary& summary, const CardChemistry& chemistry);

/// The structure of one line of a fixed-column structure list: its name, group, Z, cell, texts and atoms. The phase
/// ID is the line's entry name (its name where that is empty), the formula its name and the reference its description.
/// None when the line gives no atom or no group that the table has.
std::optional<Structure> ImportStructureRecord(const QString& line, const StructRec& options);

/// The name that a line of a structure list gives, its first 32 characters.
QString StructureRecordName(const QString& line);

/// The head of a phase title: the name up to its first "," (or "-" before that), then " - " and `second`, unless
/// `shorten` and the print setting cut titles.
QString TitleHead(bool shorten, int shortenLength, const QString& name, const QString& second);

/// A blank in front of a text that does not begin with "-", so that signed and unsigned numbers line up.
QString SignPad(const QString& text);

/// "Fe+3 (WK95)".
QString ScatEntryText(int index);

/// Keeps a 2-theta range within the pattern from `first` to `last`; one narrower than 5 degrees becomes all of it.
void ClampRange2T(float& from, float& to, float first, float last);

} // namespace kelo
