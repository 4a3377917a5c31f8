/*
 * Turns one ICSD entry into a structure. ReadIcsdEntry has the entry located first, then fills an
 * IcsdEntry from SQL rows through DatabaseEntry or from the binary entry file, and hands it to
 * Complete, which interprets the space group, checks the values and reports the findings. The
 * database tables are joined here by hand, through the IDNUM and code columns. An entry that
 * proves incomplete is still returned with its flag unset, whereas a read error closes the
 * database and is thrown on with the path added.
 */
#include "engine/structures/icsd/icsdentry.h"

#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/structures/anisotropic.h"
#include "engine/structures/atomlabels.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/files/filevalues.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/icsd/icsdentryfile.h"
#include "engine/structures/icsd/icsdlog.h"
#include "engine/structures/icsd/icsdremarks.h"
#include "engine/structures/interpretation.h"
#include "engine/structures/strings.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "platform/text.h"

namespace kelo {

namespace {

QString Text(const QSqlRecord& row, int column)
{
    return row.value(column).toString();
}

// Names are put in capitals because drivers and copies of the database may differ in case, while
// the comparisons below are case-sensitive.
struct Field {
    QString Name; // in capitals
    QString Value;
};

/// The columns of a row that hold a value, in the row's order.
std::vector<Field> Fields(const QSqlRecord& row)
{
    std::vector<Field> fields;
    // Null columns are left out, so a missing value never reaches the callers' branches and the
    // default of its target stays in force.
    for (int c = 0; c < row.count(); ++c)
        if (!row.isNull(c))
            fields.push_back({row.fieldName(c).toUpper(), Text(row, c)});
    return fields;
}

/// A value of the first row with the key: of the named column, else of the second; empty without one.
QString Lookup(const QString& table, const QString& keyColumn, const QVariant& key, const QString& columnName = {})
{
    const std::vector<QSqlRecord> rows = IcsdRows(table, keyColumn, key);
    if (rows.empty())
        return {};
    // Columns count from 0, so 1 is the second: in a table of codes, the text beside the code. A
    // named column that does not exist gives -1 and ends as an empty string.
    const int column = columnName.isEmpty() ? 1 : rows.front().indexOf(columnName);
    return column < 0 || rows.front().count() <= column || rows.front().isNull(column) ? QString()
                                                                                       : Text(rows.front(), column);
}

// Reads one database entry into the IcsdEntry it refers to, which must outlive it. Run is meant to
// be called once, with the connection already open, since m_reference keeps growing from step to
// step.
class DatabaseEntry {
public:
    DatabaseEntry(int code, qint64 idnum, IcsdEntry& entry) : m_code(code), m_idnum(idnum), m_entry(entry) {}

