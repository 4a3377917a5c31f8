// Reference patterns ("cards"): what the index files say about one, and the list of retrieved cards.
#pragma once

#include "engine/model/colorref.h"
#include "numlib/lines/linerec.h"
#include "platform/list.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kelo {

constexpr int NumbersPerSet = 10000;
constexpr int MaxCardLines = 999;
constexpr int MaxListedCards = 32000; // of PhaseIdList
constexpr int ListLimit = 9999;       // of a user file

/// A card's number, "05-0490". Crystal data is numbered apart from the powder cards: "05+0490".
struct CardId {
    enum : int { Deleted = -1, CrystalData = -2, UserEntry = -3 };

    int Set = 0;
    int Number = 0;
    int Flags = 0; // one of the above, or the (positive) number of its entry in a structure database

    int Key() const { return Set * NumbersPerSet + Number; }
    bool IsDeleted() const { return Flags == Deleted; }
    bool IsCrystalData() const { return Flags == CrystalData; }
    bool HasStructure() const { return Flags > 0; }

    static CardId FromKey(int key, int flags = 0) { return {key / NumbersPerSet, key % NumbersPerSet, flags}; }

    /// Whether both name the same card; of the flags only the numbering matters.
    friend bool operator==(const CardId& a, const CardId& b)
    {
        return a.Key() == b.Key() && a.IsCrystalData() == b.IsCrystalData();
    }
};

/// Sets 60 to 89 hold calculated patterns.
constexpr bool InCalcSets(int set)
{
    return set >= 60 && set <= 89;
}

/// Sets 0 and 90 to 99 are the user's.
constexpr bool InUserSets(int set)
{
    return set == 0 || set >= 90;
}

enum class DataSource : std::uint8_t { Diffractometer, Calculated, Densitometer, Film, Unknown };

/// A card's crystal system. The code of a cell's system is 7 minus this one.
enum class CardSystem : std::uint8_t {
    None,
    Triclinic,
    Monoclinic,
    Orthorhombic,
    Tetragonal,
    Hexagonal,
    Rhombohedral,
    Cubic
};

enum class Subfile {
    None,
    Inorganics,
    Organics,
    Minerals,
    Metallics,
    Cements,
    Ceramics,
    Common,
    Corrosion,
    Detergents,
    Educational,
    Explosive,
    Forensic,
    Intercalates,
    NBSPhases,
    Pharmaceutical,
    Pigments,
    Polymers,
    SuperConduct,
    Zeolites
};
constexpr int SubfileCount = 19;

constexpr std::uint32_t SubfileBit(Subfile subfile)
{
    return subfile == Subfile::None ? 0 : 1u << (static_cast<int>(subfile) - 1);
}

/// Bit numbers of CardChemistry::ColorBits and ColorMask.
enum class ColorClass { Others, Colorless, White, Gray, Brown, Black, Blue, Red, Green, Yellow, Orange, Purple };

/// The physical data of a card. A value of 0 is unknown.
struct CardSummary {
    enum : std::uint8_t { Intermediate = 1, Uncommon = 2, Metallic = 16 };

    DataSource Source = DataSource::Diffractometer;
    CardSystem System = CardSystem::None;
    std::uint8_t SGNumber = 0;
    std::uint8_t ClassBits = 0;     // of the above; neither of the first two: a common phase
    std::uint32_t SubfileBits = 0;  // of SubfileBit()
    float Z = 0;                    // formula units per cell
    float Density = 0;              // g/cm3
    float RIR = 0;                  // I/Ic
    float Volume = 0;               // cubic angstrom
    float Atoms = 0;                // per cell
    std::array<float, 3> Edge{};    // angstrom
    std::array<float, 3> Angle{};   // degrees
    std::array<char, 8> SGSymbol{}; // padded with blanks; without a symbol the first may be a lattice code, 1 to 7

    bool InSubfile(Subfile subfile) const { return SubfileBits & SubfileBit(subfile); }
    bool operator==(const CardSummary&) const = default;
};

/// What a card is made of: its six heaviest elements, the heaviest first.
struct CardChemistry {
    static constexpr int MaxElements = 6;

    std::uint32_t ColorBits = 0;                      // by ColorClass
    std::uint32_t GroupBits = 0;                      // bit g - 1 for chemical group g
    std::array<std::int16_t, MaxElements> Elements{}; // atomic numbers; 0 after the last
    std::array<std::int32_t, MaxElements> Amounts{};  // atoms per formula, in hundredths

    int ElementCount() const
    {
        int count = 0;
        while (count < MaxElements && Elements[count] != 0)
            ++count;
        return count;
    }
    bool operator==(const CardChemistry&) const = default;
};

/// What a saved list gives of a card beside its number, by which the card that has the number now is known to be the
/// one listed. The user may have given the card a name and a formula of their own, but not its cell or its chemistry;
/// and a card of the user's own may have been edited, keeping its name and formula.
struct ListedAs {
    QString Name;
    QString Formula;
    int LineCount = 0;           // 0 where the list does not count them
    std::array<float, 3> Edge{}; // a, b and c, angstrom; 0 where the list does not give them
    std::optional<CardChemistry> Chemistry;
};

/// A card in a list, and how it matches the pattern when it is a hit.
struct CardEntry {
    CardId Id;
    QString Db; // base name of its database; empty for whichever holds the number

    QString Name;
    QString Formula;
    int MineralGroup = 0; // 0 no mineral, 1 a mineral outside the groups, else its group + 1
    CardSummary Summary;
    CardChemistry Chemistry;
    int LineCount = 0;          // of the card, or of Lines once they are loaded
    int MaxIntensity = 100;     // the line intensity that counts as 100 %
    std::vector<LineRec> Lines; // kept for hits only, by falling d

    int Fom = 0;          // figure of merit in tenths, lower is better; 0 none
    int HitFrequency = 0; // earlier searches that found it
    int Group = 0;        // similarity group: magnitude 1 to 26, 0 none
    int CrystalSize = 0;  // angstrom; 0 not determined
    float Shift2T = 0;    // degrees
    float IScale = 1;     // 1 = 100 %
    float DRatio = 1;     // d/d(0)

    bool Mark = false; // chosen for the next action on its list
    bool Checked = false;
    bool CheckedByUser = false;
    bool HklShown = false;
    ColorRef ListColor = 0;

    // The path of the pattern that the entry was matched against, once another pattern has been loaded and kept it;
    // empty while its match is of the current pattern, and for a card that no search matched.
    QString KeptFrom;

    bool IsMineral() const { return MineralGroup > 0; }
    bool IsKept() const { return !KeptFrom.isEmpty(); }
};

/// The figure of merit of a listed card that has no usable one beside cards that have: it reads 99.9 and sorts after
/// every match.
constexpr int UnscoredFom = 999;

/// The card that is shown, dragged or about to be overlaid.
inline CardEntry CurrentCard;

/// The retrieved cards and accepted phases.
inline NumberedList<CardEntry> PhaseIdList;
inline int PhaseIdIndex = 0;     // the selected one; 0 none
inline int HitSortColumn = 1;    // sort key of the list; negative for the reverse order
inline bool FomColumnOn = false; // the entries carry figures of merit
inline int LastCardShown = 0;    // the entry last shown in the card window; 0 none

} // namespace kelo
