/*
 * Reads parts of a structure from pasted text, list lines and reference cards, and makes small
 * texts for display. The readers prepare a cell and a symbol or group number, then leave the group
 * to InterpretSpaceGroup, whose failure means that nothing usable was read. Pasted cells and
 * symbols are worked out on a copy that is taken over only on success, whereas a card is written
 * straight into the structure and its old cell put back on failure. Atoms are added one at a time
 * and count from 1.
 */
#include "engine/structures/geometry/structuretext.h"

#include "engine/model/elements.h"
#include "engine/structures/coordtext.h"
#include "engine/structures/database/icsdconversion.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/files/filevalues.h"
#include "engine/structures/interpretation.h"
#include "engine/structures/scattering.h"
#include "platform/error.h"
#include "platform/numberparse.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

constexpr int LongestClipboardText = 256;
constexpr float ShortestEdge = 2;   // angstrom
constexpr float LongestEdge = 1000; // angstrom, not included
constexpr float SmallestAngle = 10; // degrees, neither included
constexpr float LargestAngle = 170;
constexpr float NarrowestRange = 5;  // degrees
constexpr int FirstAtomColumn = 343; // of a structure list line, counted from 1
constexpr int AtomFieldWidth = 42;

/// Characters `from` to `to` of a line, counted from 1, trimmed.
QString Columns(const QString& line, int from, int to)
{
    return line.mid(from - 1, to - from + 1).trimmed();
}

} // namespace

// Works in three stages: values found by label, values found by position where all lengths or all
// angles are still missing, and then a check of each constant with a fill by crystal system. A
// cubic cell given just "5.43" ends with three edges of 5.43 and three angles of 90.
CellTextResult CellFromText(const QString& text, CellRec& cell)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return CellTextResult::Empty;
    if (trimmed.size() >= LongestClipboardText)
        return CellTextResult::InvalidContent;
    QString lower = trimmed.toLower();

    std::array<EsdValue, 6> values{};
    int lengths = 0;
    int angles = 0;
    if (lower.contains('a')) {
        static const char* keys[] = {"a", "b", "c", "alpha", "beta", "gamma"};
        for (int i = 0; i < 6; ++i) {
            for (const char* mark : {"=", ":", " =", " :"}) {
                const qsizetype at = lower.indexOf(QString(keys[i]) + mark);
                if (at < 0)
                    continue;
                QString rest = lower.mid(at + qsizetype(std::strlen(keys[i])) + qsizetype(std::strlen(mark)));
                const EsdValue v = ParseEsdValue(rest);
                // A value of 1 or less counts as not found, so its kind may still be read by
                // position below.
                if (v.Value > 1) {
                    values[std::size_t(i)] = v;
                    ++(i < 3 ? lengths : angles);
                }
                // The first mark that occurs settles the label, whether or not its value was
                // usable.
                break;
            }
        }
    }
    // One missing kind is enough to start this pass, for instance when the edges carry labels and
    // the angles do not.
    if (lengths == 0 || angles == 0) {
        QString rest = lower;
        rest.replace('=', ' ');
        int k = 0;
        while (!rest.trimmed().isEmpty() && k < 6) {
            rest = rest.trimmed();
            const qsizetype before = rest.size();
            const EsdValue v = ParseEsdValue(rest);
            // Parsing takes what it reads off the front of the text. When nothing was taken, the
            // rest does not begin with a number, and going on would never end.
            if (rest.size() == before)
                break;
            // Such a number does not use up a position: in "5.4 1 6.2" the 6.2 becomes the second
            // edge.
            if (v.Value <= 1)
                continue;
            // Lengths found by their labels stay where they were read, as the angles do.
            if ((k < 3 ? lengths == 0 : angles == 0) && values[std::size_t(k)].Value == 0)
                values[std::size_t(k)] = v;
            // The position moves on even when the value was not stored, so the numbers after it
            // still fall on their own constants.
            ++k;
        }
    }

    // All changes go to this copy, so a rejected text leaves the caller's cell as it was.
    CellRec read = cell;
    // The ESDs are those read: a constant that the text does not give has none, not that of the cell before.
    std::fill_n(read.Esd.begin(), 6, 0.0F);
    bool accepted = false;
    for (int i = 0; i < 3; ++i) {
        const EsdValue& length = values[std::size_t(i)];
        if (length.Value >= ShortestEdge && length.Value < LongestEdge) {
            read.Lengths[i] = length.Value;
            read.Esd[i] = length.Esd;
            accepted = true;
        } else if (i > 0 && accepted) {
            switch (cell.CrystalSystem) {
            case CrystalSystem::Cubic:
            case CrystalSystem::Rhombohedral:
                read.Lengths[1] = read.Lengths[2] = read.Lengths[0];
                break;
            // Only the second edge follows the first here. A third edge that was not read keeps
            // the value the cell had before.
            case CrystalSystem::Hexagonal:
            case CrystalSystem::Tetragonal:
                read.Lengths[1] = read.Lengths[0];
                break;
            // No edge follows from another in the remaining systems, so the value stays as read,
            // which is 0 when the text had none.
            default:
                read.Lengths[i] = length.Value;
                break;
            }
        }
        const EsdValue& angle = values[std::size_t(i) + 3];
        if (angle.Value > SmallestAngle && angle.Value < LargestAngle) {
            read.Angles[i] = angle.Value;
            read.Esd[i + 3] = angle.Esd;
            accepted = true;
        } else if (i > 0 && accepted) {
            if (cell.CrystalSystem == CrystalSystem::Rhombohedral)
                read.Angles[1] = read.Angles[2] = read.Angles[0];
            else if (cell.CrystalSystem == CrystalSystem::Hexagonal && i == 2)
                read.Angles[i] = 120;
            else
                read.Angles[i] = 90;
        } else {
            // Reached by a missing first angle, also in a rhombohedral cell, whose other two
            // angles then copy this 90 if they are missing as well.
            read.Angles[i] = 90;
        }
    }
    if (!accepted)
        return CellTextResult::InvalidConstants;
    cell = read;
    return CellTextResult::Read;
}

