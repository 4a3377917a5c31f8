#pragma once

// What the index builder takes from a licensed database, whichever form that has.

#include "engine/model/cardfilters.h"
#include "engine/refdb/index/referencepattern.h"

namespace kelo {

struct LitRef {
    QString Authors;
    int Kind = 0; // a LitRefKind, or OtherReference
    int Year = 0;
    QString Coden; // of the journal
};
constexpr int OtherReference = 3;

struct SourceCard {
    ReferencePattern Pattern;
    QString MineralClass; // its three-letter code
    std::vector<LitRef> References;
};

/// The cards of a database in rising order of their numbers, each number once.
class CardSupply {
public:
    virtual ~CardSupply() = default;

    virtual int Count() const = 0;
    /// Throws Error for a card that makes no sense.
    virtual SourceCard Read(int card) = 0;
    /// The journals' CODENs, in the order that gives them their numbers.
    virtual QStringList Codens() const = 0;

    /// Cards that had no usable number, or one that was taken.
    int Unnumbered = 0;
};

/// The bits of CardChemistry::ColorBits for a description such as "Pale yellowish brown".
std::uint32_t ColorBitsOf(const QString& description);

/// The bits of CardSummary::ClassBits for a card's quality mark.
std::uint8_t ClassBitsOf(QStringView qualityMark);

} // namespace kelo
