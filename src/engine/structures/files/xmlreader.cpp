/*
 * Turns one phase of a parsed XML document into a structure and has its space group interpreted.
 * ChooseStructure settles on the CrystalStructure element, then the symmetry, cell and atoms are
 * read in that order, the symmetry going into the read state and the rest mainly into the
 * structure itself. Only when all atoms are in do the default B, the value checks and the
 * space-group interpretation run, followed by the notes on occupancies and formula units. Missing
 * required elements and unreadable numbers leave by throwing Error, while a document without
 * structures or a cancelled choice gives an empty result.
 */
#include "engine/structures/files/xmlreader.h"

#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/structures/axissettings.h"
#include "engine/structures/files/filevalues.h"
#include "engine/structures/interpretation.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "engine/xmlfiles/document.h"
#include "platform/error.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelo {

namespace {

const XmlNode& Required(const XmlNode& parent, const QString& name)
{
    // The result refers into the parent's tree, so it lasts only as long as the document does.
    const XmlNode* child = parent.Find(name);
    if (child == nullptr)
        throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::XmlTagNotFound, name));
    return *child;
}

/// A value with its uncertainty, in parentheses or as the attribute "esd". A text that is no number is no 0, which
/// the structure would hold without a word: it throws Error naming `owner`, the atom's label, or else the value.
std::optional<EsdValue> ValueOf(const XmlNode& parent, const QString& name, const QString& owner = {})
{
    const XmlNode* child = parent.Find(name);
    if (child == nullptr)
        return std::nullopt;
    const QString text = child->Text.trimmed();
    // An element that is present but empty passes this test; only text that fails to read as a
    // number throws.
    if (!text.isEmpty() && !ReadEsdNumber(text))
        throw Error(ErrorNumber::BadFileFormat,
                    ResTextSub(Str::InvalidStructureValue, owner.isEmpty() ? name : owner.trimmed()));
    EsdValue v = EsdValueOf(text);
    // Read after the text, so the attribute wins over parentheses: 0.25(3) with esd="0.01" gets
    // the uncertainty 0.01.
    if (const std::optional<QString> esd = child->Attr(QStringLiteral("esd")))
        v.Esd = float(Val(*esd));
    return v;
}

// Throws Overflow for a value outside 16 bits, such as 40000, instead of bending it to the nearest
// limit, which would pass for a real charge or group number.
int ToInt16(double value)
{
    if (value < -32768 || value > 32767)
        throw Error(ErrorNumber::Overflow, ResTextSub(Str::InvalidStructureValue, QString::number(value)));
    return ClampToInt(value);
}

/// The code of a crystal system as the document names it: a letter of "AMOTHRC" or the name; 0 for none.
int SystemCodeOf(const QString& text)
{
    // The order matches the letters of "AMOTHRC", so that both forms give the same code: "m" and
    // "Monoclinic" are 2, "C" and "Cubic" are 7. The names must match in case, the single letter
    // need not.
    static const QStringList names{"Triclinic", "Monoclinic",   "Orthorhombic", "Tetragonal",
                                   "Hexagonal", "Rhombohedral", "Cubic"};
    if (text.size() == 1)
        return int(QStringLiteral("AMOTHRC").indexOf(text.toUpper())) + 1;
    // indexOf gives -1 for an unknown text, which the added 1 turns into the 0 for none.
    return int(names.indexOf(text)) + 1;
}

/// Whether a setting text is that of the table entry of the group `number` on rhombohedral axes.
bool OnRhombohedralAxes(const QString& settingText, int number)
{
    if (settingText.isEmpty())
        return false;
    // The table has to be loaded before SpaceGroupCount and the entries are used.
    ReadSGTable();
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry) {
        const SpaceGroupRec& group = SpaceGroupTable[entry];
        // The first entry with this number and setting text decides; when none matches, the axes
        // count as not rhombohedral.
        if (group.GroupNumber == number && group.SettingText.trimmed() == settingText.trimmed())
            return CellDescriptionOf(entry) == RhombohedralCell::Rhombohedral;
    }
    return false;
}