bool SpaceGroupFromText(const QString& text, Structure& structure, bool& unknown)
{
    unknown = false;
    const QString symbol = text.trimmed();
    // Symbols of 2 to 19 characters go on. For other lengths `unknown` stays false, so the caller
    // can tell them from a symbol that no group has.
    if (symbol.size() <= 1 || symbol.size() >= 20)
        return false;
    Structure changed = structure;
    StructureReadState state;
    state.SGSymbolIn = symbol;
    if (!InterpretSpaceGroup(changed, state, false, false)) {
        unknown = true;
        return false;
    }
    // Only the cell, which holds the group, is taken over; whatever else the interpretation
    // changed in the copy is dropped.
    structure.Cell = changed.Cell;
    return true;
}

QString StructureRecordName(const QString& line)
{
    return Columns(line, 1, 32);
}

// Cuts the line at fixed columns, and the interpretation of the group runs last because it needs
// the cell, the atoms and the read state together.
std::optional<Structure> ImportStructureRecord(const QString& line, const StructRec& options)
{
    StructureRead read = StartStructureRead(options);
    Structure& s = read.Value;
    StructureReadState& state = read.State;
    // A structure made from a line is an entry of no database yet.
    s.Header.IcsdCode = 0;
    s.Header.GcsNumber = 0;
    const QString name = StructureRecordName(line);
    state.SGSymbolIn = Columns(line, 51, 60);
    state.SGNumberIn = int(std::nearbyint(Val(Columns(line, 46, 48))));
    const float z = float(Val(Columns(line, 64, 67)));
    s.Header.FormulaUnits = z;
    // A blank or zero field must not pass as a given Z.
    state.FormulaUnitsGiven = z > 0;
    // The edges stand in columns 70-77, 78-85 and 86-93, the angles in 95-103, 104-112 and
    // 113-121.
    for (int i = 0; i < 3; ++i) {
        s.Cell.Lengths[i] = float(Val(Columns(line, 70 + 8 * i, 77 + 8 * i)));
        s.Cell.Angles[i] = float(Val(Columns(line, 95 + 9 * i, 103 + 9 * i)));
    }
    QString entry = Columns(line, 122, 145);
    if (entry.isEmpty())
        entry = name;
    QString description = Columns(line, 230, 285);
    if (description.isEmpty())
        description = "?";
    for (const auto& [from, to] : {std::pair(164, 229), std::pair(286, 323), std::pair(325, 342)})
        if (const QString part = Columns(line, from, to); !part.isEmpty())
            description += ", " + part;
    if (const QString part = Columns(line, 148, 163); !part.isEmpty())
        description += AddParen(part);
    // Each atom takes 42 characters, of which the first 29 are read: 8 for the label and 7 for
    // each coordinate. A line of 426 characters holds two atoms, at offsets 342 and 384; an
    // incomplete field at the end is not read.
    for (qsizetype at = FirstAtomColumn - 1; at + AtomFieldWidth <= line.size(); at += AtomFieldWidth) {
        // When no further atom can be added, the ones read so far are kept.
        if (!AddReadAtom(s, state))
            break;
        const QString field = line.mid(at, AtomFieldWidth);
        AtomRec& atom = s.Atoms.Last();
        atom.Label = field.left(8).trimmed();
        atom.Xyz = {ParseFraction(field.mid(8, 7).trimmed()), ParseFraction(field.mid(15, 7).trimmed()),
                    ParseFraction(field.mid(22, 7).trimmed())};
    }
    try {
        if (s.AtomCount() == 0 || !InterpretSpaceGroup(s, state, true, false))
            return std::nullopt;
    } catch (const Error&) {
        return std::nullopt;
    }
    s.Name = entry;
    s.Formula = name;
    s.Reference = description;
    return s;
}

