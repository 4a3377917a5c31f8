/*
 * Reads structure types from a text file, writes them back, and carries them to and from full
 * structures. TypeReader fills one type line by line and keeps it when the next formula line or
 * the end of the file comes, so the order in which SaveStructureTypes writes the lines matters.
 * StructureTypeOf makes a type out of a structure; ApplyStructureType lays a type over another
 * structure and then derives the scattering factors and the isotropic B of its atoms again.
 */
#include "engine/structuredb/structuretypes.h"

#include "engine/core/settings/databasepaths.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/reportlines.h"
#include "engine/structuredb/strings.h"
#include "engine/structures/anisotropic.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/cellrules.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/files/csfreader.h"
#include "engine/structures/files/csfwriter.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structureedits.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <optional>

namespace kelo {

namespace {

const QString TypeFileName = QStringLiteral("Structure.typ");

// The writer puts this line first and the reader compares it whole, so a change to either string
// makes files already saved read as having no types.
QString HeaderLine()
{
    return QString(Str::KeloPrefix) + Str::StructureTypeListing;
}

/// The number after `key` and `skip` further characters.
std::optional<double> KeyValue(const QString& line, const QString& key, int skip)
{
    // The first occurrence counts, wherever it stands in the line. A missing key gives no value
    // rather than 0, so that the caller's field keeps what it had. With "P=" and a skip of 2,
    // "P=cF8" passes over the two letters and gives 8.
    const qsizetype at = line.indexOf(key);
    if (at < 0)
        return std::nullopt;
    return Val(QStringView(line).mid(at + key.size() + skip));
}

// The cell of 5, 5, 5 with right angles stands until a cell line replaces it.
Structure EmptyType()
{
    Structure type;
    type.Header.FormulaUnits = 0;
    type.Cell.Lengths = {5, 5, 5};
    type.Cell.Angles = {90, 90, 90};
    return type;
}

class TypeReader {
public:
    std::vector<Structure> Read(const QStringList& lines)
    {
        if (lines.isEmpty() || lines.front() != HeaderLine())
            return {};
        // At the limit the loop has just handled the formula line that stored the last type. The
        // type begun by that line has no atoms, so the closing Store drops it and the limit holds.
        for (qsizetype i = 1; i < lines.size() && int(m_types.size()) < MostStructureTypes; ++i)
            Line(lines[i].trimmed());
        // No formula line follows the last type, so it has to be stored here.
        Store();
        return std::move(m_types);
    }

private:
    void Line(const QString& line)
    {
        const qsizetype blank = line.indexOf(u' ');
        if (blank < 0)
            return;
        // The key keeps its blank, so a tag matches only if its string ends in one.
        const QString key = line.left(blank + 1);
        const QString value = line.mid(blank + 1).trimmed();
        if (key == QString(Str::FormulaTag)) {
            // The type before is stored first, because Store resets m_reading and would wipe the
            // new formula.
            Store();
            m_reading.Formula = value;
        } else if (key == QString(Str::NoteLabel)) {
            m_reading.Reference = value;
        } else if (key == QString(Str::SpaceGroupTag)) {
            if (const auto entry = KeyValue(line, "J=", 0))
                m_reading.Cell.SpaceGroup = ClampToInt(*entry, 0, MostStructureTypes * 100);
            if (const auto atoms = KeyValue(line, "P=", 2))
                m_reading.Header.CellAtoms = float(*atoms);
            if (const auto z = KeyValue(line, "Z=", 0))
                m_reading.Header.FormulaUnits = float(*z);
        } else if (key == QString(Str::CellLabel)) {
            // An unreadable cell resets the whole type, its group included. Atom lines after it
            // are still added, but Store drops the type for want of a group, as long as the group
            // line came before the cell line.
            if (!CsfCellValue(value, m_reading.Cell.Lengths.data(), m_reading.Cell.Angles.data()))
                m_reading = EmptyType();
            else if (const auto volume = KeyValue(line, Str::VolumeLabel, 0))
                m_reading.Cell.Volume = float(*volume);
        } else if (key == QString(Str::AtomTag)) {
            // The atom is added first and filled in place. Occupancy is set to 1 before the values
            // are read, and an atom whose line cannot be read is taken off again.
            if (AddAtom(m_reading)) {
                AtomRec& atom = m_reading.Atoms.Last();
                atom.Occupancy = 1;
                if (!CsfAtomValue(false, line.mid(key.size()), atom, m_reading.Header.ThermalKind))
                    m_reading.Atoms.Remove(m_reading.Atoms.Count());
            }
        }
    }

    /// Keeps the type being read when it has atoms and a group, and starts the next.
    void Store()
    {
        if (m_reading.AtomCount() > 0 && m_reading.Cell.SpaceGroup > 0)
            m_types.push_back(m_reading);
        m_reading = EmptyType();
    }