// Leaves the group in one of two forms: a negative SGNumberIn stands for a table entry and leaves
// the symbol unset here, while otherwise the symbol and the positive group number are passed on,
// with a suffix on the symbol for the setting.
void ReadSymmetry(const XmlNode& symmetry, StructureReadState& state)
{
    if (const XmlNode* code = symmetry.Find(QStringLiteral("SGCode"))) {
        const int entry = ToInt16(Val(code->Text));
        // A table entry counts while it is still the group of the symbol and number beside it.
        ReadSGTable();
        const QString symbol = symmetry.TextOf(QStringLiteral("SpaceGroupSymbol"));
        const int number = int(symmetry.ValueOf(QStringLiteral("SpaceGroupNumber")));
        // With neither symbol nor number beside it, the code has nothing to be compared with and
        // is taken as it stands.
        const bool checkable = !symbol.isEmpty() || number > 0;
        // Each part that is given must agree. With code 12 and number 5, entry 12 is used only if
        // it exists and its GroupNumber is 5; otherwise the code is dropped and the symbol and
        // number below are used.
        if (!checkable ||
            (SpaceGroupTable.Has(entry) && (number == 0 || SpaceGroupTable[entry].GroupNumber == number) &&
             (symbol.isEmpty() || SpaceGroupTable[entry].Symbol.trimmed() == symbol))) {
            state.SGNumberIn = -entry;
            return;
        }
    }
    state.SGSymbolIn = symmetry.TextOf(QStringLiteral("SpaceGroupSymbol"));
    // Must be set before the setting is handled, as OnRhombohedralAxes looks up the entries of
    // this group number.
    state.SGNumberIn = ToInt16(symmetry.ValueOf(QStringLiteral("SpaceGroupNumber")));
    const int system = SystemCodeOf(symmetry.TextOf(QStringLiteral("System")));
    if (const XmlNode* setting = symmetry.Find(QStringLiteral("Setting"))) {
        const QString text = setting->Text.trimmed();
        const bool rhombohedral = state.SGSymbolIn.startsWith(u'R');
        // The suffix goes on the symbol, and for these two settings only when it starts with R:
        // "R-3" becomes "R-3h" for obverse, "R-3hr" for reverse, and "R-3:R" when the id names a
        // setting on rhombohedral axes.
        if (text == QString(Str::Obverse)) {
            if (rhombohedral)
                state.SGSymbolIn += u'h';
        } else if (text == QString(Str::Reverse)) {
            // The entry on rhombohedral axes is written "Reverse" too; its own setting text tells it apart.
            if (rhombohedral)
                state.SGSymbolIn +=
                    OnRhombohedralAxes(setting->Attr(QStringLiteral("id")).value_or(QString()), state.SGNumberIn)
                        ? QStringLiteral(":R")
                        : QStringLiteral("hr");
        } else if (text == u"2" && system != 2) {
            // Monoclinic groups, code 2, are left out. A system that is missing or not recognised
            // has code 0 and does get the suffix.
            state.SGSymbolIn += u'z';
        }
    }
}

void ReadCell(const XmlNode& unit, Structure& s, StructureReadState& state)
{
    static const std::array<const char*, 6> names{"a", "b", "c", "Alpha", "Beta", "Gamma"};
    for (int i = 0; i < 6; ++i) {
        // A constant that the document lacks keeps the value the structure started with. Esd runs
        // over all six, so index 4 is the uncertainty of Angles[1], Beta.
        if (const std::optional<EsdValue> v = ValueOf(unit, QLatin1StringView(names[i]))) {
            (i < 3 ? s.Cell.Lengths[i] : s.Cell.Angles[i - 3]) = v->Value;
            s.Cell.Esd[i] = v->Esd;
        }
    }
    // When both elements are present, Z is read last and replaces FormulaUnits, along with the
    // flag, which is set only for a count above 0.
    for (const char* name : {"FormulaUnits", "Z"}) {
        if (unit.Find(QLatin1StringView(name)) != nullptr) {
            s.Header.FormulaUnits = float(unit.ValueOf(QLatin1StringView(name)));
            state.FormulaUnitsGiven = s.Header.FormulaUnits > 0;
        }
    }
}

