/*
 * Reads a crystal structure from a saved web page of one of two kinds. WebPageLines first reduces
 * the HTML to plain lines in which tabs part the table cells. PageParser then tells the kind by a
 * word near the top, goes back to the first line and hands each line to the handler of that kind.
 * The handlers share one cursor with the loop and move it themselves when a heading is followed by
 * a block or a table. Once the lines are used up, Run checks the values, interprets the space
 * group and refuses a page that lacks a needed cell constant.
 */
#include "engine/structures/files/webpagereader.h"

#include "engine/structures/cellrules.h"
#include "engine/structures/coordtext.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/interpretation.h"
#include "engine/structures/strings.h"
#include "platform/convert.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/textfile.h"

namespace kelo {

namespace {

// In bytes, 100 KiB; a page of exactly this size still passes.
constexpr qint64 LargestPage = 102400;
// Counts lines with text only, so blank lines at the top of a page do not use up the search.
constexpr int LinesToKnowThePage = 9;
// The smallest edge a that MineralLine accepts; a value of exactly 2 passes.
constexpr float ShortestEdge = 2;

[[noreturn]] void Fail()
{
    throw Error(ErrorNumber::BadFileFormat, Str::WebPageUnreadable);
}

/// The number after the first `label`; none without the label.
std::optional<float> ValueAfterLabel(const QString& text, const QString& label)
{
    // The first match wins, and "a =" is also the tail of "alpha =", "beta =" and "gamma =". In a
    // text that holds both, edge a must therefore come before the angles.
    const qsizetype at = text.indexOf(label);
    if (at < 0)
        return std::nullopt;
    return float(Val(QStringView(text).mid(at + label.size()).trimmed()));
}

// Keeps a reference to the lines, which must outlive it, and gives its result away at the end of
// Run, so each page needs a parser of its own.
class PageParser {
public:
    PageParser(const QStringList& lines, const StructRec& options) : m_lines(lines), m_read(StartStructureRead(options))
    {
    }

    StructureRead Run()
    {
        bool mineral = false;
        bool zeolite = false;
        int seen = 0;
        while (!mineral && !zeolite) {
            // Tested before each line is taken: the page is refused when it ends, or when nine
            // lines with text have passed without either word.
            if (AtEnd() || seen >= LinesToKnowThePage)
                Fail();
            const QString line = Line();
            if (line.isEmpty())
                continue;
            ++seen;
            mineral = line.contains(u"MINCRYST");
            zeolite = !mineral && line.contains(u"Zeolites");
        }
        // The lines used to recognise the page may hold data too, such as the name on a zeolite
        // page, so they are read again from the top.
        m_next = 0;
        while (!AtEnd()) {
            const QString line = Line();
            if (mineral)
                MineralLine(line);
            else
                ZeoliteLine(line);
        }
        if (S().AtomCount() == 0)
            throw Error(ErrorNumber::BadFileFormat, Str::AtomListMissing);
        NoteDefaultB(S(), m_read.State);
        // The replaced occupancies go both into the structure's notes and into the warnings of
        // this read.
        if (!m_occupancyReplaced.isEmpty()) {
            const QString text = ResTextSub(Str::OccupancyReplaced, m_occupancyReplaced.join(QStringLiteral(", ")));
            AppendNote(S(), text);
            m_read.State.Warnings << text;
        }
        CheckStructureValues(S());
        InterpretSpaceGroup(S(), m_read.State, true, true);
        // Has to follow InterpretSpaceGroup: the handlers store only the symbol and number as
        // read, while this check needs the cell's space group and crystal system.
        RequireFreeConstants();
        NoteOccupanciesNoSiteHolds(S(), m_read.State);
        NoteUnitsOfOtherCell(S(), m_read.State);
        return std::move(m_read);
    }

private:
    Structure& S() { return m_read.Value; }

    /// A constant that the group leaves free and the page does not give would be completed as a, or as 90 degrees,
    /// which no crystal of that system has: such a page gives no structure.
    void RequireFreeConstants()
    {
        const CellRec& cell = S().Cell;
        // Without a group there is no telling which constants are free, so nothing is demanded.
        if (cell.SpaceGroup < 1)
            return;
        const CellFields free = CellFieldsFor(cell.CrystalSystem, cell.SpaceGroup, cell);
        // Where a and c are free, for example, a page that gives only a is refused. Constants that
        // the group fixes may be missing.
        for (std::size_t i = 0; i < 3; ++i)
            if ((free.Edges[i].Enabled && !m_cellGiven[i]) || (free.Angles[i].Enabled && !m_cellGiven[3 + i]))
                throw Error(ErrorNumber::BadFileFormat, Str::LatticeConstantsMissing);
    }
    // Line and CellLine index without a check of their own, so their callers must ask this first.
    bool AtEnd() const { return m_next >= m_lines.size(); }
    /// The next line, its cells parted by blanks.
    QString Line() { return CellLine().replace(u'\t', u' '); }
    /// The next line with a tab after each of its cells but the last, so that a blank cell stays one.
    QString CellLine() { return m_lines[m_next++].trimmed(); }