    void Run()
    {
        const std::vector<QSqlRecord> rows = IcsdRows(QStringLiteral("ICSD"), QStringLiteral("IDNUM"), m_idnum);
        if (rows.empty())
            throw Error(ErrorNumber::BadFileFormat, Str::IcsdEntryMissing);
        Structure& s = S();
        const QSqlRecord& row = rows.front();
        // The branches run in the column order of the table, not in the order written here, so
        // those that build on each other, such as the name and the reference, depend on that
        // order.
        for (const auto& [name, value] : Fields(row)) {
            // Guards against an IDNUM that belongs to another collection code. With a code of 0 or
            // less, as when only an entry number is known, the test is skipped.
            if (name == u"COLL_CODE" && value.toInt() != m_code && m_code > 0)
                throw Error(ErrorNumber::BadFileFormat, Str::IcsdEntryMissing);
            // A mineral name takes precedence: it replaces a chemical name read before it, and
            // through MineralEntry it keeps out one that comes later.
            if (name == u"CHEM_NAME" && !s.Header.MineralEntry)
                s.Name = value;
            else if (name == u"MIN_NAME") {
                s.Header.MineralEntry = true;
                s.Name = value;
            } else if (name == u"MIN_ORIGIN") {
                // Appended to the mineral name, as the entry file has it.
                s.Name = s.Header.MineralEntry && !s.Name.isEmpty() ? s.Name + QStringLiteral(", ") + value : value;
                s.Header.MineralEntry = true;
            } else if (name == u"STRUCT_FORM") {
                s.Formula = value;
                m_entry.EntryFormula = value;
            } else if (name == u"SGR") {
                SpaceGroup(value);
            } else if (name.endsWith(u"_TEXT") && CellColumn(name) >= 0) {
                // Indices 0 to 2 are lengths and 3 to 5 angles: BETA_TEXT gives 4 and so goes to
                // Angles[1], while its esd goes to Esd[4]. Other _TEXT columns, such as
                // AUTHORS_TEXT, give -1 and fall through to their own branch.
                const int i = CellColumn(name);
                const EsdValue v = EsdValueOf(value);
                (i < 3 ? s.Cell.Lengths[i] : s.Cell.Angles[i - 3]) = v.Value;
                s.Cell.Esd[i] = v.Esd;
            } else if (name == u"PDF_NUM") {
                AppendNote(s, QStringLiteral("PDF#") + value);
            } else if (name == u"R_VAL") {
                AppendNote(s, QStringLiteral("R=") + value);
            } else if (name == u"YEAR") {
                // Kept as years since 1900: "1987" gives 87 and "2005" gives 105.
                m_entry.EntryYear = ClampToInt(value.toDouble() - 1900, -32768, 32767);
            } else if (name == u"Z") {
                s.Header.FormulaUnits = value.toFloat();
                // A Z of 0 does not count as given.
                m_entry.Read.State.FormulaUnitsGiven = s.Header.FormulaUnits > 0;
            } else if (name == u"AU_TITLE") {
                // This assigns where the later parts append, so the title has to come ahead of the
                // authors in the column order.
                m_reference = QuoteText(value);
            } else if (name == u"AUTHORS_TEXT") {
                m_reference += QStringLiteral(", ") + value;
            }
        }
        // References continues the text begun by the title and authors, so it must run after the
        // loop and before m_reference is stored.
        References();
        Remarks();
        Atoms();
        s.Reference = m_reference;
    }

private:
    Structure& S() { return m_entry.Read.Value; }

    static int CellColumn(const QString& name)
    {
        static const QStringList names{"A_TEXT", "B_TEXT", "C_TEXT", "ALPHA_TEXT", "BETA_TEXT", "GAMMA_TEXT"};
        return int(names.indexOf(name));
    }

    void SpaceGroup(const QString& symbol)
    {
        // The SGR value of the entry is only a key; the symbol and number proper stand in
        // SPACE_GROUP. They are left in the read state, from which Complete has the group
        // interpreted. Without a matching row the state stays as it was.
        const std::vector<QSqlRecord> rows = IcsdRows(QStringLiteral("SPACE_GROUP"), QStringLiteral("SGR"), symbol);
        if (rows.empty())
            return;
        const QSqlRecord& row = rows.front();
        if (!row.isNull(QStringLiteral("SGR_DISP")))
            m_entry.Read.State.SGSymbolIn = row.value(QStringLiteral("SGR_DISP")).toString();
        if (!row.isNull(QStringLiteral("SGR_NUM")))
            m_entry.Read.State.SGNumberIn = ClampToInt(row.value(QStringLiteral("SGR_NUM")).toDouble(), 0, 230);
    }

    void References()
    {
        // An entry may have several references, and all are strung together in one text. With the
        // columns in the order tested here, one reads like ", Title, v12 (1987) 100-105".
        for (const QSqlRecord& row : IcsdRows(QStringLiteral("REFERENCES"), QStringLiteral("IDNUM"), m_idnum)) {
            for (const auto& [name, value] : Fields(row)) {
                if (name == u"CODEN")
                    m_reference += QStringLiteral(", ") + Lookup(QStringLiteral("CODEN"), QStringLiteral("CODEN"),
                                                                 value, QStringLiteral("J_TITLE"));
                else if (name == u"VOLUME")
                    m_reference += QStringLiteral(", v") + value;
                else if (name == u"YEAR")
                    m_reference += QStringLiteral(" (") + value + u')';
                else if (name == u"PAGE_FIRST")
                    m_reference += u' ' + value;
                else if (name == u"PAGE_LAST")
                    m_reference += u'-' + value;
            }
        }
    }

