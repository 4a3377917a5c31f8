/*
 * Decodes one entry of a binary file whose entries start with a mark and continue as tagged items
 * until the next mark. ReadIcsdEntryFile cuts a block of bytes at the given offset and hands it to
 * an EntryReader, whose loop reads a tag and lets Item consume exactly the bytes of that item.
 * Items fill the caller's IcsdEntry directly, except the literature reference, which is gathered
 * piece by piece and stored once the loop ends. Since items follow each other without separators,
 * each branch must read or pad its full size or the next tag is misread.
 */
#include "engine/structures/icsd/icsdentryfile.h"

#include "engine/structures/anisotropic.h"
#include "engine/structures/atomlabels.h"
#include "engine/structures/icsd/icsdremarks.h"
#include "engine/structures/readstate.h"
#include "engine/structures/strings.h"
#include "platform/codec.h"
#include "platform/convert.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <QFile>

namespace kelo {

namespace {

// Opens an entry and, met again where a tag is due, ends it as the start of the next one.
constexpr int EntryMark = 50;
// Bytes of an atom item after its tag: 24 for coordinates and their deviations, 9 for element,
// number, charge and padding, 10 for occupancy, its deviation and padding, 9 for the displacement
// code, value and deviation.
constexpr int ItemBytes = 52;
// Bounds the memory taken for one entry, as the offset alone does not tell where it ends.
constexpr qint64 LargestEntry = 1024 * 1024;
constexpr int LastElementOfFile = 103;

// Tags as they stand in the file. A number without an enumerator, such as 2161, ends the entry,
// because nothing tells how many bytes to skip.
enum Tag {
    CollectionCode = 2149,
    ChemicalName = 2150,
    StructureFormula = 2151,
    Cell = 2152,
    SpaceGroup = 2153,
    AtomItem = 2154,
    MineralName = 2155,
    Title = 2156,
    Authors = 2157,
    Journal = 2158,
    TextRemark = 2159,
    RValue = 2160,
    CodedRemark = 2162,
    AnisoItem = 2163,
    CasNumber = 2171,
};

// A text led by one length byte, so it holds at most 255 bytes; a length of 0 gives an empty text.
QString Counted(Codec& in)
{
    return FromAnsi(in.ReadRaw(in.Read<quint8>()));
}

// Serves a single entry: the reference text grows over the items, and the results go into the
// caller's entry, which must outlive the reader.
class EntryReader {
public:
    EntryReader(const QString& icsdPath, int code, IcsdEntry& entry) : m_path(icsdPath), m_code(code), m_entry(entry) {}

    void Run(Codec& in)
    {
        // The offset comes from outside, so a wrong one is caught here before any item is
        // interpreted.
        if (in.Read<qint16>() != EntryMark)
            throw Error(ErrorNumber::BadFileFormat, Str::IcsdEntryMissing);
        in.Pad(6);
        // A tag takes two bytes; fewer left over end the entry without an error.
        while (in.Remaining() >= 2) {
            const int tag = in.Read<qint16>();
            if (tag == EntryMark || !Item(tag, in))
                break;
        }
        S().Reference = m_reference;
    }

private:
    Structure& S() { return m_entry.Read.Value; }

