/*
 * Turns a text of fixed columns into a StructureRead. ReadPwd fetches the file's text, ReadPwdText
 * splits it into lines, and a PwdParser made for that one text walks them with a single cursor
 * that moves forward only. Run takes the header lines in their order, since the thermal code and
 * the list of atom types must be known before the atom lines are read. The space group is
 * interpreted once the atoms are in, and the finished result is moved out of the parser.
 */
#include "engine/structures/files/pwdreader.h"

#include "engine/structures/coordtext.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/files/filevalues.h"
#include "engine/structures/interpretation.h"
#include "engine/structures/scattering.h"
#include "engine/structures/strings.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/textfile.h"

namespace kelo {

namespace {

constexpr qint64 LargestFile = 16 * 1024 * 1024;
constexpr int AtomTypes = 20;

/// Columns `first` to `last`, counted from 1.
QString Columns(const QString& line, int first, int last = 10000)
{
    // Columns 31 to 33 become mid(30, 3). QString::mid gives an empty string when the line ends
    // before `first`, so short lines need no check of their own.
    return line.mid(first - 1, last - first + 1);
}

double Number(const QString& line, int first, int last = 10000)
{
    return Val(Columns(line, first, last).trimmed());
}

int Rounded(const QString& line, int first, int last)
{
    // The bounds keep a wild number in the file from overflowing the int.
    return ClampToInt(Number(line, first, last), -32768, 32767);
}

// Holds the lines by reference, so the list must outlive the parser. Run moves the result out,
// which makes a parser good for one run.
class PwdParser {
public:
    PwdParser(const QStringList& lines, const StructRec& options) : m_lines(lines), m_read(StartStructureRead(options))
    {
    }

    StructureRead Run()
    {
        Structure& s = m_read.Value;
        StructureReadState& state = m_read.State;
        // The first line is passed over unread, but it must be there.
        Next();
        const QString line2 = Next();
        s.Formula = Columns(line2, 1, 40).trimmed();
        QString name = Columns(line2, 41, 79).trimmed();
        const QString line3 = Next();
        const double r = Number(line3, 76);
        if (name.size() < 2)
            name = Columns(line3, 1, 75).trimmed();
        if (r != 0)
            AppendNote(s, QStringLiteral("R=") + FormatNum(r, 4));
        const QString line4 = Next();
        s.Header.FormulaUnits = float(Number(line4, 26, 30));
        state.FormulaUnitsGiven = s.Header.FormulaUnits > 0;
        if (const QString mineral = Columns(line4, 31).trimmed(); !mineral.isEmpty())
            name += QStringLiteral(" (") + mineral + u')';
        s.Name = name;
        state.SGSymbolIn = Columns(line4, 13, 25).trimmed();
        const QString line5 = Next();
        // The year decides whether volume, page and year join the reference; without a positive
        // one, columns 1 to 66 stand alone.
        const int year = Rounded(line5, 76, 79);
        s.Reference = Columns(line5, 1, 66).trimmed();
        if (year > 0)
            s.Reference += QStringLiteral(", Vol ") + Columns(line5, 67, 70).trimmed() + QStringLiteral(", p") +
                           Columns(line5, 71, 75).trimmed() + QStringLiteral(" (") + QString::number(year) + u')';
        const QString line6 = Next();
        const int count = Rounded(line6, 7, 9);
        const int code = Rounded(line6, 31, 33);
        const int group = Rounded(line6, 3, 6);
        // The sign of the group number carries a choice: in these two ranges a minus adds a z to
        // the symbol. So -142 gives the number 142 and a symbol ending in z, while -143 gives only
        // the number 143.
        if ((group >= -142 && group <= -48) || (group >= -230 && group <= -200))
            state.SGSymbolIn += u'z';
        state.SGNumberIn = std::abs(group);
        SetThermalCode(code);
        const QString line7 = Next();
        std::array<int, AtomTypes> types{};
        // Three columns for each entry: the first stands in columns 1 to 3, the last in 58 to 60.
        for (int i = 0; i < AtomTypes; ++i)
            types[i] = Rounded(line7, 3 * i + 1, 3 * i + 3);
        const QString line8 = Next();
        // The lengths take columns 1 to 30 in tens. The angles begin at 31, 41 and 51 and are
        // seven columns wide.
        for (int i = 0; i < 3; ++i) {
            s.Cell.Lengths[i] = float(Number(line8, 10 * i + 1, 10 * i + 10));
            s.Cell.Angles[i] = float(Number(line8, 31 + 10 * i, 37 + 10 * i));
        }
        // An E in column 80 announces one more line before the atoms. It has to be consumed here,
        // or each line after it would be read one place off.
        if (Columns(line8, 80, 80) == u"E")
            Next();
        Next();

        bool anisotropic = false;
        int read = 0;
        // The loop also ends with the file, so a list that is too short is reported through
        // NoteMissingAtoms instead of ending in Next's error.
        for (; read < count && m_next < m_lines.size(); ++read) {
            const QString line = Next();
            if (AddReadAtom(s, state))
                anisotropic |= Atom(line, types, s.Atoms.Last());
        }
        NoteMissingAtoms(s, state, read, count);
        // Overrides what SetThermalCode chose from the header when no atom brought a line of
        // anisotropic values.
        if (!anisotropic)
            s.Header.ThermalKind = ThermalKind::Biso;
        NoteDefaultB(s, state);
        CheckStructureValues(s);
        InterpretSpaceGroup(s, state, true, false);
        // Set after InterpretSpaceGroup and before the two checks that follow, which are thus the
        // first here to receive the state with this flag.
        state.OccupanciesTimesMultiplicity = true;
        NoteOccupanciesNoSiteHolds(s, state);
        NoteUnitsOfOtherCell(s, state);
        return std::move(m_read);
    }

private:
    QString Next()
    {
        if (m_next >= m_lines.size())
            throw Error(ErrorNumber::PastEndOfFile, Str::PwdTooShort);
        return m_lines[m_next++];
    }

