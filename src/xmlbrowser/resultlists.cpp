/*
 * Turns the element of a result table into columns and rows, and those into tab-separated text.
 * ListOfResults looks up the element's name among the known kinds, gathers the rows and hands them
 * to the builder of that kind. A builder lays out the columns first, largely from the first row,
 * and then has FillByName put each value under the column whose key it carries. Keys tell the
 * sources apart: "@d" is an attribute, "d" a child element and "#text" the row's own text. A
 * hidden column has to be added last, because filling takes the back column for values without one
 * of their own.
 */
#include "xmlbrowser/resultlists.h"

#include "platform/numberparse.h"
#include "xmlbrowser/document.h"

#include <algorithm>
#include <map>
#include <ranges>

namespace kelo {
namespace {

enum class Builder { General, PeakSearch, DILines, BondDistances, BondAngles };

struct ListKind {
    // The title in words; XmlSafeName makes the element name from it, so a change here also
    // changes which elements are recognised.
    const char* Caption;
    // The child element with which the rows begin.
    const char* Row;
    Builder Build = Builder::General;
};

const std::vector<ListKind>& ListKinds()
{
    // Built once and never changed, so the pointers that KindOf gives out stay valid.
    static const std::vector<ListKind> kinds = {
        {"Pattern Indexing", "UnitCell"},
        {"Reflections", "Reflection"},
        {"MergedLines", "Line"},
        {"UnitCellList", "UnitCell"},
        {"BondDistances", "Distance", Builder::BondDistances},
        {"Bond Angles", "Angle", Builder::BondAngles},
        {"Peak Search", "Peak", Builder::PeakSearch},
        {"d-I-List", "Peak", Builder::DILines},
        {"AsymmetryAtoms", "Atom"},
        {"UnitCellAtoms", "Atom"},
        {"Cell Refinement", "Reflection"},
        {"PeakPaint", "Peak"},
        {"PeakFit", "Peak"},
        {"Peak-ID-Extended", "Peak"},
        {"Peak-ID-Compact", "Peak"},
        {"Phase Listing", "Phase"},
        {"Theta Calibration", "Reflection"},
        {"Peak Comparison", "Peak"},
        {"Phase ID Report", "Phase"},
        {"Size Strain", "Peak"},
        {"Scan", "Peak"},
        {"Calculate Lattice", "Peak"},
        {"Residual Stress", "Peak"},
        {"Rapid Assay", "Phase"},
    };
    return kinds;
}

const ListKind* KindOf(const QString& name)
{
    for (const ListKind& kind : ListKinds())
        if (XmlSafeName(kind.Caption) == name)
            return &kind;
    return nullptr;
}

/// A number, or a text that is plainly zero, is aligned to the right.
bool AlignsRight(const QString& text)
{
    // The number test alone would leave "0.00" on the left, since its value is 0.
    return Val(text) != 0 || text == "0" || text.startsWith("0.");
}

// True for an element with either a text or a single child: "<Z>4</Z>" counts 0 + 1, while an
// empty element counts 0 and a text beside a child counts 2.
bool HoldsOneNode(const XmlNode& node)
{
    return IsElement(node) && node.Children.size() + (node.Text.isEmpty() ? 0 : 1) == 1;
}

QString ShortHeading(const QString& name)
{
    static const std::map<QString, QString> headings = {
        {"FormulaUnits", "Z"},
        {"Multiplicity", "m"},
        {"AtomicNumber", "N"},
        {"Charge", "OS"},
        {"Occupancy", "Occ"},
        {"PearsonSymbol", "P.S."},
        {"CSD-Number", "CSD#"},
        {"d-I-LineCount", "#d/I"},
        {"Figure-Of-Merit", "FOM"},
        {"SmithSnyder-FOM", "F(N)"},
        {"Unindexed-Peaks", "p?"},
        {"Unmatched-Lines", "r?"},
        {"AverageDelta-2T", "<Delta-2T>"},
        {"AverageDelta-D", "<Delta-D>"},
    };
    if (const auto found = headings.find(name); found != headings.end())
        return found->second;
    // A heading of one letter gets two blanks after it, so "d" becomes "d  ".
    return name.size() == 1 ? name + "  " : name;
}

QString Cell(const QString& text)
{
    return text.isEmpty() ? QString(" ") : text;
}

// The rows are the elements from `first` to the end of the list, whatever their names; what stands
// before it is left out. `first` has to be a child of this very list, not a copy, as it is found
// by its address. Given such an element the result is never empty, which the builders need for
// rows.front().
std::vector<const XmlNode*> RowsFrom(const XmlNode& list, const XmlNode& first)
{
    std::vector<const XmlNode*> rows;
    bool started = false;
    for (const XmlNode& child : list.Children) {
        started = started || &child == &first;
        if (started && IsElement(child))
            rows.push_back(&child);
    }
    return rows;
}

/// Fills the rows, each cell from the attribute or element that its column names: a row that lacks one leaves a blank
/// there, and what no column names goes to the hidden last one.
void FillByName(
    ResultList& result, const std::vector<const XmlNode*>& rows,
    const std::function<void(const XmlNode&, const std::function<void(const QString&, const QString&)>&)>& valuesOf)
{
    for (const XmlNode* row : rows) {
        // Each row gets a cell for each column from the start, so that cells can be reached by
        // column index here and in ResultListText.
        QStringList cells(qsizetype(result.Columns.size()), " ");
        valuesOf(*row, [&](const QString& key, const QString& value) {
            const auto column = std::ranges::find(result.Columns, key, &ResultColumn::Key);
            if (column != result.Columns.end())
                cells[column - result.Columns.begin()] = Cell(value);
            else if (!result.Columns.empty() && result.Columns.back().Hidden)
                cells.back() = Cell(value);
        });
        result.Rows.push_back(cells);
    }
}

void AddHidden(ResultList& result)
{
    // The key is a lone line break, which no attribute key or element name equals, so the column
    // is reached only as the last one.
    result.Columns.push_back({"", false, true, "\n"});
}

/// What a row's child holds is told apart by its name and by the "id" that it may have: the lines of each phase at a
/// peak, or the peaks of each other pattern, are each a child of one name with the id of their phase or pattern.
QString ChildKey(const XmlNode& child)
{
    const std::optional<QString> id = child.Attr("id");
    return id ? child.Name + '\n' + *id : child.Name;
}

/// The first row lays out the columns; a value that only later rows have goes to the hidden last column, but for one
/// with an id of its own, which gets a column beside those of its name. Columns of one name are headed by their ids.
void General(ResultList& result, const std::vector<const XmlNode*>& rows)
{
    const XmlNode& first = *rows.front();
    // "n" is skipped here and again when filling; otherwise its value would land in the hidden
    // column.
    for (const auto& [name, value] : first.Attributes)
        if (name != "n")
            result.Columns.push_back({name, AlignsRight(value), false, '@' + name});
    auto has = [&result](const QString& key) {
        return std::ranges::find(result.Columns, key, &ResultColumn::Key) != result.Columns.end();
    };
    for (const XmlNode& child : first.Children)
        if (HoldsOneNode(child))
            result.Columns.push_back({ShortHeading(child.Name), AlignsRight(child.Text), false, ChildKey(child)});
    for (const XmlNode* row : rows) {
        for (const XmlNode& child : row->Children) {
            // This also passes over the first row's own children, which have their columns by now.
            if (!HoldsOneNode(child) || !child.Attr("id") || has(ChildKey(child)))
                continue;
            const auto sameName =
                std::ranges::find_if(result.Columns | std::views::reverse, [&child](const auto& column) {
                    return column.Key.section('\n', 0, 0) == child.Name;
                });
            // The base of a reverse iterator points one past the column found, so the new one goes
            // right behind the last of its name. With "Line" 1 and "Area" laid out, a "Line" 2
            // from a later row goes between them.
            const auto place = sameName == result.Columns.rend() ? result.Columns.end() : sameName.base();
            result.Columns.insert(place, {ShortHeading(child.Name), AlignsRight(child.Text), false, ChildKey(child)});
        }
    }
    for (ResultColumn& column : result.Columns) {
        const QString name = column.Key.section('\n', 0, 0);
        const auto ofName = std::ranges::count_if(
            result.Columns, [&name](const ResultColumn& each) { return each.Key.section('\n', 0, 0) == name; });
        if (ofName > 1 && column.Key.contains('\n'))
            column.Heading += ' ' + column.Key.section('\n', 1);
    }
    // Not before the insertions above, which may append at the end.
    AddHidden(result);
    FillByName(result, rows, [](const XmlNode& row, const auto& put) {
        for (const auto& [name, value] : row.Attributes)
            if (name != "n")
                put('@' + name, value);
        for (const XmlNode& child : row.Children)
            if (HoldsOneNode(child))
                put(ChildKey(child), child.Text);
    });
}

/// "1234 (56.7%)" gives 1234 and 56.7; a text without "(" only a value.
std::pair<QString, QString> ValueAndShare(const QString& text)
{
    const qsizetype open = text.indexOf('(');
    if (open < 0)
        return {text, {}};
    QString share = text.mid(open + 1);
    // Takes off the closing "%)", so the text has to end with these two characters.
    share.chop(2);
    return {text.left(open).trimmed(), share};
}

// The elements whose text may carry a percentage in parentheses, which is split off into a column
// of its own.
bool HasShare(const QString& name)
{
    return name == "Height" || name == "Area";
}

/// As a general list, laid out by the first row.
void PeakSearch(ResultList& result, const std::vector<const XmlNode*>& rows)
{
    const XmlNode& first = *rows.front();
    if (first.Attr("p"))
        result.Columns.push_back({"p", true, false, "@p"});
    if (first.Attr("hkl"))
        result.Columns.push_back({"(hkl)", true, false, "@hkl"});
    if (first.Attr("d"))
        result.Columns.push_back({"d   ", true, false, "@d"});
    for (const XmlNode& child : first.Children) {
        if (!IsElement(child))
            continue;
        // Only the heading is shortened; the key keeps the element's name, by which the cells are
        // filled.
        const QString heading = child.Name == "d"            ? "d   "
                                : child.Name == "Background" ? "BG"
                                : child.Name == "P2N-Ratio"  ? "P/N"
                                                             : child.Name;
        result.Columns.push_back({heading, true, false, child.Name});
        // The first row decides on the extra column: "1234 (56.7%)" in Height gives the columns
        // "Height" and "Height%". A share that only later rows have goes to the hidden column.
        if (HasShare(child.Name) && child.Text.contains('('))
            result.Columns.push_back({"% ", true, false, child.Name + '%'});
    }
    AddHidden(result);
    FillByName(result, rows, [](const XmlNode& row, const auto& put) {
        // Other attributes are not passed on at all, not even to the hidden column.
        for (const char* name : {"p", "hkl", "d"})
            if (const auto value = row.Attr(name))
                put('@' + QString(name), *value);
        for (const XmlNode& child : row.Children) {
            if (!IsElement(child))
                continue;
            const auto [value, share] =
                HasShare(child.Name) ? ValueAndShare(child.Text) : std::pair(child.Text, QString());
            put(child.Name, value);
            if (!share.isEmpty())
                put(child.Name + '%', share);
        }
    });
}

void DILines(ResultList& result, const XmlNode& list, const std::vector<const XmlNode*>& rows)
{
    if (rows.front()->Attr("hkl"))
        result.Columns.push_back({"(hkl)", true, false, "@hkl"});
    // The unit only changes the heading, the values are shown as they stand. Without the attribute
    // it is the angstrom sign.
    const QString unit = list.Attr("d") == "Nanometer" ? "nm" : QString::fromUtf8("\u00c5");
    result.Columns.push_back({"d(" + unit + ')', true, false, "@d"});
    result.Columns.push_back({"Intensity", true, false, "#text"});
    AddHidden(result);
    FillByName(result, rows, [](const XmlNode& row, const auto& put) {
        for (const char* name : {"hkl", "d"})
            if (const auto value = row.Attr(name))
                put('@' + QString(name), *value);
        put("#text", row.Text);
    });
}

// `ends` names the attributes of the atoms, at most three as there are three headings, and `value`
// heads the row's own text. The columns do not depend on the first row, and there is no hidden
// one.
void Bonds(ResultList& result, const std::vector<const XmlNode*>& rows, const QStringList& ends, const QString& value)
{
    const QStringList headings = {"From", "To", "To"};
    for (qsizetype i = 0; i < ends.size(); ++i)
        result.Columns.push_back({headings[i], false, false, '@' + ends[i]});
    result.Columns.push_back({value, false, false, "#text"});
    FillByName(result, rows, [&ends](const XmlNode& row, const auto& put) {
        for (const QString& end : ends)
            if (const auto text = row.Attr(end))
                put('@' + end, *text);
        put("#text", row.Text);
    });
}

} // namespace

bool IsResultListName(const QString& name)
{
    return KindOf(name) != nullptr;
}

QString ResultListTitle(const QString& name)
{
    const ListKind* kind = KindOf(name);
    // A name that is no result table is its own title.
    return kind ? QString(kind->Caption) : name;
}

bool IsEmbeddedFileName(const QString& name)
{
    return name == "File";
}

ResultList ListOfResults(const XmlNode& list)
{
    ResultList result;
    const ListKind* kind = KindOf(list.Name);
    if (!kind)
        return result;
    // Without a row to start from the list stays without columns, as for an unknown name.
    const XmlNode* first = list.Find(kind->Row);
    if (!first)
        return result;
    const std::vector<const XmlNode*> rows = RowsFrom(list, *first);
    switch (kind->Build) {
    case Builder::General:
        General(result, rows);
        break;
    case Builder::PeakSearch:
        PeakSearch(result, rows);
        break;
    case Builder::DILines:
        DILines(result, list, rows);
        break;
    case Builder::BondDistances:
        Bonds(result, rows, {"From", "To"}, "Distance");
        break;
    case Builder::BondAngles:
        // Shown under "From", "To", "To" and "Angle".
        Bonds(result, rows, {"A", "B", "C"}, "Angle");
        break;
    }
    return result;
}

QString ResultListText(const QString& title, const ResultList& list)
{
    if (list.Rows.empty())
        return {};
    // Cells are matched to columns by index, so `cells` needs one for each column, hidden ones
    // included.
    auto line = [&list](const QStringList& cells) {
        QStringList shown;
        for (size_t i = 0; i < list.Columns.size(); ++i)
            if (!list.Columns[i].Hidden)
                shown << cells[qsizetype(i)];
        return shown.join('\t') + "\r\n";
    };
    QStringList headings;
    // Hidden headings are collected too, to keep the indexes in step; `line` leaves them out.
    for (const ResultColumn& column : list.Columns)
        headings << column.Heading;
    QString text = title + "\r\n" + line(headings);
    for (const QStringList& row : list.Rows)
        text += line(row);
    return text;
}

} // namespace kelo
