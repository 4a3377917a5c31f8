#include "engine/structures/geometry/structuretext.h"

#include "engine/model/elements.h"
#include "engine/structures/database/icsdconversion.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/files/filevalues.h"
#include "engine/structures/interpretation.h"
#include "engine/structures/scattering.h"
#include "platform/numberparse.h"
#include "platform/text.h"

#include <cmath>

namespace kelo {

namespace {

constexpr int LongestClipboardText = 256;
constexpr float ShortestEdge = 2;   // angstrom
constexpr float LongestEdge = 1000; // angstrom, not included
constexpr float SmallestAngle = 10; // degrees, neither included
constexpr float LargestAngle = 170;
constexpr float NarrowestRange = 5; // degrees

} // namespace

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
                if (v.Value > 1) {
                    values[std::size_t(i)] = v;
                    ++(i < 3 ? lengths : angles);
                }
                break;
            }
        }
    }
    if (lengths == 0 || angles == 0) {
        QString rest = lower;
        rest.replace('=', ' ');
        int k = 0;
        while (!rest.trimmed().isEmpty() && k < 6) {
            rest = rest.trimmed();
            const qsizetype before = rest.size();
            const EsdValue v = ParseEsdValue(rest);
            if (rest.size() == before)
                break;
            if (v.Value <= 1)
                continue;
            if ((k < 3 || angles == 0) && values[std::size_t(k)].Value == 0)
                values[std::size_t(k)] = v;
            ++k;
        }
    }

    CellRec read = cell;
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
            case CrystalSystem::Hexagonal:
            case CrystalSystem::Tetragonal:
                read.Lengths[1] = read.Lengths[0];
                break;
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
            else if (cell.CrystalSystem == CrystalSystem::Hexagonal)
                read.Angles[i] = i == 2 ? 120.0F : angle.Value;
            else
                read.Angles[i] = 90;
        } else {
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
    if (symbol.size() <= 1 || symbol.size() >= 20)
        return false;
    Structure changed = structure;
    StructureReadState state;
    state.SGSymbolIn = symbol;
    if (!InterpretSpaceGroup(changed, state, false, false)) {
        unknown = true;
        return false;
    }
    structure.Cell = changed.Cell;
    return true;
}

QString TitleHead(bool shorten, int shortenLength, const QString& name, const QString& second)
{
    if (name.isEmpty())
        return second;
    QString head = name;
    const qsizetype comma = name.indexOf(',');
    const qsizetype dash = name.indexOf('-');
    if (comma >= 0)
        head = name.left(dash >= 0 && dash < comma ? dash : comma);
    head = head.trimmed();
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
    if (to - NarrowestRange < from) {
        from = first;
        to = last;
    }
}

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
            if (element <= 1 || element > ElementEntries || !AddAtom(structure))
                continue;
            AtomRec& atom = structure.Atoms[structure.AtomCount()];
            atom.AtomicNumber = element;
            atom.Label = Element[element].Symbol.left(2);
            atom.Charge = DefaultOxidationState(element);
            atom.Xyz = {0, 0, 0};
            AssignScatFactors(atom);
        }
    }
    if (summary.Z > 0)
        structure.Header.FormulaUnits = summary.Z;
    return true;
}

} // namespace kelo