// Fills the last atom of the list, so AddReadAtom must have just succeeded for this element. The
// label is read first because ValueOf names it in its errors.
void ReadAtom(const XmlNode& element, Structure& s)
{
    AtomRec& atom = s.Atoms.Last();
    atom.Label = element.Attr(QStringLiteral("id")).value_or(QString()).trimmed();
    if (element.Find(QStringLiteral("AtomicNumber")) != nullptr)
        atom.AtomicNumber = ToInt16(element.ValueOf(QStringLiteral("AtomicNumber")));
    atom.Charge = ToInt16(element.ValueOf(QStringLiteral("Charge")));
    std::optional<EsdValue> occupancy = ValueOf(element, QStringLiteral("Occupancy"), atom.Label);
    // The older or shorter name is tried only when "Occupancy" is absent, not when its value is 0.
    if (!occupancy)
        occupancy = ValueOf(element, QStringLiteral("n"), atom.Label);
    if (occupancy) {
        atom.Occupancy = occupancy->Value;
        atom.OccEsd = occupancy->Esd;
    }
    static const std::array<const char*, 3> axes{"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        if (const std::optional<EsdValue> v = ValueOf(element, QLatin1StringView(axes[i]), atom.Label)) {
            atom.Xyz[i] = v->Value;
            atom.XyzEsd[i] = v->Esd;
        }
    }
    std::optional<EsdValue> b = ValueOf(element, QStringLiteral("Biso"), atom.Label);
    if (!b)
        b = ValueOf(element, QStringLiteral("B"), atom.Label);
    // A B of 0 or less is not stored and does not count as given, which leaves the atom to the
    // default handling in NoteDefaultB.
    if (b && b->Value > 0) {
        atom.Biso = b->Value;
        atom.BisoEsd = b->Esd;
        atom.BisoGiven = true;
    }
    // The names differ only in case, "b11" against "B11", so the lookup depends on exact spelling.
    // The first kind whose "11" component exists is read, and the others are ignored.
    static const std::array<std::pair<char, ThermalKind>, 3> kinds{
        {{'b', ThermalKind::Beta}, {'B', ThermalKind::BAniso}, {'U', ThermalKind::UAniso}}};
    // This order fixes the layout of Aniso and AnisoEsd: index 3 holds 12, index 5 holds 23.
    static const std::array<const char*, 6> components{"11", "22", "33", "12", "13", "23"};
    for (const auto& [letter, kind] : kinds) {
        if (element.Find(QChar(letter) + QStringLiteral("11")) == nullptr)
            continue;
        for (int j = 0; j < 6; ++j) {
            if (const std::optional<EsdValue> v =
                    ValueOf(element, QChar(letter) + QLatin1StringView(components[j]), atom.Label)) {
                atom.Aniso[j] = v->Value;
                atom.AnisoEsd[j] = v->Esd;
            }
        }
        // The kind is kept once for the whole structure, so the last atom with such components
        // determines it.
        s.Header.ThermalKind = kind;
        break;
    }
}

