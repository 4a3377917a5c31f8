#include "engine/refdb/index/patterntable.h"

#include "engine/core/cardtexts/summarytexts.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/cardcell.h"
#include "engine/refdb/index/mineralindex.h"
#include "engine/structures/spacegroups.h"
#include "platform/textfile.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <charconv>

namespace kelo {
namespace {

enum Column {
    Source,
    Name,
    Formula,
    System,
    GroupNumber,
    GroupSymbol,
    CellConstants,
    Density,
    RIR,
    Lines,
    ColumnCount
};

CardSystem SystemOf(QStringView name, int groupNumber)
{
    constexpr std::array rhombohedralGroups{146, 148, 155, 160, 161, 166, 167};
    if (name == u"trigonal")
        return std::ranges::count(rhombohedralGroups, groupNumber) ? CardSystem::Rhombohedral : CardSystem::Hexagonal;
    return SystemName(name.left(1).toString().toUpper() + name.mid(1).toString());
}

/// "C 1 2/c 1" gives "C2/c", and "F d -3 m :2" gives "Fd-3m".
QString ShortSymbol(const QString& symbol, CardSystem system)
{
    QStringList parts = symbol.section(u':', 0, 0).split(u' ', Qt::SkipEmptyParts);
    if (system == CardSystem::Monoclinic)
        parts.removeAll("1");
    return parts.join("");
}

/// The usual symbol of the summary's group number.
QString StandardSymbol(const CardSummary& summary)
{
    CellRec cell;
    MatchSpaceGroup(summary, cell);
    return SpaceGroupTable.Has(cell.SpaceGroup) ? SpaceGroupTable[cell.SpaceGroup].Symbol : QString();
}

/// Whether a card's phase can be a mineral as far as its formula tells: a single element is one only where it occurs
/// native in nature. The others, as the alkali and rare-earth metals or the noble gases, are known only as made.
bool OccursNative(QStringView formula)
{
    static const QRegularExpression element(R"(^\s*([A-Z][a-z]?)[0-9.]*\s*$)");
    const QRegularExpressionMatch single = element.match(formula.toString());
    if (!single.hasMatch())
        return true;
    constexpr std::array native{u"Ag", u"Al", u"As", u"Au", u"Bi", u"C",  u"Cd", u"Cr", u"Cu", u"Fe", u"Hg",
                                u"In", u"Ir", u"Ni", u"Os", u"Pb", u"Pd", u"Pt", u"Rh", u"Ru", u"S",  u"Sb",
                                u"Se", u"Si", u"Sn", u"Ta", u"Te", u"Ti", u"V",  u"W",  u"Zn"};
    return std::ranges::find(native, single.capturedView(1)) != native.end();
}

/// Phases that have no name are called by their formula, and synthetic ones by several words, though the mineral source
/// names some minerals by several words too. It names an element by its name also where the element is no mineral.
bool IsMineral(QStringView source, const QString& name, QStringView formula)
{
    static const QRegularExpression word("[a-z]{2}");
    return name.contains(word) && (source.startsWith(u"amcsd") || !name.contains(u' ')) && OccursNative(formula);
}

/// A whole field as a number, 0 where it is none, as the toolkit's own conversion reads it. A field of plain digits
/// is read in place; any other, as one with spaces, a plus sign, "inf" or a number out of range, goes to the toolkit.
template <typename Number>
Number FieldValue(QStringView field)
{
    std::array<char, 32> digits{};
    const bool plain = !field.isEmpty() && field.size() <= qsizetype(digits.size()) &&
                       (field.back().isDigit() || field.back() == u'.') &&
                       std::ranges::all_of(field, [](QChar c) { return c.unicode() < 0x80; });
    if (plain) {
        std::ranges::transform(field, digits.begin(), [](QChar c) { return static_cast<char>(c.unicode()); });
        const char* const end = digits.data() + field.size();
        if constexpr (std::is_integral_v<Number>) {
            Number whole = 0;
            if (const auto [stop, error] = std::from_chars(digits.data(), end, whole);
                error == std::errc() && stop == end)
                return whole;
        } else {
            double value = 0;
            if (const auto [stop, error] = std::from_chars(digits.data(), end, value);
                error == std::errc() && stop == end)
                return static_cast<Number>(value);
        }
    }
    if constexpr (std::is_integral_v<Number>)
        return field.toInt();
    else
        return field.toFloat();
}

/// The parts of `text` between the separators, none of them empty; `part` takes each in turn.
template <typename Part>
void ForEachPart(QStringView text, QChar separator, Part part)
{
    qsizetype start = 0;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        if (at < text.size() && text[at] != separator)
            continue;
        if (at > start)
            part(text.sliced(start, at - start));
        start = at + 1;
    }
}

/// The first `N` fields that `separator` parts, empty where there are fewer.
template <std::size_t N>
std::array<QStringView, N> FieldsOf(QStringView text, QChar separator)
{
    std::array<QStringView, N> fields;
    std::size_t n = 0;
    qsizetype start = 0;
    for (qsizetype at = 0; at <= text.size() && n < N; ++at) {
        if (at < text.size() && text[at] != separator)
            continue;
        fields[n++] = text.sliced(start, at - start);
        start = at + 1;
    }
    return fields;
}

/// Each line as "spacing:intensity:h,k,l".
std::vector<LineRec> LinesOf(QStringView text)
{
    std::vector<LineRec> lines;
    lines.reserve(text.count(u' ') + 1);
    ForEachPart(text, u' ', [&lines](QStringView item) {
        const auto [spacing, intensity, indices] = FieldsOf<3>(item, u':');
        const auto [h, k, l] = FieldsOf<3>(indices, u',');
        lines.push_back({.D = FieldValue<float>(spacing),
                         .Intensity = FieldValue<int>(intensity),
                         .H = FieldValue<int>(h),
                         .K = FieldValue<int>(k),
                         .L = FieldValue<int>(l)});
    });
    return lines;
}

CardSummary SummaryOf(const QList<QStringView>& row)
{
    CardSummary summary{.Source = DataSource::Calculated,
                        .System = SystemOf(row[System], FieldValue<int>(row[GroupNumber])),
                        .SGNumber = Narrow<std::uint8_t>(FieldValue<int>(row[GroupNumber])),
                        .Density = FieldValue<float>(row[Density]),
                        .RIR = FieldValue<float>(row[RIR])};
    const auto constants = FieldsOf<6>(row[CellConstants], u' ');
    for (int axis = 0; axis < 3; ++axis) {
        summary.Edge[axis] = FieldValue<float>(constants[axis]);
        summary.Angle[axis] = FieldValue<float>(constants[3 + axis]);
    }
    const QString symbol = ShortSymbol(row[GroupSymbol].toString(), summary.System);
    SetSGSymbol(summary, symbol.isEmpty() ? StandardSymbol(summary) : symbol);
    return summary;
}

/// Minerals count as common and other compounds as intermediate, unless an unlikely density marks a poor entry.
void Classify(ReferencePattern& pattern)
{
    CardSummary& summary = pattern.Summary;
    if (summary.Density < 0.5F || summary.Density > 30)
        summary.ClassBits |= CardSummary::Uncommon;
    else if (pattern.MineralGroup == 0)
        summary.ClassBits |= CardSummary::Intermediate;
    if (pattern.Note.startsWith("iza"))
        summary.SubfileBits |= SubfileBit(Subfile::Zeolites);
}

ReferencePattern PatternOf(const QList<QStringView>& row, const CardId& id)
{
    if (row.size() < ColumnCount)
        ThrowBadData();
    ReferencePattern pattern{.Id = id,
                             .Name = row[Name].toString(),
                             .Formula = row[Formula].toString(),
                             .Note = row[Source].toString(),
                             .Summary = SummaryOf(row),
                             .Lines = LinesOf(row[Lines])};
    pattern.MineralGroup = IsMineral(row[Source], pattern.Name, row[Formula]) ? 1 : 0;
    DeriveCardData(pattern);
    Classify(pattern);
    return pattern;
}

} // namespace

std::vector<ReferencePattern> ReadPatternTable(const QString& path, int set)
{
    const QStringList rows = ReadLines(path).mid(1);
    if (rows.size() > ListLimit)
        ThrowOverflow();
    std::vector<ReferencePattern> patterns;
    for (const QString& row : rows)
        patterns.push_back(PatternOf(QStringView(row).split(u'\t'), {set, CountOf(patterns) + 1}));
    return patterns;
}

void WritePatternDatabase(std::span<const ReferencePattern> patterns, const QString& basePath,
                          const QByteArray& description)
{
    FileSwap swap;
    IndexWriter database(swap, basePath, DbKind::UserFile);
    MineralIndexWriter minerals;
    for (const ReferencePattern& pattern : patterns) {
        database.Add(pattern);
        minerals.Add(pattern);
    }
    minerals.WriteTo(database);
    if (!description.isEmpty())
        database.AddCompanion("xrd", description);
    database.Finish();
    swap.Commit();
}

} // namespace kelo
