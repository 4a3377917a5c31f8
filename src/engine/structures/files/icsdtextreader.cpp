/*
 * Reads structures from text in three layouts: web text with entries between "*data for" and "*end
 * for", a record file with four-letter keys, and an untagged list. ReadIcsdTextLines tells them
 * apart by the first line that is not blank, notes where entries start, and lets an IcsdTextParser
 * read one of them. Lines, entry starts and the count of entries read stay in the caller's
 * IcsdTextState, so that a later call in the Next mode goes on without the text; a call in another
 * mode must come first. Each way of reading ends in Finish, which checks and interprets the
 * structure and moves it out, so a parser serves for one entry.
 */
#include "engine/structures/files/icsdtextreader.h"

#include "engine/core/prompts.h"
#include "engine/structures/anisotropic.h"
#include "engine/structures/atomlabels.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/coordtext.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/files/filevalues.h"
#include "engine/structures/interpretation.h"
#include "engine/structures/strings.h"
#include "platform/convert.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

namespace kelo {

namespace {

constexpr qint64 LargestFile = 64 * 1024 * 1024;
// Both scans stop here, which bounds the list of titles offered for choice.
constexpr int MostEntries = 9999;
// The list layout has no tag on its cell, so these two limits decide whether a line can be one at
// all.
constexpr float ShortestEdge = 2;
constexpr float SmallestAngle = 10;
/// Alpha, beta and gamma as the old code page writes them (bytes 224, 225 and 231), and as Greek letters.
constexpr std::array<char16_t, 3> CodePageGreek{224, 225, 231};
constexpr std::array<char16_t, 3> Greek{u'\u03b1', u'\u03b2', u'\u03b3'};

[[noreturn]] void Fail(ResText text = Str::IcsdTextUnreadable)
{
    throw Error(ErrorNumber::BadFileFormat, text);
}

QString Key9(const QString& line)
{
    // Keys are compared in lower case and with their padding: "z        " needs all its eight
    // blanks, and a line shorter than nine characters matches none of the nine-character keys.
    return line.left(9).toLower();
}

QString ValueFrom13(const QString& line)
{
    return line.mid(12).trimmed();
}

/// Columns `first` to `last`, counted from 1.
QString Columns(const QString& line, int first, int last)
{
    return line.mid(first - 1, last - first + 1);
}

class IcsdTextParser {
public:
    // Keeps a reference to the state, which has to outlive the parser, and starts a fresh
    // structure from the options.
    IcsdTextParser(IcsdTextState& state, const StructRec& options) : m_state(state), m_read(StartStructureRead(options))
    {
    }

    StructureRead Web(int start)
    {
        Structure& s = S();
        // Continuation and AtomTable may read beyond the current line. Continuation moves `i`
        // along, so `m_last` ends up behind the last line that was used.
        for (int i = start; i < Count(); ++i) {
            const QString line = Line(i);
            const QString k = Key9(line);
            const QString v = ValueFrom13(line);
            if (k == u"*data for") {
                AppendNote(s, v);
            } else if (k == u"chem name" || k == u"min name ") {
                s.Name = v;
            } else if (k == u"structure") {
                s.Formula = v;
            } else if (k == u"title    ") {
                // The title sets the reference, and authors and journal are added to it; this
                // relies on the title coming first.
                s.Reference = v + Continuation(i);
            } else if (k == u"author(s)" || k == u"reference") {
                s.Reference += QStringLiteral(", ") + v + Continuation(i);
            } else if (k == u"unit cell") {
                // Each call takes one value with its uncertainty off the front, so six calls give
                // a, b, c, alpha, beta and gamma in this order.
                QString rest = v;
                for (int j = 0; j < 6; ++j) {
                    const EsdValue e = ParseEsdValue(rest);
                    (j < 3 ? s.Cell.Lengths[j] : s.Cell.Angles[j - 3]) = e.Value;
                    s.Cell.Esd[j] = e.Esd;
                }
            } else if (k == u"z        ") {
                s.Header.FormulaUnits = float(Val(v));
                // Z counts as given when it is above 0; a text without a number leaves it open.
                m_read.State.FormulaUnitsGiven = s.Header.FormulaUnits > 0;
            } else if (k == u"space gro") {
                m_read.State.SGSymbolIn = v;
            } else if (k == u"sg mumber" || k == u"sg number") {
                // Either spelling of the key is accepted. The number is held to 0 to 230, the
                // range of space-group numbers, with 0 for none.
                m_read.State.SGNumberIn = ClampToInt(Val(v), 0, 230);
            } else if (k == u"comments ") {
                AppendNote(s, v + Continuation(i));
            } else if (k == u"r value  ") {
                AppendNote(s, QStringLiteral("R=") + v);
            } else if (k == u"atom  #  ") {
                // The table reads on to the end mark of the entry itself, so nothing is left for
                // this loop.
                m_last = AtomTable(v, i + 1);
                break;
            } else if (k == u"*end for ") {
                m_last = i + 1;
                break;
            }
            m_last = i + 1;
        }
        return Finish();
    }