/// The structures of the phases, and the one of them to read.
std::optional<const XmlNode*> ChooseStructure(const XmlNode& root, const QString& path, const QString& phaseId,
                                              bool quiet)
{
    std::vector<const XmlNode*> phases;
    for (const XmlNode* phase : root.Descendants(QStringLiteral("Phase")))
        if (phase->Find(QStringLiteral("CrystalStructure")) != nullptr)
            phases.push_back(phase);
    if (phases.empty()) {
        // `quiet` silences only this message; the choice among several phases below is still put
        // to the user when no id is given.
        if (!quiet)
            ShowMsg(ResTextSub(Str::NoStructureData, path), Msg::Information);
        return std::nullopt;
    }
    // A single structure is taken whatever `phaseId` says.
    if (phases.size() == 1)
        return phases.front()->Find(QStringLiteral("CrystalStructure"));
    if (!phaseId.isEmpty()) {
        for (const XmlNode* phase : phases)
            if (phase->Attr(QStringLiteral("id")) == phaseId)
                return phase->Find(QStringLiteral("CrystalStructure"));
        // An id that no phase carries falls back to the last phase with a structure.
        return phases.back()->Find(QStringLiteral("CrystalStructure"));
    }
    QStringList entries;
    // One entry per phase in the same order, as the chosen index is used on `phases` directly. A
    // phase without a name still gets its line, as "?".
    for (const XmlNode* phase : phases) {
        const XmlNode* structure = phase->Find(QStringLiteral("CrystalStructure"));
        const QString name = structure->TextOf(QStringLiteral("Name"));
        const QString formula = structure->TextOf(QStringLiteral("Formula"));
        entries << (name.isEmpty() ? QStringLiteral("?") : name) +
                       (formula.isEmpty() ? QString() : QStringLiteral(" - ") + formula);
    }
    const std::optional<int> chosen =
        InputChoice(QString(Str::SelectStructure) + u' ' + Paren(FilePart(path)), entries);
    if (!chosen || *chosen < 0 || *chosen >= int(phases.size()))
        return std::nullopt;
    return phases[*chosen]->Find(QStringLiteral("CrystalStructure"));
}

} // namespace

std::optional<StructureRead> ReadXmlStructure(const XmlNode& root, const QString& path, const StructRec& options,
                                              const QString& phaseId, bool quiet)
{
    const std::optional<const XmlNode*> chosen = ChooseStructure(root, path, phaseId, quiet);
    if (!chosen)
        return std::nullopt;
    const XmlNode& crystal = **chosen;
    StructureRead read = StartStructureRead(options);
    Structure& s = read.Value;
    s.Name = crystal.TextOf(QStringLiteral("Name"));
    s.Formula = crystal.TextOf(QStringLiteral("Formula"));
    s.Reference = crystal.TextOf(QStringLiteral("Reference"));
    for (const char* note : {"Note", "Source"})
        if (const QString text = crystal.TextOf(QLatin1StringView(note)); !text.isEmpty())
            AppendNote(s, text);
    s.Editorial = crystal.TextOf(QStringLiteral("Comment"));

    ReadSymmetry(Required(crystal, QStringLiteral("Symmetry")), read.State);
    ReadCell(Required(crystal, QStringLiteral("UnitCell")), s, read.State);
    const XmlNode& atoms = Required(crystal, QStringLiteral("AsymmetryAtoms"));
    // Called only for its exception: an atom list without a single Atom is an error, not an empty
    // structure.
    Required(atoms, QStringLiteral("Atom"));
    bool started = false;
    for (const XmlNode& element : atoms.Children) {
        // Children before the first Atom are passed over. From there on every child except a
        // comment is read as an atom, whatever its name.
        started = started || element.Name == u"Atom";
        if (!started || element.Name == QLatin1StringView(XmlNode::CommentName))
            continue;
        // When no atom was added, the element is skipped; reading it would overwrite the atom
        // before it.
        if (AddReadAtom(s, read.State))
            ReadAtom(element, s);
    }
    NoteDefaultB(s, read.State);
    CheckStructureValues(s);
    // Needs the group left by ReadSymmetry as well as the finished cell and atoms; the two notes
    // after it use the state that it has worked on.
    InterpretSpaceGroup(s, read.State, true, false);
    NoteOccupanciesNoSiteHolds(s, read.State);
    NoteUnitsOfOtherCell(s, read.State);
    return read;
}

std::optional<StructureRead> ReadXmlStructure(const QString& path, const StructRec& options, const QString& phaseId,
                                              bool quiet)
{
    // The tree is owned here, and the pointers that ChooseStructure returns into it hold until
    // this call ends.
    const std::optional<XmlNode> root = OpenXmlDocument(path);
    if (!root)
        throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::NoStructureData, path));
    return ReadXmlStructure(*root, path, options, phaseId, quiet);
}

} // namespace kelo
