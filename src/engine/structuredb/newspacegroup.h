// The rules by which a user defines a space group of his own: the choices that each crystal system offers, how the
// symbol and the lattice centring follow each other, the reflection conditions of the zones, and the record that is
// appended to the user's space-group file.
#pragma once

#include "engine/structures/tablerecords.h"

#include <QStringList>

#include <vector>

namespace kelo {

QStringList LaueClassTexts(CrystalSystem system);

/// The position of a Laue class in its system's list; 0 for a class that the system does not offer.
int LauePosition(CrystalSystem system, LaueClass code);

/// The class at a position of the system's list; the first class for a position beyond it.
LaueClass LaueAt(CrystalSystem system, int position);

/// Whether the group number belongs to the system.
bool NumberFitsSystem(CrystalSystem system, int number);

/// The first number of a system and its symbol, which a number outside the system is replaced by.
struct SystemStart {
    int Number = 1;
    QString Symbol;
};
SystemStart SystemDefault(CrystalSystem system);

/// The eight lattice centrings, by their codes 0 (primitive) to 7 (R reverse).
QStringList CentringTexts();

/// The twelve reflection zones, "( h k 0)" to "( 0 0 L)".
QStringList ZoneTexts();

/// The conditions of a zone (1 to 12), "(None)" first.
QStringList ConditionTexts(int zone);

/// The centring that a symbol's first letter names: A 1, B 2, C 3, F 4, I 5; R is R obverse (6) on hexagonal axes,
/// R reverse (7) when `reverse` too, and primitive in every other system, as every other letter is.
int CentringOfSymbol(const QString& symbol, CrystalSystem system, bool reverse);

/// The symbol, lower case and trimmed, with the letter of the centring in front; empty stays empty.
QString SymbolWithCentring(const QString& symbol, int centring);

/// The symbol as it is stored: lower case but for its lattice letter (P, A, B, C, I, F or R); empty when it begins
/// with another letter.
QString NormalisedSymbol(const QString& symbol);

/// The positions of the general position: the operators, doubled by the inversion, times the lattice points.
int UserGroupMultiplicity(int lastOperator, bool centric, int centring);

/// What became of a typed operator.
enum class OperatorEntry {
    Ignored,     ///< Too short, or the identity.
    NeedsCommas, ///< Not three components.
    Invalid,     ///< A component that does not parse.
    Exists,      ///< Equal to an operator of the list.
    Parsed,
};

/// Reads "x, -y, z+1/2" (blanks and control characters do not count) into `op`.
OperatorEntry ParseOperatorEntry(const QString& text, const std::vector<SymOpRec>& listed, SymOpRec& op);

/// The identity operator.
SymOpRec IdentityOperator();

/// What the user chose for a new group.
struct NewGroupChoice {
    int Number = 0;
    QString Symbol; // as NormalisedSymbol gives it
    QString Tag;
    CrystalSystem System = CrystalSystem::Triclinic;
    int LauePosition = 0;
    bool Centric = false;
    ReflConditionCodes Conditions{}; // the centring in element 0
    std::vector<SymOpRec> Operators; // the identity first
};

/// The table record of the group; its place and code are given when it is appended.
SpaceGroupRec NewGroupRecord(const NewGroupChoice& choice);

} // namespace kelo