    StructureRead Record(const QString& collection)
    {
        Structure& s = S();
        AppendNote(s, collection);
        int i = 1;
        while (i < Count()) {
            // `i` already points behind the line here, so each inner loop below starts with the
            // first continuation line and stops at the next record.
            const QString line = Line(i++);
            const auto [key, raw] = SplitKey(line);
            const QString v = raw.trimmed();
            if (key == u"DATE" || key == u"REM ") {
                AppendNote(s, v);
            } else if (key == u"NAME") {
                s.Name = v;
            } else if (key == u"MINR") {
                // A mineral name is added to the chemical name, not put in its place.
                s.Name = JoinComma(s.Name, v);
            } else if (key == u"FORM") {
                s.Formula = v;
            } else if (key == u"TITL") {
                s.Reference = v;
                for (; i < Count() && !StartsRecord(Line(i)); ++i)
                    s.Reference += u' ' + Line(i).trimmed();
            } else if (key == u"REF " || key == u"AUT ") {
                s.Reference += QStringLiteral(", ") + v;
                for (; i < Count() && !StartsRecord(Line(i)); ++i)
                    s.Reference += QStringLiteral(", ") + Line(i).trimmed();
            } else if (key == u"CELL") {
                // The line after the cell is taken whatever it holds, since Z stands there.
                RecordCell(v, i < Count() ? Line(i++) : QString());
            } else if (key == u"SGR ") {
                m_read.State.SGSymbolIn = v.left(14).trimmed();
                // The number stands in brackets behind the symbol: "(227)" gives 227. Without a
                // bracket the number stays as it was.
                const qsizetype open = v.indexOf(u'(');
                if (open >= 0)
                    m_read.State.SGNumberIn = ClampToInt(Val(QStringView(v).mid(open + 1)), 0, 230);
            } else if (key == u"PARM") {
                // Sites beyond the most that a structure holds are counted, and told, as in the other layouts.
                for (; i < Count() && !StartsRecord(Line(i)); ++i)
                    RecordAtom(SplitKey(Line(i)).second);
            } else if (key == u"TF  ") {
                // The later tests win over the earlier ones, so a line that names several forms
                // ends with the last that matches. The Greek letter is looked for in both
                // encodings.
                if (v.contains(QChar(CodePageGreek[1])) || v.contains(QChar(Greek[1])))
                    s.Header.ThermalKind = ThermalKind::Beta;
                if (v.contains(u"B("))
                    s.Header.ThermalKind = ThermalKind::BAniso;
                if (v.contains(u"U("))
                    s.Header.ThermalKind = ThermalKind::UAniso;
                for (; i < Count() && !StartsRecord(Line(i)); ++i)
                    RecordAniso(SplitKey(Line(i)).second);
            } else if (key == u"ITF ") {
                // The label as the site records make it, without the blank that follows a one-letter symbol.
                const int atom =
                    FindAtomByLabel(s, QString(raw.left(2) + raw.mid(3, 2)).remove(u' '), LabelSearch::Isotropic);
                // Atoms count from 1, so a result below 1 means that no site has this label. A B
                // of 0 is passed over and does not count as given.
                const qsizetype at = raw.indexOf(u"B=");
                if (atom > 0 && at >= 0) {
                    if (const float b = float(Val(QStringView(raw).mid(at + 2))); b > 0) {
                        s.Atoms[atom].Biso = b;
                        s.Atoms[atom].BisoGiven = true;
                    }
                }
            } else if (key == u"RVAL") {
                AppendNote(s, QStringLiteral("R=") + v);
            } else if (key == u"TEST") {
                QString text = v;
                for (; i < Count() && !StartsRecord(Line(i)); ++i)
                    text += u' ' + Line(i).trimmed();
                AppendNote(s, text);
            }
        }
        // A record without sites is accepted here, unlike in the other two layouts. State.Entries
        // is empty for this layout, so Finish reports nothing more to read.
        return Finish(false);
    }