    /// False at a tag that ends the entry.
    bool Item(int tag, Codec& in)
    {
        Structure& s = S();
        switch (tag) {
        case CollectionCode: {
            const int code = in.Read<qint32>();
            in.Pad(9);
            // The mark shows only that some entry starts here; this item shows whether it is the
            // one asked for.
            if (code != m_code)
                throw Error(ErrorNumber::BadFileFormat, Str::IcsdEntryMissing);
            return true;
        }
        case ChemicalName:
            s.Name = Counted(in).trimmed();
            in.Pad(1);
            return true;
        case StructureFormula: {
            const QString formula = Counted(in);
            // The first formula that is not blank wins, and later ones are read only to pass over
            // their bytes. EntryFormula keeps the blanks that Formula loses.
            if (s.Formula.isEmpty()) {
                s.Formula = formula.trimmed();
                m_entry.EntryFormula = formula;
            }
            return true;
        }
        case Cell:
            ReadCell(in);
            return true;
        case SpaceGroup: {
            const QString symbol = Counted(in).trimmed();
            // The lattice letter stays as it is and the rest becomes lower case: "P 21/C" gives "P
            // 21/c".
            m_entry.Read.State.SGSymbolIn = symbol.left(1) + symbol.mid(1).toLower();
            return true;
        }
        case AtomItem:
            ReadAtom(in);
            return true;
        case MineralName: {
            const QString name = Counted(in).trimmed();
            // The first mineral name replaces the chemical name, and further ones are appended
            // after a comma. The flag tells the two cases apart, so it is set only after the name
            // is built.
            s.Name = s.Header.MineralEntry ? s.Name + QStringLiteral(", ") + name : name;
            s.Header.MineralEntry = true;
            return true;
        }
        case Title:
            // Assigns where the authors and journal append, so the title has to come before them
            // in the entry.
            m_reference = QuoteText(Counted(in).trimmed());
            return true;
        case Authors:
            m_reference += QStringLiteral(", ") + Counted(in).trimmed();
            return true;
        case Journal:
            ReadJournal(in);
            return true;
        case TextRemark:
            in.Pad(1);
            // The remark can also mark the header as not ambient, besides giving the note's text.
            AppendNote(s, RemarkByText(Counted(in).trimmed(), s.Header));
            return true;
        case RValue:
            AppendNote(s, QStringLiteral("R=") + FormatNum(in.Read<float>(), 4));
            return true;
        case CodedRemark:
            AppendNote(s, RemarkText(in.Read<qint16>()));
            return true;
        case AnisoItem:
            ReadAniso(in);
            return true;
        case CasNumber:
            in.Pad(1);
            AppendNote(s, QStringLiteral("CAS#=") + Counted(in).trimmed());
            return true;
        default:
            return false;
        }
    }

    // Takes 58 bytes: six constants, six deviations, the formula units, the density and four bytes
    // of padding.
    void ReadCell(Codec& in)
    {
        CellRec& cell = S().Cell;
        for (float& v : cell.Lengths)
            v = in.Read<float>();
        for (float& v : cell.Angles)
            v = in.Read<float>();
        for (int i = 0; i < 6; ++i)
            cell.Esd[i] = in.Read<float>();
        S().Header.FormulaUnits = in.Read<qint16>();
        // A count of 0 or less is treated as not given.
        m_entry.Read.State.FormulaUnitsGiven = S().Header.FormulaUnits > 0;
        const float density = in.Read<float>();
        in.Pad(4);
        if (density > 0)
            AppendNote(S(), QStringLiteral("Dx=") + FormatNum(density, 4));
    }

