#pragma once

// Reflection conditions. Each element of ReflConditionCodes chooses one from the list of its row; 0, and a code
// beyond the list, impose nothing.
//
//    0  all     1 k+l=2n  2 h+l=2n  3 h+k=2n  4 those three  5 h+k+l=2n  6 -h+k+l=3n  7 h-k+l=3n  8 h+k+l=3n
//    1  h k 0   1 h=2n  2 k=2n  3 h+k=2n  4 h+k=4n
//    2  h 0 l   1 h=2n  2 l=2n  3 h+l=2n  4 h+l=4n
//    3  0 k l   1 k=2n  2 l=2n  3 k+l=2n  4 k+l=4n
//    4  h h l   1 l=2n  2 2h+l=4n        5  -h h l   likewise
//    6  h k h   1 k=2n  2 2h+k=4n        7  -h k h   likewise
//    8  h k k   1 h=2n  2 2k+h=4n        9   h -k k  likewise
//   10  h 0 0   1 h=2n  2 h=4n
//   11  0 k 0   1 k=2n  2 k=4n
//   12  0 0 l   1 l=2n  2 l=3n  3 l=4n  4 l=6n

#include "numlib/cell/cellrec.h"
#include "numlib/lines/linerec.h"

namespace kelo {

/// Whether the lattice centring (row 0) allows a reflection.
bool MeetsCentring(const ReflConditionCodes& conditions, Miller hkl);

/// Whether it meets the condition of every zone (rows 1 to 12) in which it lies. Its equivalents may lie in others.
bool MeetsZoneConditions(const ReflConditionCodes& conditions, Miller hkl);

} // namespace kelo
