#include "engine/structures/files/csfreader.h"

#include "engine/structures/atomlabels.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/coordtext.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/files/filevalues.h"
#include "engine/structures/interpretation.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "platform/convert.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/textfile.h"

#include <algorithm>
#include <vector>

namespace kelo {

namespace {

constexpr int FieldWidth = 8;
constexpr int TypeColumn = 5; // from 0, after the label
constexpr int TypeWidth = 4;
constexpr int MultiplicityColumn = 10; // from 0, after the label and the type
constexpr int MultiplicityWidth = 3;
constexpr int OccupancyColumn = 14; // from 0, after the multiplicity
constexpr int OccupancyWidth = 5;

[[noreturn]] void ThrowBadLine(const QString& line)
{
    throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::CsfBadLine, line.left(80)));
}

/// The tag of a line: up to and including its first blank, in upper case; empty without a blank or for a
/// continuation line.
QString TagOf(const QString& line)
{
    const qsizetype blank = line.indexOf(u' ');
    return blank <= 0 ? QString() : line.left(blank + 1).toUpper();
}

bool IsContinuation(const QString& line)
{
    return line.startsWith(u' ');
}

/// The number right after the first `item` of the text, if it is there.
std::optional<double> ItemNumber(const QString& text, const QString& item)
{
    const qsizetype at = text.indexOf(item);
    if (at < 0)
        return std::nullopt;
    return Val(QStringView(text).mid(at + item.size()));
}

class CsfParser {
public:
    CsfParser(const QStringList& lines, const StructRec& options, const QString& source)
        : m_lines(lines), m_source(source.isEmpty() ? QString(Str::Clipboard) : source),
          m_read(StartStructureRead(options))
    {
    }

    StructureRead Run()
    {
        FindTagLine();
        while (m_next < m_lines.size())
            Line(m_lines[m_next++]);
        FlushText();
        NoteMissingAtoms(S(), m_read.State, S().AtomCount() + m_read.State.AtomsBeyondLimit, m_statedAtoms);
        NoteDefaultB(S(), m_read.State);
        if (!m_occupancyNotGiven.isEmpty())
            NoteOnce(S(), m_read.State,
                     ResTextSub(Str::OccupancyNotGiven, m_occupancyNotGiven.join(QStringLiteral(", "))));
        CheckStructureValues(S());
        InterpretSpaceGroup(S(), m_read.State, true, false);
        CountsToOccupancies();
        NoteOccupanciesNoSiteHolds(S(), m_read.State);
        NoteUnitsOfOtherCell(S(), m_read.State);
        if (S().Name.startsWith(u"<A"))
            StripNameAnchor();
        return std::move(m_read);
    }

private:
    Structure& S() { return m_read.Value; }
    const Structure& S() const { return m_read.Value; }