    // Reads one site of ItemBytes bytes. Each early return pads the 40 bytes that remain after the
    // 12 of the coordinates, which keeps the following tag in place.
    void ReadAtom(Codec& in)
    {
        std::array<float, 3> xyz{};
        for (float& v : xyz)
            v = in.Read<float>();
        // All three coordinates at -1 or below mean an item without a position; it adds no atom. A
        // single negative coordinate, as in (-0.25, 0.1, 0), is an ordinary site.
        if (xyz[0] <= -1 && xyz[1] <= -1 && xyz[2] <= -1) {
            in.Pad(ItemBytes - 12);
            return;
        }
        // A site beyond the most atoms that a structure holds is counted, so that the structure says how many it lacks,
        // and the items after it are read all the same.
        if (!AddReadAtom(S(), m_entry.Read.State)) {
            in.Pad(ItemBytes - 12);
            return;
        }
        AtomRec& atom = S().Atoms.Last();
        atom.Xyz = xyz;
        for (float& v : atom.XyzEsd)
            v = in.Read<float>();
        int element = in.Read<quint8>();
        // Numbers outside 1 to 103 become 1, so the label and atomic number are made from an
        // element in range.
        if (element < 1 || element > LastElementOfFile)
            element = 1;
        atom.AtomicNumber = element;
        atom.Label = AtomLabel(element, in.Read<qint16>()).trimmed();
        atom.Charge = ClampToInt(in.Read<float>(), -99, 99);
        in.Pad(2);
        atom.Occupancy = in.Read<float>();
        atom.OccEsd = in.Read<float>();
        in.Pad(2);
        const char code = char(in.Read<quint8>());
        const float value = in.Read<float>();
        const float esd = in.Read<float>();
        // Other codes leave the atom without an isotropic value, though the value's bytes have
        // been read by then.
        if (code == 'B' || code == 'U') {
            if (value > 0) {
                // Values are kept as B, so a U and its deviation are both scaled by the same
                // factor.
                const float factor = code == 'U' ? UToB : 1;
                atom.Biso = value * factor;
                atom.BisoEsd = esd * factor;
                atom.BisoGiven = true;
            } else {
                // A zero or negative value is not stored; the flag lets the caller report it for
                // the entry.
                m_entry.NonPositiveB = true;
            }
        }
    }

    // Attaches six values and their deviations to an atom already read, found by the label built
    // from element and number as in ReadAtom. Without a match the values are dropped, but their
    // bytes are consumed.
    void ReadAniso(Codec& in)
    {
        const int kind = in.Read<quint8>();
        const int element = in.Read<quint8>();
        const int number = in.Read<qint16>();
        std::array<float, 6> values{};
        std::array<float, 6> esds{};
        for (int j = 0; j < 6; ++j) {
            values[j] = in.Read<float>();
            esds[j] = in.Read<float>();
        }
        // The file's kind is one lower than the enumeration's and is capped at 3: 0 gives 1, 2
        // gives 3, and so does 7. The last such item decides for the whole structure.
        S().Header.ThermalKind = ThermalKind(std::clamp(kind + 1, 0, 3));
        const int atom = FindAtomByLabel(S(), AtomLabel(element, number).trimmed(), LabelSearch::WithoutBiso);
        if (atom >= 1) {
            S().Atoms[atom].Aniso = values;
            S().Atoms[atom].AnisoEsd = esds;
        }
    }

    // Appends the journal title, if the CODEN is found, and then volume, year and pages. An
    // unknown CODEN leaves out the title alone.
    void ReadJournal(Codec& in)
    {
        const int yearOffset = in.Read<qint16>();
        const QString coden = Counted(in);
        const int volume = in.Read<qint32>();
        const int first = in.Read<qint32>();
        const int last = in.Read<qint32>();
        in.Pad(3);
        if (const std::optional<QString> title = LookupCodenFile(m_path, coden))
            m_reference += QStringLiteral(", ") + *title;
        m_reference += QStringLiteral(", ") + ReferenceNumbers(yearOffset, volume, first, last, m_entry.EntryYear);
    }

    QString m_path;
    int m_code;
    IcsdEntry& m_entry;
    QString m_reference;
};

} // namespace

void ReadIcsdEntryFile(const QString& icsdPath, int code, qint64 offset, IcsdEntry& entry)
{
    const qint64 length = SafeFileLen(icsdPath);
    // At least the two bytes of the mark must lie within the file.
    if (offset < 0 || offset + 2 > length)
        throw Error(ErrorNumber::BadFileFormat, Str::IcsdEntryMissing);
    // Near the end of the file the block is shorter than LargestEntry, so that no bytes beyond the
    // file are requested.
    Codec in(ReadBytesAt(icsdPath, offset, std::min(LargestEntry, length - offset)));
    try {
        EntryReader(icsdPath, code, entry).Run(in);
    } catch (const Error& error) {
        // An entry that runs into the end of the file ends there, as if a mark followed.
        if (error.Number() != ErrorNumber::PastEndOfFile || entry.Read.Value.AtomCount() == 0)
            throw;
    }
}

} // namespace kelo
