// Scattering curves that the user adds to the table: a species of its own, or another oxidation state of one there.
#pragma once

#include "engine/model/structure.h"
#include "engine/structures/tablerecords.h"

#include <array>

namespace kelo {

/// The source text of the entries that the user added; only they may be deleted.
inline const QString UserCurveSource = QStringLiteral("*Add");

/// The species text of a name and charge: "Fe+3", "O -2", "Cu  ". Charges are limited to -6 and +6.
QString CurveSpecies(const QString& name, int charge);

/// The 29 values of an entry, changed by the ratio `r` of the electron counts: F(0) by exactly r, fading towards the
/// high-angle end.
std::array<float, 29> RatioedCurve(const ScatFactorRec& entry, float r);

/// The ratio that takes an entry of oxidation state `from` to state `to`; 0 when no electrons would be left.
float OxidationRatio(const ScatFactorRec& entry, int from, int to);

/// Appends a user entry; values are limited to 0..200 and, from F(1) on, to F(0). Returns its index.
int AddScatteringCurve(const QString& name, int charge, const std::array<float, 29>& values);

/// Deletes a user entry; the atoms of `structure` keep their species, found again by species and charge. The atoms
/// of the deleted entry take the nearest entry of their element, and the status line names those whose element has
/// none left. The phases of whole pattern fitting and every atom list that follows deletions move along silently.
bool DeleteScatteringCurve(int index, Structure& structure);

/// An atom list besides the current structure's, such as a copy of it that a window edits, that keeps its atoms on
/// their curves when an added curve is deleted, for as long as this lives.
class CurveDeletionFollower {
public:
    explicit CurveDeletionFollower(NumberedList<AtomRec>& atoms);
    ~CurveDeletionFollower();
    CurveDeletionFollower(const CurveDeletionFollower&) = delete;
    CurveDeletionFollower& operator=(const CurveDeletionFollower&) = delete;

private:
    NumberedList<AtomRec>* m_atoms;
};

/// Writes the table as the user's copy, beside the old one and then in its place. Throws Error.
void SaveScatteringTable();

} // namespace kelo
