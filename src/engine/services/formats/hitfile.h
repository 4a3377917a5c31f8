// Hit files (*.plf): lists of reference cards.
#pragma once

#include "engine/model/cards.h"

#include <QByteArray>

namespace kelo {

class Codec;

/// The 300-byte record of a card. It has no room for the card's lines: a file that stores them apart
/// says with `linesBefore` how many lines precede this card's.
void XferHitRecord(Codec& c, CardEntry& card, int& linesBefore);

enum class HitBlock { Hits, CardList, AcceptedPhases };

/// One block of a hit file; a file is any number of blocks in a row.
QByteArray EncodeHitBlock(HitBlock block, const NumberedList<CardEntry>& cards);

/// The cards of all blocks, each card once. Throws Error.
NumberedList<CardEntry> DecodeHitFile(const QByteArray& bytes);

} // namespace kelo