    void Remarks()
    {
        for (const QSqlRecord& row : IcsdRows(QStringLiteral("ICSD_REMARKS"), QStringLiteral("IDNUM"), m_idnum)) {
            QString line;
            for (const auto& [name, value] : Fields(row)) {
                // The standard text replaces the line and the added comment extends it, so a code
                // column that came after ADD_COM would drop the comment.
                if (name == u"STD_REM_CODE")
                    line = Lookup(QStringLiteral("STANDARD_REMARKS"), QStringLiteral("STD_REM_CODE"), value);
                else if (name == u"ADD_COM")
                    line += u' ' + value;
            }
            AppendNote(S(), line);
        }
        for (const QSqlRecord& row : IcsdRows(QStringLiteral("ICSD_TESTS"), QStringLiteral("IDNUM"), m_idnum)) {
            const int c = row.indexOf(QStringLiteral("TEST_CODE"));
            // The column is looked up by its index, as a table without it gives -1 and the row is
            // then passed over.
            if (c >= 0 && !row.isNull(c))
                AppendNote(S(), Lookup(QStringLiteral("TEST_FLAGS"), QStringLiteral("TEST_FLAG_CODE"),
                                       ClampToInt(row.value(c).toDouble(), -32768, 32767)));
        }
    }

    void Atoms()
    {
        // Declared outside the loop on purpose of effect: a row whose ATOM_SYMBOL is null takes
        // the symbol of the row before. The other values start afresh with each row.
        QString symbol;
        for (const QSqlRecord& row : IcsdRows(QStringLiteral("P_RECORD"), QStringLiteral("IDNUM"), m_idnum)) {
            QString thermal, occupancy, isoCode, isoText;
            std::array<QString, 3> xyz;
            std::array<QString, 6> aniso;
            int number = 0;
            int charge = 0;
            // The order is that of Aniso: 11, 22, 33, 12, 13, 23. The position of a name in this
            // list is the index of its value.
            static const QStringList anisoNames{"TF11_TEXT", "TF22_TEXT", "TF33_TEXT",
                                                "TF12_TEXT", "TF13_TEXT", "TF23_TEXT"};
            for (const auto& [name, text] : Fields(row)) {
                const QString value = text.trimmed();
                if (name == u"ATOM_SYMBOL")
                    symbol = value;
                else if (name == u"ATOM_NUM")
                    number = ClampToInt(value.toDouble(), -32768, 32767);
                else if (name == u"OX_STATE")
                    charge = ClampToInt(value.toDouble(), -99, 99);
                else if (name == u"X_TEXT" || name == u"Y_TEXT" || name == u"Z_TEXT")
                    xyz[name[0].unicode() - u'X'] = value;
                else if (name == u"ATF_CODE")
                    thermal = value;
                else if (name == u"SOF_TEXT")
                    occupancy = value;
                else if (name == u"ITF_CODE")
                    isoCode = value;
                else if (name == u"ITF_TEXT")
                    isoText = value;
                else if (const qsizetype j = anisoNames.indexOf(name); j >= 0)
                    aniso[j] = value;
            }
            // An atom needs all three coordinates, and a row without one of them adds nothing. Its
            // symbol has been taken over by then and still serves the rows after it.
            if (std::ranges::any_of(xyz, [](const QString& t) { return t.isEmpty(); }))
                continue;
            // When no atom was added, Last() would be the atom of an earlier row, and the values
            // below would overwrite it.
            if (!AddReadAtom(S(), m_entry.Read.State))
                continue;
            AtomRec& atom = S().Atoms.Last();
            for (int i = 0; i < 3; ++i) {
                const EsdValue v = EsdValueOf(xyz[i]);
                atom.Xyz[i] = v.Value;
                atom.XyzEsd[i] = v.Esd;
            }
            atom.AtomicNumber = ElementFromLabel(symbol);
            // The label is built anew from the element and the atom number, not copied from the
            // database.
            atom.Label = AtomLabel(atom.AtomicNumber, number).trimmed();
            atom.Charge = charge;
            if (!occupancy.isEmpty()) {
                const EsdValue v = EsdValueOf(occupancy);
                atom.Occupancy = v.Value;
                atom.OccEsd = v.Esd;
            }
            if (thermal == u"B" || thermal == u"C" || thermal == u"D") {
                // The letters map to the kinds by their distance from A: B gives 1, C gives 2 and
                // D gives 3. The header has one kind for the whole structure, so the last row with
                // such a code decides it.
                S().Header.ThermalKind = ThermalKind(thermal[0].unicode() - u'A');
                for (int j = 0; j < 6; ++j) {
                    const EsdValue v = EsdValueOf(aniso[j]);
                    atom.Aniso[j] = v.Value;
                    atom.AnisoEsd[j] = v.Esd;
                }
            } else if (thermal == u"I") {
                EsdValue v = EsdValueOf(isoText);
                if (v.Value > 0) {
                    // Only the code "B" leaves the value as it is; any other code, or none, is
                    // taken as U and scaled to B together with its esd.
                    const float factor = isoCode == u"B" ? 1 : UToB;
                    atom.Biso = v.Value * factor;
                    atom.BisoEsd = v.Esd * factor;
                    atom.BisoGiven = true;
                } else {
                    // The value is not stored and BisoGiven is not set here; the flag lets
                    // Complete log the finding.
                    m_entry.NonPositiveB = true;
                }
            }
        }
    }