    void FindTagLine()
    {
        int others = 0;
        while (m_next < m_lines.size()) {
            const QString line = m_lines[m_next++].trimmed();
            if (line.isEmpty())
                continue;
            if (line.startsWith(QString(Str::KeloPrefix)))
                return;
            if (++others == 2)
                break;
        }
        throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::CsfNotTagged, m_source));
    }

    /// A text value ends at the next line that does not continue it.
    void FlushText()
    {
        if (m_textTag.isEmpty())
            return;
        const QString text = m_text.trimmed();
        if (m_textTag == u"FORM: ")
            S().Formula = text;
        else if (m_textTag == u"NAME: ")
            S().Name = text;
        else if (m_textTag == u"FILE: ")
            S().Reference = text;
        else if (m_textTag == u"NOTE: ")
            AppendNote(S(), text);
        else if (m_textTag == u"EDIT: ")
            S().Editorial = text;
        m_textTag.clear();
        m_text.clear();
    }

    void Line(QString line)
    {
        while (line.endsWith(u' '))
            line.chop(1);
        if (IsContinuation(line)) {
            if (!m_textTag.isEmpty() && !line.trimmed().isEmpty())
                m_text += u' ' + line.trimmed();
            return;
        }
        FlushText();
        const QString tag = TagOf(line);
        const QString value = tag.isEmpty() ? QString() : line.mid(tag.size());
        static const QStringList textTags{"FORM: ", "NAME: ", "FILE: ", "NOTE: ", "EDIT: "};
        if (textTags.contains(tag)) {
            m_textTag = tag;
            m_text = value.trimmed();
        } else if (tag == u"SGRP: ") {
            SpaceGroupValue(value);
        } else if (tag == u"CELL: ") {
            if (!CsfCellValue(value, S().Cell.Lengths.data(), S().Cell.Angles.data()))
                ThrowBadLine(line);
            m_statedAtoms = ClampToInt(ItemNumber(value, QStringLiteral("NA=")).value_or(0), 0);
        } else if (tag == u"C_SD: ") {
            if (!CsfCellValue(value, S().Cell.Esd.data(), S().Cell.Esd.data() + 3))
                ThrowBadLine(line);
        } else if (tag == u"ATOM: ") {
            if (!AddReadAtom(S(), m_read.State))
                return;
            AtomRec& atom = S().Atoms.Last();
            if (!CsfAtomValue(false, value, atom, S().Header.ThermalKind))
                ThrowBadLine(line);
            // A blank occupancy is one not given, as in a file written by hand: 0 would take the atom out.
            if (value.mid(OccupancyColumn, OccupancyWidth).trimmed().isEmpty()) {
                atom.Occupancy = 1;
                m_occupancyNotGiven << atom.Label.trimmed();
            }
            if (value.mid(MultiplicityColumn, MultiplicityWidth).trimmed() == u"0")
                m_read.State.CountedAtoms.push_back(S().AtomCount());
            if (IsVacancySymbol(value.mid(TypeColumn, TypeWidth)))
                m_read.State.VacantAtoms.push_back(S().AtomCount());
        } else if (tag == u"A_SD: ") {
            const int atom = EsdLineAtom(value.left(4));
            if (atom < 1 || !CsfAtomValue(true, value, S().Atoms[atom], S().Header.ThermalKind))
                ThrowBadLine(line);
            m_withEsd.push_back(atom);
        }
    }

    /// An atom of multiplicity 0 gives the number of its atoms in the cell in place of its occupancy: once its
    /// multiplicity is known from the group, the number becomes the share of its positions taken.
    void CountsToOccupancies()
    {
        if (m_read.State.CountedAtoms.empty() || m_read.State.CentringAdded)
            return;
        bool changed = false;
        for (const int i : m_read.State.CountedAtoms) {
            AtomRec& atom = S().Atoms[i];
            if (atom.Multiplicity <= 0)
                continue;
            SiteCountToOccupancy(atom);
            changed = true;
        }
        if (changed)
            CompleteCellContents(S(), m_read.State.FormulaUnitsGiven, {});
    }

    void SpaceGroupValue(const QString& value)
    {
        const qsizetype open = value.indexOf(u'(');
        if (open < 0)
            ThrowBadLine(value);
        StructureReadState& state = m_read.State;
        state.SGSymbolIn = value.left(open).trimmed();
        state.SGNumberIn = ClampToInt(Val(QStringView(value).mid(open + 1)), 0, 230);
        // A table entry, when it is still the group of that symbol and number: user groups renumber on a deletion.
        if (const std::optional<double> entry = ItemNumber(value, QStringLiteral("J="))) {
            const int index = ClampToInt(*entry, 0, SpaceGroupCount() + 1);
            ReadSGTable();
            if (SpaceGroupTable.Has(index) && SpaceGroupTable[index].GroupNumber == state.SGNumberIn &&
                state.SGSymbolIn.startsWith(SpaceGroupTable[index].Symbol.trimmed()))
                state.SGNumberIn = -index;
        }
        if (const auto b = ItemNumber(value, QStringLiteral("B=")))
            S().Header.OverallB = float(*b);
        if (const auto z = ItemNumber(value, QStringLiteral("Z="))) {
            S().Header.FormulaUnits = float(*z);
            state.FormulaUnitsGiven = *z > 0;
        }
        if (const auto dx = ItemNumber(value, QStringLiteral("Dx=")))
            S().Header.Density = float(*dx);
        for (const char* item : {"I/Ic=", "I/Io=", "RIR=", "rir="})
            if (const auto rir = ItemNumber(value, QLatin1StringView(item)))
                S().Header.RIR = float(*rir);
    }

    /// The atom of an uncertainty line: the first of its label. Labels cut to the file's four characters may repeat,
    /// and the lines come in the order of the atoms: a repeated label's next line is that of its next atom, where the
    /// first atom took the uncertainties of every atom of its label and the others lost theirs.
    int EsdLineAtom(const QString& label) const
    {
        const int first = FindAtomByLabel(S(), label);
        if (first < 1 || std::ranges::find(m_withEsd, first) == m_withEsd.end())
            return first;
        for (int i = first + 1; i <= S().AtomCount(); ++i)
            if (S().Atoms[i].Label.trimmed() == S().Atoms[first].Label.trimmed() &&
                std::ranges::find(m_withEsd, i) == m_withEsd.end())
                return i;
        return first;
    }

    /// A name that is an anchor, "<A attributes>text": the attributes go to the notes.
    void StripNameAnchor()
    {
        QString& name = S().Name;
        const qsizetype close = name.indexOf(u'>');
        if (close < 0)
            return;
        AppendNote(S(), name.mid(3, close - 3));
        name = name.mid(close + 1);
        if (S().Reference.startsWith(u"</A>"))
            S().Reference = S().Reference.mid(4);
    }

    const QStringList& m_lines;
    const QString m_source; // the file, or the clipboard, that the messages name
    qsizetype m_next = 0;
    StructureRead m_read;
    QString m_textTag;
    int m_statedAtoms = 0; // as the cell line gives their number
    QString m_text;
    std::vector<int> m_withEsd;      // the atoms that an uncertainty line gave values
    QStringList m_occupancyNotGiven; // the labels of the atoms whose occupancy column is blank
};

} // namespace