    StructureRead List(int start)
    {
        // The lines have no tags and are told by their order: name, reference, further reference
        // lines, cell with group symbol, column header, then atoms up to a blank line. Text that
        // ends too early fails in `next`.
        Structure& s = S();
        int i = start;
        const auto next = [&] {
            if (i >= Count())
                Fail();
            return Line(i++);
        };
        s.Name = next().trimmed();
        s.Reference = next();
        QString cell = next();
        // A character above code 64, such as a letter, among the first twelve means that the
        // reference goes on. A cell line like "5.43 5.43 5.43 90" starts with digits, points and
        // blanks, all below that code.
        while (std::ranges::any_of(cell.left(12), [](QChar c) { return c.unicode() > 64; })) {
            s.Reference += QStringLiteral(", ") + cell;
            cell = next();
        }
        cell = cell.trimmed();
        for (int j = 0; j < 6; ++j) {
            // NextListVal takes each number off the front, so what remains after the sixth is the
            // group symbol. Text of some other kind usually shows here, as a length below 2 or an
            // angle below 10.
            const float value = float(NextListVal(cell));
            if ((j < 3 && value < ShortestEdge) || (j >= 3 && value < SmallestAngle))
                Fail();
            (j < 3 ? s.Cell.Lengths[j] : s.Cell.Angles[j - 3]) = value;
        }
        m_read.State.SGSymbolIn = cell.trimmed();
        // Put in lower case because the column names are looked up in lower case.
        const QString header = next().toLower();
        // Rows for which no atom can be added are still walked over, so that `m_last` ends at the
        // blank line behind the table.
        for (; i < Count() && !Line(i).trimmed().isEmpty(); ++i)
            if (AddReadAtom(s, m_read.State))
                ListAtom(Line(i), header);
        m_last = i;
        return Finish();
    }

private:
    Structure& S() { return m_read.Value; }
    int Count() const { return int(m_state.Lines.size()); }
    const QString& Line(int i) const { return m_state.Lines[i]; }

    static std::pair<QString, QString> SplitKey(const QString& line)
    {
        // Some lines are set in by one blank. " CELL a=5" and "CELL a=5" both give the key "CELL"
        // and a value that begins with "a=5".
        if (line.startsWith(u' '))
            return {line.mid(1, 4), line.mid(6)};
        return {line.left(4), line.mid(5)};
    }

    // Five columns cover a key with or without the leading blank; a continuation line has them all
    // blank.
    static bool StartsRecord(const QString& line) { return !line.left(5).trimmed().isEmpty(); }

    /// The lines after `i` whose first nine characters are blank, each from character 13.
    QString Continuation(int& i)
    {
        QString text;
        // A wholly blank line ends the text, although its first nine characters are blank too.
        // Moving `i` keeps the caller from reading the lines again.
        while (i + 1 < Count() && Line(i + 1).left(9).trimmed().isEmpty() && !Line(i + 1).trimmed().isEmpty()) {
            ++i;
            text += u' ' + ValueFrom13(Line(i));
        }
        return text;
    }