    /// The non-empty lines up to the next empty one, joined by blanks.
    QString TextBlock()
    {
        // Skips the empty lines in front of the block and stops on the one behind it, so calls in
        // a row yield successive blocks. At the end of the page the result is empty.
        while (!AtEnd() && m_lines[m_next].trimmed().isEmpty())
            ++m_next;
        QStringList block;
        while (!AtEnd() && !m_lines[m_next].trimmed().isEmpty())
            block << Line();
        return block.join(u' ');
    }

    // Headings are matched first, and each takes its own block from the lines that follow. The
    // first line with text that matches none of them becomes the name.
    void ZeoliteLine(const QString& line)
    {
        Structure& s = S();
        if (line == u"Composition:") {
            s.Formula = TextBlock();
        } else if (line.startsWith(u"Structure")) {
            AppendNote(s, line);
        } else if (line == u"Reference:") {
            s.Reference = TextBlock().remove(QStringLiteral("&quot;"));
        } else if (line == u"Crystal Data:") {
            // Four blocks follow this heading in a fixed order: a note, the space group, the edges
            // and the angles. Each TextBlock call moves on to the next, so the calls cannot be
            // reordered.
            AppendNote(s, TextBlock());
            const QString group = TextBlock();
            const qsizetype open = group.indexOf(u'(');
            if (open < 0)
                Fail();
            m_read.State.SGSymbolIn = group.left(open).trimmed();
            // Skips the parenthesis and the three characters after it: "(No.227)" leaves "227)".
            // The clamp keeps the number between 0 and 230.
            m_read.State.SGNumberIn = ClampToInt(Val(QStringView(group).mid(open + 4)), 0, 230);
            QString edges = TextBlock();
            // Drops everything from the first entity on; a block without one stays whole.
            edges = edges.left(edges.indexOf(u'&') < 0 ? edges.size() : edges.indexOf(u'&'));
            const QString angles = TextBlock();
            static const std::array<const char*, 3> edgeLabels{"a =", "b =", "c ="};
            static const std::array<const char*, 3> angleLabels{"alpha =", "beta =", "gamma ="};
            for (int i = 0; i < 3; ++i) {
                const std::optional<float> edge = ValueAfterLabel(edges, QLatin1StringView(edgeLabels[i]));
                const std::optional<float> angle = ValueAfterLabel(angles, QLatin1StringView(angleLabels[i]));
                if (!edge || !angle)
                    Fail();
                s.Cell.Lengths[i] = *edge;
                s.Cell.Angles[i] = *angle;
            }
            // All six constants were required above, so RequireFreeConstants finds nothing missing
            // on such a page.
            m_cellGiven.fill(true);
        } else if (line.startsWith(u"Atom")) {
            while (!AtEnd() && !m_lines[m_next].trimmed().isEmpty()) {
                QString row = Line();
                // Line has already moved the cursor, so a refused atom skips its row and the loop
                // still advances.
                if (!AddReadAtom(s, m_read.State))
                    continue;
                AtomRec& atom = s.Atoms.Last();
                atom.Label = row.left(4).trimmed();
                if (!row.contains(u' '))
                    Fail();
                // The row is eaten from the left: "Si(1) Si 0.25 0 0.5" shrinks to "Si 0.25 0
                // 0.5", which gives the element, and then to "0.25 0 0.5" for the coordinates.
                row = row.mid(row.indexOf(u' ') + 1).trimmed();
                atom.AtomicNumber = ElementFromLabel(row.left(2));
                row = row.contains(u' ') ? row.mid(row.indexOf(u' ') + 1).trimmed() : QString();
                for (float& v : atom.Xyz)
                    v = ParseFraction(NextListItem(row));
                // B and occupancy may both be absent. A B of zero or less counts as not given, but
                // its place in the row is still consumed, so the occupancy is read from the right
                // item.
                if (!row.isEmpty()) {
                    const float b = float(NextListVal(row));
                    if (b > 0) {
                        atom.Biso = b;
                        atom.BisoGiven = true;
                    }
                }
                if (!row.isEmpty())
                    atom.Occupancy = float(NextListVal(row));
            }
        } else if (!line.isEmpty() && s.Name.isEmpty()) {
            s.Name = line;
        }
    }

