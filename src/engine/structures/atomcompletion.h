// The completion of the atoms after a read: elements, neutral atoms of structures without anions, scattering-factor
// entries, and no negative ESDs.
#pragma once

#include "engine/structures/readstate.h"

namespace kelo {

/// Gives the atoms their elements and scattering factors; the atoms whose entry is not of their own element or charge
/// are named among the read's warnings and in the notes. Throws Error naming the first atom whose element neither its
/// type nor its label gives.
void CompleteAtoms(Structure& structure, StructureReadState& state);

/// No element that forms anions: oxygen, the halogens and, with `strict`, boron, carbon, nitrogen, silicon, the
/// pnictogens and chalcogens. A structure of one element is free of them.
bool IsMetallicStructure(const Structure& structure, bool strict);

/// Makes every atom of a structure without anions neutral; with `reassign`, the atoms that change get their entry
/// again. Sets AnionFree and ChargesCleared, and returns ChargesCleared.
bool NeutraliseCharges(Structure& structure, StructureReadState& state, bool reassign);

} // namespace kelo