    int AtomTable(const QString& header, int i)
    {
        // Returns the index behind the last line used. Rows are sites until a line starting with
        // "Lbl" appears; from there on they are anisotropic values, matched to the sites by label,
        // so the sites must come first.
        Structure& s = S();
        const bool u = header.contains(u"ITF(U)");
        bool aniso = false;
        for (; i < Count(); ++i) {
            const QString line = Line(i);
            if (line.left(8).toLower() == u"*end for")
                return i + 1;
            if (line.left(3).toLower() == u"lbl") {
                aniso = true;
                if (line.contains(u"Beta11"))
                    s.Header.ThermalKind = ThermalKind::Beta;
                if (line.contains(u"B11"))
                    s.Header.ThermalKind = ThermalKind::BAniso;
                if (line.contains(u"U11"))
                    s.Header.ThermalKind = ThermalKind::UAniso;
                continue;
            }
            if (line.trimmed().isEmpty())
                continue;
            if (aniso) {
                const int atom = FindAtomByLabel(s, line.left(4).trimmed());
                if (atom > 0)
                    for (int j = 0; j < 6; ++j) {
                        // Six fields of 11 characters, 12 apart: the first starts at offset 10,
                        // the sixth at 70.
                        const EsdValue v = EsdValueOf(line.mid(10 + 12 * j, 11).trimmed());
                        s.Atoms[atom].Aniso[j] = v.Value;
                        s.Atoms[atom].AnisoEsd[j] = v.Esd;
                    }
                continue;
            }
            // No atom was added, so the row must not be read: Last() would still be the previous
            // site.
            if (!AddReadAtom(s, m_read.State))
                continue;
            const QString row = line.trimmed();
            AtomRec& atom = s.Atoms.Last();
            const QString symbol = row.left(2);
            // Symbol and number stand in separate columns: "Fe  1" becomes "Fe1". The anisotropic
            // rows are looked up by this form.
            atom.Label = symbol.trimmed() + Columns(row, 5, 7).trimmed();
            atom.AtomicNumber = ElementFromLabel(symbol);
            atom.Charge = ClampToInt(Val(Columns(row, 9, 10)), -99, 99);
            // Coordinates and occupancy are checked before they are converted; an empty column
            // passes and is dealt with below.
            for (const QString& column : {row.mid(20, 11), row.mid(32, 11), row.mid(44, 11), Columns(row, 60, 68)})
                if (HoldsNoNumber(column))
                    ThrowValueOfAtom(atom);
            for (int j = 0; j < 3; ++j) {
                const EsdValue v = EsdValueOf(row.mid(20 + 12 * j, 11).trimmed());
                atom.Xyz[j] = v.Value;
                atom.XyzEsd[j] = v.Esd;
            }
            // A blank occupancy leaves the one that the new atom started with.
            if (const QString occupancy = Columns(row, 60, 68).trimmed(); !occupancy.isEmpty()) {
                const EsdValue v = EsdValueOf(occupancy);
                atom.Occupancy = v.Value;
                atom.OccEsd = v.Esd;
            }
            if (const QString b = Columns(row, 80, 91).trimmed(); !b.isEmpty()) {
                const EsdValue v = EsdValueOf(b);
                if (v.Value > 0) {
                    // The header said whether the column holds U or B. Value and uncertainty take
                    // the same factor, so their ratio stays.
                    const float factor = u ? UToB : 1;
                    atom.Biso = v.Value * factor;
                    atom.BisoEsd = v.Esd * factor;
                    atom.BisoGiven = true;
                }
            }
        }
        return i;
    }

    void RecordCell(const QString& v, const QString& next)
    {
        CellRec& cell = S().Cell;
        for (int j = 0; j < 3; ++j) {
            // Looks for "a=", "b=" and "c=" anywhere in the text; an axis that is not named keeps
            // its present length.
            const qsizetype at = v.indexOf(QChar(u'a' + j) + QStringLiteral("="));
            if (at >= 0)
                cell.Lengths[j] = float(Val(QStringView(v).mid(at + 2)));
        }
        for (int j = 0; j < 3; ++j) {
            // The letter depends on how the file was decoded, so both forms are tried. The two
            // characters skipped are the letter and the sign behind it.
            qsizetype at = v.indexOf(QChar(CodePageGreek[j]));
            if (at < 0)
                at = v.indexOf(QChar(Greek[j]));
            if (at >= 0)
                cell.Angles[j] = float(Val(QStringView(v).mid(at + 2)));
        }
        const qsizetype z = next.indexOf(u"Z=");
        if (z >= 0) {
            S().Header.FormulaUnits = float(Val(QStringView(next).mid(z + 2)));
            m_read.State.FormulaUnitsGiven = S().Header.FormulaUnits > 0;
        }
    }