    // Each labelled line stands for itself, except "Atomic Positions", whose branch reads on to
    // the end of the page. Labels after that heading are no longer looked at here.
    void MineralLine(const QString& line)
    {
        Structure& s = S();
        if (line.startsWith(u"Name:")) {
            s.Name = line.mid(5).trimmed();
        } else if (line.startsWith(u"Specification:")) {
            // Appends to the name, so it relies on the "Name:" line coming first; a later one
            // would replace the whole text.
            s.Name += u' ' + line.mid(14).trimmed();
        } else if (line.startsWith(u"Formula:")) {
            s.Formula = line.mid(8).trimmed();
        } else if (line.startsWith(u"Space Group:")) {
            m_read.State.SGSymbolIn = line.mid(12).trimmed();
        } else if (line.startsWith(u"Unit Cell")) {
            const std::optional<float> a = ValueAfterLabel(line, QStringLiteral("a ="));
            // Edge a is the one constant demanded at once. Those missing among the others are
            // judged later, when the group is known.
            if (!a || *a < ShortestEdge)
                Fail();
            s.Cell.Lengths[0] = *a;
            m_cellGiven[0] = true;
            // The numbers index m_cellGiven: 1 and 2 are edges, 3 to 5 are angles. "beta =" with 4
            // thus fills Angles[1].
            static const std::array<std::pair<const char*, int>, 5> others{
                {{"b =", 1}, {"c =", 2}, {"alpha =", 3}, {"beta =", 4}, {"gamma =", 5}}};
            for (const auto& [label, i] : others)
                if (const std::optional<float> v = ValueAfterLabel(line, QLatin1StringView(label))) {
                    (i < 3 ? s.Cell.Lengths[i] : s.Cell.Angles[i - 3]) = *v;
                    m_cellGiven[std::size_t(i)] = true;
                }
        } else if (line.contains(u"Formula Unit")) {
            if (const std::optional<float> z = ValueAfterLabel(line, QStringLiteral("Z ="))) {
                s.Header.FormulaUnits = *z;
                m_read.State.FormulaUnitsGiven = *z > 0;
            }
        } else if (line.startsWith(u"R-factor:")) {
            if (const std::optional<float> r = ValueAfterLabel(line, QStringLiteral("R =")))
                AppendNote(s, QStringLiteral("R=") + NumText(*r));
        } else if (line == u"Atomic Positions") {
            // The line right after the heading is passed over unread.
            if (!AtEnd())
                ++m_next;
            while (!AtEnd()) {
                // CellLine rather than Line, because SiteRow must still see the tabs to tell an
                // empty cell from none.
                const QString row = CellLine();
                if (row == u"CPDS Card") {
                    // A row needs a blank or a tab, hence at least two parts, to count as an atom;
                    // other lines are skipped without adding one.
                    ReferenceList();
                } else if ((row.contains(u' ') || row.contains(u'\t')) && AddReadAtom(s, m_read.State)) {
                    SiteRow(row);
                }
            }
        }
    }

    // Reads one table row into the atom just added, from left to right: a leading value, three
    // coordinates, B, then the species with their occupancies. A site shared by several species
    // becomes one atom for each.
    void SiteRow(QString row)
    {
        Structure& s = S();
        AtomRec& atom = s.Atoms.Last();
        // Called only to take the first value off the row; the number itself is not used.
        NextListVal(row);
        // A coordinate of a special position may stand as a fraction.
        for (float& v : atom.Xyz)
            v = ParseFraction(NextListItem(row));
        if (const float b = float(NextListVal(row)); b > 0) {
            atom.Biso = b;
            atom.BisoGiven = true;
        }
        row.remove(u'(').remove(u')');
        // One round for each species. "Mg=0.6,Fe=0.4" first gives Mg with 0.6 and leaves "Fe=0.4";
        // the second round gives Fe with 0.4 at the same place, and the empty rest ends the loop.
        for (;;) {
            AtomRec& site = s.Atoms.Last();
            QString label = row.trimmed();
            float occupancy = 1;
            const qsizetype equals = row.indexOf(u'=');
            if (equals >= 0) {
                label = row.left(equals).trimmed();
                const float written = ParseFraction(row.mid(equals + 1));
                // A value above 2 becomes 1 and a negative one becomes 0, so 40 turns into 1 and
                // -0.1 into 0, both reported later. Values from 0 to 2 stay as written, even 1.5.
                occupancy = written > 2 ? 1 : std::max(written, 0.0F);
                if (occupancy != written)
                    m_occupancyReplaced << label.left(4);
                const qsizetype comma = row.indexOf(u',');
                row = comma < 0 ? QString() : row.mid(comma + 1).trimmed();
            } else {
                // Without an equals sign the whole rest is the label, the site is full and no
                // further species follows.
                row.clear();
            }
            site.Label = label.left(4);
            site.Occupancy = occupancy;
            if (row.isEmpty())
                return;
            // Copied by value before another atom is added, since the reference `site` may not
            // survive the list's growth. The copy passes coordinates and B on to the next species,
            // whose label and occupancy the next round overwrites.
            const AtomRec previous = site;
            if (!AddReadAtom(s, m_read.State))
                return;
            s.Atoms.Last() = previous;
        }
    }