    int m_code;
    qint64 m_idnum;
    IcsdEntry& m_entry;
    QString m_reference;
};

void Complete(int code, IcsdEntry& entry)
{
    Structure& s = entry.Read.Value;
    StructureReadState& state = entry.Read.State;
    // Remembered before the steps below, which may change the kind, so that the log can name the
    // kind that was read.
    const ThermalKind kept = s.Header.ThermalKind;
    NoteDefaultB(s, state);
    CheckStructureValues(s);
    InterpretSpaceGroup(s, state, true, false);
    NoteOccupanciesNoSiteHolds(s, state);
    // Interactive use skips the log; batch reading records each finding under the collection code.
    if (!IsInteractive()) {
        if (state.ChargesCleared)
            LogIcsdEntry(code, Str::ResetOxidationStates, 0, state, s.Header);
        if (state.LatticeInvalid)
            LogIcsdEntry(code, Str::InvalidLatticeConstants, 0, state, s.Header);
        if (state.SGUnrecognised)
            LogIcsdEntry(code, Str::UnknownSpaceGroup, 0, state, s.Header);
        if (s.Header.ThermalKind != kept)
            LogIcsdEntry(code, Str::KindChangedByKelo, int(kept), state, s.Header);
        if (entry.NonPositiveB)
            LogIcsdEntry(code, Str::NonPositiveB, 0, state, s.Header);
        // The number logged is the total the entry has: 500 atoms kept and 20 beyond the limit
        // give 520.
        if (state.AtomsBeyondLimit > 0)
            LogIcsdEntry(code, Str::AtomsBeyondLimit, s.AtomCount() + state.AtomsBeyondLimit, state, s.Header);
    }
    s.Reference = StripFormatCodes(s.Reference);
    s.Header.IcsdCode = code;
    const ResText error = StructureErrorId(s);
    // An error id of 0 means that nothing essential is lacking. Otherwise the reason is shown and
    // the entry is still handed back, so callers must look at Complete.
    entry.Complete = error.Id == 0;
    if (entry.Complete) {
        ShowStatus(Status::Logged, {});
        for (const QString& warning : state.Warnings)
            ShowStatus(Status::Logged, warning);
    } else {
        ShowStatus(Status::Held, StructureErrorText(error, state));
    }
}

} // namespace

std::optional<IcsdEntry> ReadIcsdEntry(const QString& icsdPath, int code, int entry, const StructRec& options)
{
    // This stands outside the try block, so an error thrown while locating the entry reaches the
    // caller without the added path and hint.
    const std::optional<qint64> location = OpenIcsdIndex(icsdPath, code, entry);
    if (!location)
        return std::nullopt;
    IcsdEntry result{StartStructureRead(options)};
    try {
        if (IsIcsdDatabase(icsdPath)) {
            // Needed although a lookup by code has opened the database already: with a given entry
            // number nothing has been opened yet. When it is open, this returns at once.
            OpenIcsdDatabase(icsdPath);
            DatabaseEntry(code, *location, result).Run();
            CloseIcsd();
        } else {
            ReadIcsdEntryFile(icsdPath, code, *location, result);
        }
    } catch (const Error& error) {
        // The connection is closed on failure too, under the same exception for a running progress
        // gauge. The error number is kept, so callers can still tell the kinds of error apart.
        CloseIcsd();
        throw Error(error.Number(), ResTextSub(Str::UnableToRead, icsdPath) + u'\n' + Str::ValidateIcsdIndex + u'\n' +
                                        error.Description());
    }
    Complete(code, result);
    return result;
}

} // namespace kelo