    void RecordAtom(const QString& r)
    {
        Structure& s = S();
        // A line opens a site when it has a symbol in front and does not read as a number.
        // Otherwise a lone fraction such as "0.5" is the occupancy of the site before it; values
        // of 1 or more are passed over.
        if (!r.left(2).trimmed().isEmpty() && ParseFraction(r) == 0) {
            m_siteLeftOut = !AddReadAtom(s, m_read.State);
            if (m_siteLeftOut)
                return;
            AtomRec& atom = s.Atoms.Last();
            atom.Charge = ClampToInt(Val(Columns(r, 10, 11)), -99, 99);
            // Blanks inside are removed, so "O " with " 1" gives "O1", the form in which the TF
            // and ITF records look the site up.
            atom.Label = QString(r.left(2) + Columns(r, 7, 8)).remove(u' ');
            atom.AtomicNumber = ElementFromLabel(r.left(2));
            // The whole of each field, whose uncertainty in brackets may run past the columns read.
            for (const QString& column :
                 {Columns(r, 22, 33), Columns(r, 34, 45), Columns(r, 46, 57), Columns(r, 58, 69)})
                if (HoldsNoNumber(column))
                    ThrowValueOfAtom(atom);
            // A blank or zero field leaves the occupancy of the new atom; a following line with a
            // fraction can still set it.
            if (const float occupancy = ParseFraction(Columns(r, 58, 66)); occupancy != 0)
                atom.Occupancy = occupancy;
            // The three coordinates are 12 columns apart, and nine of them are read for each.
            atom.Xyz = {ParseFraction(Columns(r, 23, 31)), ParseFraction(Columns(r, 35, 43)),
                        ParseFraction(Columns(r, 47, 55))};
        } else if (const float fraction = ParseFraction(r);
                   fraction > 0 && fraction < 1 && s.AtomCount() > 0 && !m_siteLeftOut) {
            s.Atoms.Last().Occupancy = fraction;
        }
    }

    void RecordAniso(const QString& value)
    {
        if (value.left(4).trimmed().isEmpty())
            return;
        // Blanks are removed as in the site's own label, so that "O  1" finds "O1". A row whose
        // label fits no site is skipped.
        const int atom = FindAtomByLabel(S(), QString(value.left(4)).remove(u' '), LabelSearch::WithoutBiso);
        if (atom < 1)
            return;
        // Fields of eight characters from offset 6: the first takes characters 7 to 14, the sixth
        // 47 to 54.
        for (int j = 0; j < 6; ++j)
            S().Atoms[atom].Aniso[j] = float(Val(value.mid(6 + 8 * j, 8)));
    }

    /// Where the header names the column: the first place where a word of it begins with the name, else the first
    /// place that holds the name ("x" within "ox" only when no word begins with it).
    static qsizetype ColumnAt(const QString& header, QStringView name)
    {
        // In the header "ox x" the first "x" follows a letter and is passed over; the one at index
        // 3 follows a blank and is taken.
        for (qsizetype at = header.indexOf(name); at >= 0; at = header.indexOf(name, at + 1))
            if (at == 0 || header[at - 1].isSpace())
                return at;
        return header.indexOf(name);
    }

    /// A value that is no number is no 0: the atom would stand at the origin, or hold no atom, without a word.
    [[noreturn]] static void ThrowValueOfAtom(const AtomRec& atom)
    {
        throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::InvalidStructureValue, atom.Label.trimmed()));
    }

