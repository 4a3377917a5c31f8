/*
 * Pairs numbers with English texts for the captions of cards and their summaries. Summarytexts.cpp
 * gathers several of them into arrays whose order follows the codes, so there the array's order
 * counts and not the order or the numbers here.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// %1 marks the place of a name, so a changed wording has to keep it.
constexpr ResText KeptFromPattern{87601, "(kept from %1, not identified on this pattern)"};
constexpr ResText KeptFromEarlierMeasurement{
    96231, "(kept from the measurement that %1 held before, not identified on this one)"};
constexpr ResText Major{770, "Major"};
constexpr ResText Minor{771, "Minor"};
constexpr ResText Trace{772, "Trace"};
constexpr ResText Absent{773, "Absnt"};
constexpr ResText NistCrystalData{3130, "NIST Crystal Data"};
constexpr ResText KelosUserfile{3131, "KELO's Userfile"};
constexpr ResText Diffractometer{3160, "Diffractometer"};
constexpr ResText Densitometer{3164, "Densitometer"};
constexpr ResText FilmVisual{3165, "Film/Visual"};
constexpr ResText OtherUnknown{3166, "Other/Unknown"};
// CellType answers this for a crystal system outside Triclinic to Cubic; an unknown data source
// gets OtherUnknown instead, and an unknown lattice UnknownLattice.
constexpr ResText Unknown{3167, "(Unknown)"};
constexpr ResText Calculated{3168, "Calculated"};
constexpr ResText CommonClass{3175, "Common(+)"};
constexpr ResText IntermediateClass{3176, "Intermediate"};
constexpr ResText UncommonClass{3177, "Uncommon(?)"};
constexpr ResText Triclinic{3301, "Triclinic"};
constexpr ResText Monoclinic{3302, "Monoclinic"};
constexpr ResText Orthorhombic{3303, "Orthorhombic"};
constexpr ResText Tetragonal{3304, "Tetragonal"};
constexpr ResText Hexagonal{3305, "Hexagonal"};
constexpr ResText Rhombohedral{3306, "Rhombohedral"};
constexpr ResText Cubic{3307, "Cubic"};
constexpr ResText Deleted{3535, "Deleted"};
constexpr ResText Primitive{3311, "Primitive"};
// Shared by the lattice letters A, B and C, so the name does not tell which face is centred.
constexpr ResText BaseCentre{40116, "Base-Center"};
constexpr ResText BodyCentre{40117, "Body-Center"};
constexpr ResText FaceCentre{40118, "Face-Center"};
constexpr ResText RCenter{40119, "R-Center"};
constexpr ResText UnknownLattice{40120, "Unknown"};

} // namespace kelo::Str
