#include "engine/refdb/index/patterntable.h"

#include "engine/core/cardtexts/summarytexts.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/cardcell.h"
#include "engine/refdb/index/mineralindex.h"
#include "engine/structures/spacegroups.h"
#include "platform/textfile.h"

#include <QRegularExpression>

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

std::vector<LineRec> LinesOf(QStringView text)
{
    std::vector<LineRec> lines;
    for (const QStringView item : text.split(u' ', Qt::SkipEmptyParts)) {
        const auto fields = item.split(u':');
        const auto hkl = fields.value(2).split(u',');
        lines.push_back({.D = fields.value(0).toFloat(),
                         .Intensity = fields.value(1).toInt(),
                         .H = hkl.value(0).toInt(),
                         .K = hkl.value(1).toInt(),
                         .L = hkl.value(2).toInt()});
    }
    return lines;
}

CardSummary SummaryOf(const QList<QStringView>& row)
{
    CardSummary summary{.Source = DataSource::Calculated,
                        .System = SystemOf(row[System], row[GroupNumber].toInt()),
                        .SGNumber = Narrow<std::uint8_t>(row[GroupNumber].toInt()),
                        .Density = row[Density].toFloat(),
                        .RIR = row[RIR].toFloat()};
    const auto constants = row[CellConstants].split(u' ');
    for (int axis = 0; axis < 3; ++axis) {
        summary.Edge[axis] = constants.value(axis).toFloat();
        summary.Angle[axis] = constants.value(3 + axis).toFloat();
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