    /// What a line holds under a column's name: the number read, and the whole word that it begins.
    struct ColumnEntry {
        QString Number;
        // Kept beside the number so that a bad ending shows: of "0.1O" the number read is "0.1",
        // but the word is refused by HoldsNoNumber.
        QString Word;
    };

    /// The entry of a column: the line's text under the column's name, back to the blank before it, and on to the end
    /// of a number that begins under the name and runs past it.
    static std::optional<ColumnEntry> ColumnText(const QString& line, const QString& header, const QString& name)
    {
        const qsizetype at = ColumnAt(header, name);
        if (at < 0 || at >= line.size())
            return std::nullopt;
        qsizetype end = at + name.size();
        const auto continuesNumber = [](QChar c) { return c.isDigit() || c == u'.' || c == u'(' || c == u')'; };
        // Widens the span while the characters on both sides of its end belong to a number:
        // "0.2500" under a header "x" at its first digit grows from one character to six. A blank
        // between two numbers stops it.
        while (end > at && end < line.size() && continuesNumber(line[end - 1]) && continuesNumber(line[end]))
            ++end;
        // Goes back to the start of a word that begins left of the column name. Without a blank
        // before it the search gives -1, so the word starts at 0.
        const qsizetype start = line.lastIndexOf(u' ', at) + 1;
        const QString text = line.mid(start, end - start).trimmed();
        if (text.isEmpty())
            return std::nullopt;
        return ColumnEntry{text, line.mid(start).trimmed().section(u' ', 0, 0)};
    }

    /// The entry of a cell of a table whose cells end at tabs, under the first name of the header that begins with
    /// `name`.
    static std::optional<ColumnEntry> CellText(const QStringList& cells, const QStringList& names, QStringView name)
    {
        const auto column = std::ranges::find_if(names, [&](const QString& n) { return n.startsWith(name); });
        if (column == names.end())
            return std::nullopt;
        // A row with fewer cells than the header gives an empty text here, and so no entry.
        const QString text = cells.value(column - names.begin()).trimmed();
        if (text.isEmpty())
            return std::nullopt;
        return ColumnEntry{text, text};
    }

    void ListAtom(const QString& line, const QString& header)
    {
        // A table copied from a page holds a tab after each cell: its columns are those of the header's cells.
        const bool cells = header.contains(u'\t');
        QStringList row, names;
        if (cells) {
            row = line.split(u'\t');
            for (const QString& n : header.split(u'\t'))
                names << n.trimmed();
        }
        // Fills the atom added last, so the caller must have had success with AddReadAtom just
        // before.
        AtomRec& atom = S().Atoms.Last();
        // A coordinate or occupancy must be a number; a B that is none is taken as not given, and said so.
        const auto value = [&](QStringView name, bool required = false) -> std::optional<float> {
            const std::optional<ColumnEntry> entry =
                cells ? CellText(row, names, name) : ColumnText(line, header, name.toString());
            if (!entry)
                return std::nullopt;
            // The whole word is tested, not the number cut from it. A missing column or an empty
            // cell has returned above and leaves the atom's default.
            if (required && HoldsNoNumber(entry->Word))
                ThrowValueOfAtom(atom);
            return ParseFraction(entry->Number);
        };
        const QString trimmed = line.trimmed();
        atom.Label = cells ? row.value(0).trimmed()
                           : trimmed.left(trimmed.indexOf(u' ') < 0 ? trimmed.size() : trimmed.indexOf(u' '));
        static const std::array<const char16_t*, 3> axes{u"x", u"y", u"z"};
        for (int j = 0; j < 3; ++j)
            if (const auto v = value(axes[j], true))
                atom.Xyz[j] = *v;
        if (const auto v = value(u"occ", true))
            atom.Occupancy = *v;
        // U is turned into B by its factor. Where both columns hold a value above 0, the U column
        // comes second and its value stays.
        for (const auto& [name, factor] : {std::pair(u"biso", 1.0F), std::pair(u"uiso", UToB)}) {
            if (const auto v = value(name); v && *v > 0) {
                atom.Biso = *v * factor;
                atom.BisoGiven = true;
            }
        }
        for (const auto& [name, kind] :
             {std::pair(u"b(1,1)", ThermalKind::BAniso), std::pair(u"u(1,1)", ThermalKind::UAniso)}) {
            QString rest;
            if (cells) {
                const auto column = std::ranges::find_if(names, [&](const QString& n) { return n.startsWith(name); });
                if (column == names.end())
                    continue;
                // Cells are joined again from the first component on, because NextListVal takes
                // the six values one after another from a single text.
                rest = row.mid(column - names.begin()).join(u'\t').trimmed();
            } else {
                const qsizetype at = ColumnAt(header, name);
                if (at < 0)
                    continue;
                rest = line.mid(at).trimmed();
            }
            if (!rest.isEmpty()) {
                for (float& v : atom.Aniso)
                    v = float(NextListVal(rest));
                S().Header.ThermalKind = kind;
            }
            // The first of the two columns that the header names is used; a U column is looked at
            // if there is none for B.
            break;
        }
    }