QString TitleHead(bool shorten, int shortenLength, const QString& name, const QString& second)
{
    if (name.isEmpty())
        return second;
    QString head = name;
    const qsizetype comma = name.indexOf(',');
    const qsizetype dash = name.indexOf('-');
    // A dash cuts only when a comma follows it: "Quartz-low, syn" and "Quartz, low" both give
    // "Quartz", but "Fe-Ni" stays whole.
    if (comma >= 0)
        head = name.left(dash >= 0 && dash < comma ? dash : comma);
    head = head.trimmed();
    // The length serves only as a switch here; a value other than 0 drops the second part but does
    // not cut the name to that length.
    if (!(shorten && shortenLength != 0) && !second.isEmpty())
        head += " - " + second;
    return head;
}

QString SignPad(const QString& text)
{
    return text.startsWith('-') ? text : ' ' + text;
}

QString ScatEntryText(int index)
{
    if (!ScatFactorTable.Has(index))
        return {};
    const ScatFactorRec& f = ScatFactorTable[index];
    return f.Species.trimmed() + AddParen(f.Source.trimmed());
}

void ClampRange2T(float& from, float& to, float first, float last)
{
    from = std::max(from, first);
    to = std::min(to, last);
    // The test comes after clipping, so a range mostly outside the pattern also becomes the whole
    // of it, as does a reversed one. From 20 to 24.9 is widened, from 20 to 25 is kept.
    if (to - NarrowestRange < from) {
        from = first;
        to = last;
    }
}

// The edges and angles are set before the interpretation, which works on the structure itself and
// not on a copy.
bool StructureFromCard(Structure& structure, const CardSummary& summary, const CardChemistry& chemistry)
{
    const CellRec kept = structure.Cell;
    for (int i = 0; i < 3; ++i) {
        structure.Cell.Lengths.at(size_t(i)) = summary.Edge.at(size_t(i));
        structure.Cell.Angles.at(size_t(i)) = summary.Angle.at(size_t(i));
    }
    StructureReadState state;
    state.SGSymbolIn = QString::fromLatin1(summary.SGSymbol.data(), qsizetype(summary.SGSymbol.size())).trimmed();
    state.SGNumberIn = summary.SGNumber;
    if (!InterpretSpaceGroup(structure, state, false, false)) {
        structure.Cell = kept;
        return false;
    }
    if (structure.AtomCount() == 0) {
        for (const std::int16_t element : chemistry.Elements) {
            // The number is checked first, so that no atom is added for an element that is then
            // passed over.
            if (element <= 1 || element > ElementEntries || !AddAtom(structure))
                continue;
            // The list counts from 1, so the new count is also the index of the atom just added.
            AtomRec& atom = structure.Atoms[structure.AtomCount()];
            atom.AtomicNumber = element;
            atom.Label = Element[element].Symbol.left(2);
            atom.Charge = DefaultOxidationState(element);
            atom.Xyz = {0, 0, 0};
            // This call gets nothing but the atom, so its number and charge are filled in before.
            AssignScatFactors(atom);
        }
    }
    if (summary.Z > 0)
        structure.Header.FormulaUnits = summary.Z;
    return true;
}

} // namespace kelo
