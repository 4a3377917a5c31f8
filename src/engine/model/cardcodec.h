#pragma once

// The stored forms of a card's two fixed records, as index files and hit files hold them.

#include "engine/model/cards.h"
#include "platform/codec.h"

namespace kelo {

constexpr int SummaryBytes = 60;
constexpr int ChemistryBytes = 44;

inline void Xfer(Codec& c, CardSummary& s)
{
    c.U8(s.Source, s.System, s.SGNumber, s.ClassBits).U32(s.SubfileBits);
    c.F32(s.Z, s.Density, s.RIR, s.Volume, s.Atoms, s.Edge, s.Angle);
    for (char& letter : s.SGSymbol)
        c.U8(reinterpret_cast<unsigned char&>(letter));
}

inline void Xfer(Codec& c, CardChemistry& chemistry)
{
    c.U32(chemistry.ColorBits, chemistry.GroupBits).I16(chemistry.Elements).I32(chemistry.Amounts);
}

} // namespace kelo