    StructureRead Finish(bool countAtoms = true)
    {
        if (countAtoms && S().AtomCount() == 0)
            throw Error(ErrorNumber::BadFileFormat, Str::AtomListMissing);
        // The count rises before it is compared: with the third of five entries chosen it goes
        // from 2 to 3, which is also the index of the entry that Next reads.
        ++m_state.EntriesRead;
        m_state.Next = m_last;
        m_state.MoreToRead = m_state.EntriesRead < int(m_state.Entries.size());
        // The notes and checks work on the values as read, so they come after all the atom lines.
        // The structure is moved out at the end and leaves the parser empty.
        NoteDefaultB(S(), m_read.State);
        CheckStructureValues(S());
        InterpretSpaceGroup(S(), m_read.State, true, false);
        NoteOccupanciesNoSiteHolds(S(), m_read.State);
        NoteUnitsOfOtherCell(S(), m_read.State);
        return std::move(m_read);
    }

    IcsdTextState& m_state;
    StructureRead m_read;
    // The record file's last site lay beyond the most atoms: an occupancy line after it is that site's, not the last
    // one read.
    bool m_siteLeftOut = false;
    // Index of the line where reading ended, handed to the caller as State.Next. The record layout
    // leaves it at 0.
    int m_last = 0;
};

/// Scans the web text: entries from "*data for" to "*end for" that have a structure line, with their titles.
QStringList ScanWebText(IcsdTextState& state)
{
    QStringList titles;
    QString title, mineral, chemical;
    int start = 0;
    for (int i = 0; i < int(state.Lines.size()) && int(titles.size()) < MostEntries; ++i) {
        const QString& line = state.Lines[i];
        const QString k = Key9(line);
        if (k == u"structure")
            title = line.mid(12).trimmed();
        else if (k == u"min name ")
            mineral = line.mid(12).trimmed();
        else if (k == u"chem name")
            chemical = line.mid(12).trimmed();
        else if (k == u"*end for ") {
            // An entry is listed when its end mark is reached and a structure line was seen; one
            // that breaks off before the mark is not offered.
            if (!title.isEmpty()) {
                state.Entries.push_back(start);
                // Shown as name and formula, such as "Quartz (Si O2)", with the mineral name
                // before the chemical one, or the formula alone if there is neither.
                const QString name = mineral.isEmpty() ? chemical : mineral;
                titles << (name.isEmpty() ? title : name + QStringLiteral(" (") + title + u')');
            }
            // The next entry starts right behind the mark. The names are cleared so that an entry
            // without its own does not show those of the one before.
            start = i + 1;
            title.clear();
            mineral.clear();
            chemical.clear();
        }
    }
    return titles;
}