bool CsfCellValue(const QString& value, float* lengths, float* angles)
{
    const QString text = value.toLower();
    qsizetype at = 0;
    const std::array<QChar, 6> separators{u'x', u'x', u'<', u'x', u'x', u'>'};
    for (int i = 0; i < 6; ++i) {
        const qsizetype end = text.indexOf(separators[i], at);
        if (end < 0)
            return false;
        const float number = float(Val(QStringView(text).mid(at, end - at)));
        (i < 3 ? lengths[i] : angles[i - 3]) = number;
        at = end + 1;
    }
    return true;
}

bool CsfAtomValue(bool esd, const QString& value, AtomRec& atom, ThermalKind& kind)
{
    const auto columns = [&](int first, int count) { return value.mid(first - 1, count); };
    if (!esd) {
        const QString type = columns(6, 4).trimmed();
        atom.Charge = ChargeFromSymbol(type);
        atom.Label = columns(1, 4).trimmed();
        atom.AtomicNumber = ElementFromLabel(columns(6, 2));
    }
    if (HoldsNoNumber(value.mid(OccupancyColumn, OccupancyWidth)))
        return false;
    (esd ? atom.OccEsd : atom.Occupancy) = ParseFraction(value.mid(OccupancyColumn, OccupancyWidth));
    const qsizetype x = value.toUpper().indexOf(QStringLiteral("X="));
    const qsizetype p = x + 2;
    if (x < 0 || p < 19)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (HoldsNoNumber(value.mid(p + FieldWidth * i, FieldWidth)))
            return false;
        (esd ? atom.XyzEsd : atom.Xyz)[i] = ParseFraction(value.mid(p + FieldWidth * i, FieldWidth));
    }
    qsizetype tag = value.indexOf(QStringLiteral("B="));
    for (const auto& [key, other] :
         {std::pair{QStringLiteral("b="), ThermalKind::Beta}, {QStringLiteral("U="), ThermalKind::UAniso}}) {
        if (tag >= 0)
            break;
        tag = value.indexOf(key);
        if (tag >= 0)
            kind = other;
    }
    if (tag < 0)
        return false;
    const qsizetype first = tag + 2;
    const float v = float(Val(value.mid(first, FieldWidth)));
    // The uncertainties of an anisotropic atom are six, as its values are, also where those after the first are 0,
    // written as blanks that end the line: the first was taken for the uncertainty of its B.
    if (value.size() >= first + FieldWidth + 2 || (esd && !atom.IsIsotropic())) {
        std::array<float, 6>& target = esd ? atom.AnisoEsd : atom.Aniso;
        for (int j = 0; j < 6; ++j)
            target[j] = float(Val(value.mid(first + FieldWidth * j, FieldWidth)));
        if (kind == ThermalKind::Biso)
            kind = ThermalKind::BAniso;
    } else if (v > 0) {
        if (esd) {
            atom.BisoEsd = v;
        } else {
            atom.Biso = v;
            atom.BisoGiven = true;
        }
    }
    return true;
}

StructureRead ReadCsfText(const QString& text, const StructRec& options, const QString& source)
{
    const QStringList lines = SplitLines(text);
    return CsfParser(lines, options, source).Run();
}

StructureRead ReadCsf(const QString& path, const StructRec& options)
{
    return ReadCsfText(StructureFileText(path, LargestCsfFile), options, path);
}

} // namespace kelo