    Structure m_reading = EmptyType();
    std::vector<Structure> m_types;
};

QString SpaceGroupSummary(const Structure& type)
{
    const int entry = type.Cell.SpaceGroup;
    QString summary = FillSystemList(false).value(SpaceGroupTable.Has(entry) ? int(SpaceGroupTable[entry].CrystalSystem)
                                                                             : int(type.Cell.CrystalSystem));
    // Without a count of cell atoms there is no "P=" in the line, and the reader then leaves the
    // count alone.
    if (type.Header.CellAtoms != 0)
        summary += ", P=" + PearsonSymbol(entry, type.Header.CellAtoms);
    summary += ", Z=" + NumText(type.Header.FormulaUnits);
    return SpaceGroupText(entry, type.Cell.Angles[2]) + SpInBrackets(summary);
}

} // namespace

QString StructureTypeFile(bool withFolder)
{
    return withFolder ? CsdFile(TypeFileName) : TypeFileName;
}

std::vector<Structure> ReadStructureTypes(const QString& path)
{
    if (!FileExists(path))
        return {};
    return TypeReader().Read(ReadLines(path));
}

void SaveStructureTypes(const QString& path, const std::vector<Structure>& types)
{
    // A missing file reads as no types, so deleting it gives back the same empty list.
    if (types.empty()) {
        KillFile(path);
        return;
    }
    QStringList lines{HeaderLine(), QString(Str::DateLabel) + DateStamp()};
    for (const Structure& type : types) {
        // The formula line must come first, since it closes the type before it; the group goes
        // ahead of the cell, whose failure has to clear it.
        lines << QString() << QString(Str::FormulaTag) + type.Formula << QString(Str::NoteLabel) + type.Reference;
        lines << SpaceGroupSummary(type) << StructSummaryText(type, type.AtomCount());
        for (const AtomRec& atom : type.Atoms.Items())
            lines << AtomLine(false, type.Header.ThermalKind, atom, false);
    }
    SaveLines(path, lines);
}

QString StructureTypeItem(const Structure& type)
{
    const int entry = type.Cell.SpaceGroup;
    // An entry outside the table shows as group number 0.
    const int number = SpaceGroupTable.Has(entry) ? SpaceGroupTable[entry].GroupNumber : 0;
    return type.Formula + " <" + PearsonSymbol(entry, type.Header.CellAtoms) + AddParen(QString::number(number)) +
           ", Z=" + NumText(type.Header.FormulaUnits) + ">";
}

Structure StructureTypeOf(const Structure& structure, const QString& id)
{
    // Starting from an empty type and copying field by field leaves out whatever else the
    // structure holds, such as its name and notes.
    Structure type = EmptyType();
    type.Cell.SpaceGroup = structure.Cell.SpaceGroup;
    type.Cell.CrystalSystem = structure.Cell.CrystalSystem;
    type.Cell.Lengths = structure.Cell.Lengths;
    type.Cell.Angles = structure.Cell.Angles;
    type.Cell.Volume = structure.Cell.Volume;
    type.Header.ThermalKind = structure.Header.ThermalKind;
    type.Header.CellAtoms = structure.Header.CellAtoms;
    type.Header.FormulaUnits = structure.Header.FormulaUnits;
    type.Atoms = structure.Atoms;
    type.Formula = id;
    type.Reference = structure.Reference;
    return type;
}

void ApplyStructureType(Structure& structure, const Structure& type)
{
    if (structure.Formula.trimmed().isEmpty()) {
        QString text = type.Formula;
        // Only the first dash divides: "Rock salt - NaCl" gives the name "Rock salt" and the
        // formula "NaCl". Without a dash, or with one at the very start, the whole identifier
        // becomes the formula.
        const qsizetype dash = text.indexOf(u'-');
        if (dash > 0) {
            structure.Name = text.left(dash).trimmed();
            text = text.mid(dash + 1).trimmed();
        }
        structure.Formula = text;
    }
    structure.Atoms = type.Atoms;
    for (AtomRec& atom : structure.Atoms)
        AssignScatFactors(atom);
    structure.Cell.Lengths = type.Cell.Lengths;
    structure.Cell.Angles = type.Cell.Angles;
    // Must be set before ConvertAtomsAniso below, which reads the atoms' values in the kind that
    // the header names.
    structure.Header.ThermalKind = type.Header.ThermalKind;
    structure.Header.FormulaUnits = type.Header.FormulaUnits;
    ChooseSpaceGroup(structure, type.Cell.SpaceGroup);
    // The type's file holds the anisotropic values alone: their atoms take the isotropic B that the values give, as
    // after a read, which the calculation takes where the values are none that a crystal has.
    ConvertAtomsAniso(structure, false, 0, structure.Header.ThermalKind);
}

} // namespace kelo