QStringList ScanListFile(IcsdTextState& state, int first)
{
    QStringList titles;
    // `first` is the index before the line of dashes, so the caller passes one less than the line
    // it found.
    int i = first + 1;
    while (i < int(state.Lines.size()) && int(titles.size()) < MostEntries) {
        const QString line = state.Lines[i].trimmed();
        if (!line.startsWith(u"-----"))
            break;
        // The entry starts behind the dashes, at the name, which is where List expects it. With
        // dashes at index 4, 5 is stored and the search below goes on at 6.
        state.Entries.push_back(i + 1);
        const QString following = i + 1 < int(state.Lines.size()) ? state.Lines[i + 1].trimmed() : QString();
        titles << line + QStringLiteral(" (") + following + u')';
        i += 2;
        // Runs to the blank line that ends the atoms and stops one behind it. The next entry's
        // dashes must stand there, else the scan ends.
        while (i < int(state.Lines.size()) && !state.Lines[i++].trimmed().isEmpty()) {
        }
    }
    return titles;
}

} // namespace

std::optional<StructureRead> ReadIcsdTextLines(const QString& text, const QString& fileName, const StructRec& options,
                                               IcsdTextMode mode, IcsdTextState& state)
{
    // Works on the kept lines alone and ignores `text`. EntriesRead is both the count of entries
    // done and the index of the next one.
    if (mode == IcsdTextMode::Next) {
        if (state.Lines.isEmpty() || state.EntriesRead >= int(state.Entries.size()))
            Fail();
        const int start = state.Entries[state.EntriesRead];
        return state.ListLayout ? IcsdTextParser(state, options).List(start)
                                : IcsdTextParser(state, options).Web(start);
    }
    // Text copied from a page sets non-breaking spaces between words and minus signs before numbers.
    state = {.Lines = SplitLines(QString(text).replace(QChar(0xa0), u' ').replace(QChar(0x2212), u'-'))};
    // The state was just replaced as a whole, so the entries, counts and layout of an earlier text
    // are gone.
    int first = 0;
    while (first < int(state.Lines.size()) && state.Lines[first].trimmed().isEmpty())
        ++first;
    if (first >= int(state.Lines.size()))
        Fail();
    const QString head = state.Lines[first].trimmed();
    QStringList titles;
    if (head.left(9).toLower() == u"*data for") {
        titles = ScanWebText(state);
    } else if (head.left(9).toUpper() == u"COL  ICSD") {
        // This layout holds a single structure, so there is nothing to scan or choose. Its first
        // line without "COL  " becomes a note.
        return IcsdTextParser(state, options).Record(head.mid(5));
    } else if (head.startsWith(u"-----")) {
        state.ListLayout = true;
        titles = ScanListFile(state, first - 1);
    } else {
        state.ListLayout = true;
        // Any other text is tried as a single list entry without dashes; the checks in List refuse
        // it if it is none.
        state.Entries = {first};
        titles = {head};
    }
    if (state.Entries.empty())
        Fail();
    // Modes other than Choose take the first entry, and a single entry is taken without asking.
    int chosen = 0;
    if (mode == IcsdTextMode::Choose && state.Entries.size() > 1) {
        const std::optional<int> pick = InputChoice(QString(Str::SelectStructure) + u' ' + Paren(fileName), titles);
        // Leaving the choice open is no error: the caller gets no structure and nothing is thrown.
        if (!pick || *pick < 0 || *pick >= int(state.Entries.size()))
            return std::nullopt;
        chosen = *pick;
    }
    // Set to the chosen index, not to a count of entries read so far, so that Next goes on behind
    // the chosen entry.
    state.EntriesRead = chosen;
    const int start = state.Entries[chosen];
    return state.ListLayout ? IcsdTextParser(state, options).List(start) : IcsdTextParser(state, options).Web(start);
}

std::optional<StructureRead> ReadIcsdText(const QString& path, const StructRec& options, IcsdTextMode mode,
                                          IcsdTextState& state)
{
    // The Next mode neither measures nor reads the file again, so the file may have changed or
    // gone since the first call.
    if (mode != IcsdTextMode::Next && SafeFileLen(path) > LargestFile)
        throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::FileTooLarge, path));
    const QString text = mode == IcsdTextMode::Next ? QString() : DecodeText(ReadBytes(path));
    return ReadIcsdTextLines(text, FilePart(path), options, mode, state);
}

} // namespace kelo