    // Codes 0 and 1 select Beta, 2 to 5 BAniso and 6 to 9 UAniso. Any other code falls back to
    // Biso before the table is indexed.
    void SetThermalCode(int code)
    {
        StructRec& h = m_read.Value.Header;
        static const std::array<ThermalKind, 10> kinds{
            ThermalKind::Beta,   ThermalKind::Beta,   ThermalKind::BAniso, ThermalKind::BAniso, ThermalKind::BAniso,
            ThermalKind::BAniso, ThermalKind::UAniso, ThermalKind::UAniso, ThermalKind::UAniso, ThermalKind::UAniso};
        h.ThermalKind = code >= 0 && code <= 9 ? kinds[code] : ThermalKind::Biso;
        if (code == 1 || code == 3 || code == 7)
            h.BetaFactor2 = true;
    }

    /// Returns whether an anisotropic line followed.
    bool Atom(const QString& line, const std::array<int, AtomTypes>& types, AtomRec& atom)
    {
        QString symbol = Columns(line, 1, 2);
        // The second column may hold a digit of the label instead of a letter: "O1" becomes "O "
        // before the element is looked up.
        if (symbol.size() == 2 && symbol[1] != u' ' && (symbol[1] < u'A' || symbol[1] > u'z'))
            symbol = symbol.left(1) + u' ';
        atom.AtomicNumber = ElementFromLabel(symbol);
        atom.Label = Columns(line, 1, 4).trimmed();
        const int type = Rounded(line, 9, 14);
        // Types count from 1, so this test must come before the list is indexed.
        if (type < 1 || type > AtomTypes)
            throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::PwdBadAtomType, atom.Label));
        // The file's list counts from 1 and the table from 0. An entry of 0 becomes -1, which Has
        // is asked about before the table is indexed.
        const int entry = types[type - 1] - 1;
        ReadSFTable();
        const QString species = ScatFactorTable.Has(entry) ? ScatFactorTable[entry].Species : QString();
        // The table's charge counts only when its species is the same element as the atom: "Fe+3"
        // for the symbol Fe gives 3 from its third and fourth characters. Otherwise the charge
        // comes from the atom's own first eight columns.
        if (!species.isEmpty() && species.left(2).trimmed().compare(symbol.trimmed(), Qt::CaseInsensitive) == 0)
            atom.Charge = ClampToInt(Val(species.mid(2, 2).remove(u' ')), -9, 9);
        else
            atom.Charge = ChargeFromSymbol(Columns(line, 1, 8).trimmed());
        // A value that is no number is no 0: the atom would stand at the origin, or keep a full site, without a word.
        for (const QString& column :
             {Columns(line, 15, 20), Columns(line, 21, 30), Columns(line, 31, 40), Columns(line, 41, 50)})
            if (HoldsNoNumber(column))
                throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::InvalidStructureValue, atom.Label));
        // A zero leaves the occupancy that the new atom already has.
        if (const float occupancy = ParseFraction(Columns(line, 15, 20)); occupancy != 0)
            atom.Occupancy = occupancy;
        for (int i = 0; i < 3; ++i)
            atom.Xyz[i] = ParseFraction(Columns(line, 21 + 10 * i, 30 + 10 * i));
        // Three cases: a positive value is the isotropic B, zero means that the next line holds
        // six anisotropic values, and a negative value sets neither and consumes no line.
        const double b = Number(line, 51, 60);
        if (b > 0) {
            atom.Biso = float(b);
            atom.BisoGiven = true;
        } else if (b == 0) {
            const QString values = Next();
            // Ten columns for each value, from 1 to 10 up to 51 to 60.
            for (int j = 0; j < 6; ++j)
                atom.Aniso[j] = float(Number(values, 10 * j + 1, 10 * j + 10));
            return true;
        }
        return false;
    }

    const QStringList& m_lines;
    qsizetype m_next = 0;
    StructureRead m_read;
};

} // namespace

StructureRead ReadPwdText(const QString& text, const StructRec& options)
{
    const QStringList lines = SplitLines(text);
    return PwdParser(lines, options).Run();
}

StructureRead ReadPwd(const QString& path, const StructRec& options)
{
    return ReadPwdText(StructureFileText(path, LargestFile), options);
}

} // namespace kelo