    // Skips everything up to "References:" and then joins the remaining lines of the page with
    // blanks. Each loses its first two characters and a closing ";;", so "- Title;;" adds "Title".
    void ReferenceList()
    {
        bool started = false;
        while (!AtEnd()) {
            QString line = Line();
            if (!started) {
                started = line == u"References:";
                continue;
            }
            line = line.mid(2).trimmed();
            if (line.isEmpty())
                continue;
            if (line.endsWith(u";;"))
                line.chop(2);
            S().Reference += (S().Reference.isEmpty() ? QString() : QStringLiteral(" ")) + line;
        }
    }

    const QStringList& m_lines;
    // The shared cursor: whichever method takes a line moves it for all the others.
    qsizetype m_next = 0;
    StructureRead m_read;
    std::array<bool, 6> m_cellGiven{}; // a, b, c, alpha, beta, gamma
    QStringList m_occupancyReplaced;   // those of species whose occupancy is above 2 or below 0
};

} // namespace

QStringList WebPageLines(const QString& html)
{
    // A page sets non-breaking spaces between words and cells, and minus signs before numbers.
    QString page = html;
    // Done before the tags are cut, so that an entity standing alone between two cells counts as
    // blank there.
    for (const QString& blank : {QStringLiteral("&nbsp;"), QStringLiteral("&#160;"), QString(QChar(0xa0))})
        page.replace(blank, QStringLiteral(" "));
    for (const QString& minus : {QStringLiteral("&minus;"), QString(QChar(0x2212))})
        page.replace(minus, QStringLiteral("-"));
    // The character after the name is checked so that "<pre" does not pass for "<p", nor "<thead"
    // for "<th".
    const auto isTag = [](QStringView tag, QStringView name) {
        // The name in any case, alone or with attributes after it.
        return tag.startsWith(name, Qt::CaseInsensitive) &&
               (tag.size() == name.size() || tag[name.size()] == u'>' || tag[name.size()].isSpace());
    };
    QString text;
    qsizetype p = 0;
    while (p < page.size()) {
        const qsizetype open = page.indexOf(u'<', p);
        // Text is copied only when a tag follows it, so whatever stands behind the last tag is
        // left out.
        if (open < 0)
            break;
        const QStringView tag = QStringView(page).mid(open);
        const bool cell = isTag(tag, u"<td") || isTag(tag, u"<th");
        // Blanks and tabs that set out the page's source between two cells of a row make no cell of their own.
        const QStringView between = QStringView(page).mid(p, open - p);
        // Blank text before a cell is still kept when it holds a newline, because line breaks of
        // the source remain line breaks in the result.
        if (!cell || !between.trimmed().isEmpty() || between.contains(u'\n'))
            text += between;
        // Paragraphs, rows and table ends start a new line, and other tags vanish. "<tr><td>A</td>
        // <td></td><td>B</td>" becomes a newline and then tab, A, tab, tab, B, so the empty cell
        // keeps its place.
        if (isTag(tag, u"<p") || tag.startsWith(u"<tr", Qt::CaseInsensitive) || isTag(tag, u"</table"))
            text += u'\n';
        else if (cell)
            text += u'\t'; // each cell of a row, even an empty one, after a tab
        const qsizetype close = page.indexOf(u'>', open);
        if (close < 0)
            break; // a tag that never ends: the page ends there
        p = close + 1;
    }
    return SplitLines(text);
}

StructureRead ReadWebPageBytes(const QByteArray& page, const StructRec& options)
{
    // Tested here as well, because callers may pass bytes that did not come through ReadWebPage.
    if (page.size() > LargestPage)
        throw Error(ErrorNumber::BadFileFormat, Str::WebPageUnreadable);
    // Kept in a variable because the parser refers to the list instead of copying it.
    const QStringList lines = WebPageLines(FromAnsi(page));
    return PageParser(lines, options).Run();
}

StructureRead ReadWebPage(const QString& path, const StructRec& options)
{
    // The length is asked first, so that an oversized file is refused before it is loaded.
    if (SafeFileLen(path) > LargestPage)
        throw Error(ErrorNumber::BadFileFormat, Str::WebPageUnreadable);
    return ReadWebPageBytes(ReadBytes(path), options);
}

} // namespace kelo
