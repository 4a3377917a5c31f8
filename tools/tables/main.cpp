// kelo-tables SOURCE TARGET: turns the text tables of the folder SOURCE into the files that the program reads.
// The columns of each table are named at its head.

#include "engine/structures/brindley.h"
#include "engine/structures/geometry/radiirecords.h"
#include "engine/structures/tablerecords.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "platform/textfile.h"

#include <cstdio>

namespace kelo {

namespace {

/// The cells of one line, taken from left to right.
class Row {
public:
    // Empty cells are kept, so two separators in a row still hold a column's place.
    Row(const QString& line, QChar separator) : m_cells(line.split(separator)) {}

    // Each call uses up a cell, so callers must ask for the columns in file order. A row that runs
    // short throws; cells left over go unnoticed.
    QString Text()
    {
        if (m_cells.isEmpty())
            ThrowBadData();
        return m_cells.takeFirst();
    }

    // The comma fold runs left to right, so the fields take their cells in the order they are
    // passed.
    template <class... T>
    void Numbers(T&... fields)
    {
        (Number(fields), ...);
    }

private:
    template <class T>
    void Number(T& field)
    {
        // A field with begin() is filled element by element: an array of 19 floats takes 19 cells.
        // Any other field takes one cell, which must parse as a number; an integer field drops the
        // fraction.
        if constexpr (requires { field.begin(); }) {
            for (auto& element : field)
                Number(element);
        } else if (const std::optional<double> value = ParseNumber(Text())) {
            field = static_cast<T>(*value);
        } else {
            ThrowBadData();
        }
    }

    QStringList m_cells;
};

std::vector<Row> ReadRows(const QString& path)
{
    std::vector<Row> rows;
    // Lines starting with # are comments and give no row.
    for (const QString& line : ReadLines(path))
        if (!line.startsWith(u'#'))
            rows.emplace_back(line, u'\t');
    return rows;
}

template <class Record>
QByteArray TaggedTable(std::vector<Record> records)
{
    Codec out;
    XferIndexed(out.Tag(TableTag), records);
    return out.Bytes();
}

QByteArray Elements(std::vector<Row> rows)
{
    Codec out;
    out.Tag(TableTag);
    for (Row& row : rows) {
        // Braced initializers are evaluated left to right, so the first cell is the symbol and the
        // second the name.
        ElemRec element{.Symbol = row.Text(), .Name = row.Text()};
        row.Numbers(element.Column, element.Row, element.Weight, element.MAC);
        out.Put(element);
    }
    return out.Bytes();
}

QByteArray ScatteringFactors(std::vector<Row> rows)
{
    std::vector<ScatFactorRec> factors;
    for (Row& row : rows) {
        factors.push_back({.Species = row.Text(), .Source = row.Text()});
        // Continues on the same row after the two text cells, filling the record just added.
        row.Numbers(factors.back().F);
    }
    return TaggedTable(factors);
}

QByteArray AbsorptionFactors(std::vector<Row> rows)
{
    Codec out;
    for (Row& row : rows) {
        // Read only to step past the first column; the output holds just the 19 factors of each
        // row, with no tag ahead of them.
        float muR = 0;
        std::array<float, 19> factors{};
        row.Numbers(muR, factors);
        out.F32(factors);
    }
    return out.Bytes();
}

QByteArray BrindleyFactors(std::vector<Row> rows)
{
    std::array<BrindleyPoint, 29> table{};
    // The table has a fixed size, so both missing and surplus rows are refused. The loop below
    // relies on this when it indexes rows.
    if (rows.size() != table.size())
        ThrowBadData();
    for (std::size_t i = 0; i < table.size(); ++i)
        rows[i].Numbers(table.at(i).Argument, table.at(i).Factor);
    Codec out;
    out.Tag(BrindleyTag).Record(table);
    return out.Bytes();
}

/// The tag, the position (counted from 1) of each element's curve, then the curves: a count and the points.
QByteArray AnomalousDispersion(std::vector<Row> rows)
{
    // One slot per element, so rows of different elements may be mixed in the source; the points
    // of one element keep their file order.
    std::vector<std::vector<AnomalousPoint>> curves(LastAnomalousElement);
    for (Row& row : rows) {
        int element = 0;
        AnomalousPoint point;
        row.Numbers(element, point.Energy, point.FPrime, point.FDoublePrime);
        // Elements count from 1 and slots from 0, so this check must come before the indexing.
        if (element < 1 || element > LastAnomalousElement)
            ThrowBadData();
        curves[element - 1].push_back(point);
    }
    Codec out;
    out.Tag(TableTag);
    // The first curve follows the 2-byte tag and one 4-byte position per element; the final 1 is
    // there because positions count from 1.
    qint64 position = 2 + 4 * LastAnomalousElement + 1;
    for (const auto& curve : curves) {
        // An element without rows has an empty curve and is held to the same limits.
        if (CountOf(curve) < FewestAnomalousPoints || CountOf(curve) > MostAnomalousPoints)
            ThrowBadData();
        out.Write<std::int32_t>(position);
        // A curve takes 2 bytes for its count and 12 per point: after one of 10 points, the next
        // starts 122 bytes further on.
        position += 2 + 12 * CountOf(curve);
    }
    // Must go through the curves in the same order as the loop above, or the stored positions
    // would point at the wrong ones.
    for (auto& curve : curves)
        out.Write<std::int16_t>(CountOf(curve)).Items(curve, CountOf(curve));
    return out.Bytes();
}

QByteArray Radii(std::vector<Row> rows)
{
    NumberedList<RadiusRec> table;
    for (Row& row : rows) {
        RadiusRec& radius = table.Add({.Key = row.Text()});
        row.Numbers(radius.StdRadius);
    }
    return RadiiFileBytes(table);
}

/// From a text such as "-x+y,-x,z+2/3".
SymOpRec Operator(const QString& triplet)
{
    SymOpRec op;
    // Fewer than three components make Text() throw.
    Row components(triplet, u',');
    for (SymOpRow& row : op) {
        const QString text = components.Text();
        const auto coefficient = [&](QChar axis) {
            // The minus is tested first because "-x" also contains "x". "-x+y" gives -1 for x, 1
            // for y and 0 for z.
            return text.contains(u'-' + QString(axis)) ? -1 : text.contains(axis);
        };
        row = {.Cx = coefficient(u'x'), .Cy = coefficient(u'y'), .Cz = coefficient(u'z')};
        // The translation is what follows the last plus: "z+2/3" gives 2 and 3. Without a slash
        // the fields stay as initialized above.
        if (text.contains(u'/'))
            Row(text.section(u'+', -1), u'/').Numbers(row.TransNum, row.TransDen);
    }
    return op;
}

/// Returns the table of the groups, and adds their operators to `operatorFile`.
QByteArray SpaceGroups(std::vector<Row> rows, Codec& operatorFile)
{
    std::vector<SpaceGroupRec> groups(1); // entry 0 stands for no group
    for (Row& row : rows) {
        SpaceGroupRec& group = groups.emplace_back();
        row.Numbers(group.GroupNumber);
        group.Symbol = row.Text();
        group.SettingText = row.Text();
        row.Numbers(group.EntryCode, group.CrystalSystem, group.AxisSetting, group.LaueCode, group.GeneralMultiplicity,
                    group.CentricFlag);
        // The conditions share one tab-separated cell, with spaces between the numbers.
        Row(row.Text(), u' ').Numbers(group.Conditions);

        std::vector<SymOpRec> operators;
        // Single spaces separate the operators, so a triplet can't contain one itself.
        std::ranges::transform(row.Text().split(u' '), std::back_inserter(operators), Operator);
        // An index from 0, not a count: four operators give 3.
        group.LastOperator = CountOf(operators) - 1;
        // Must be taken before this group's operators are appended, as it marks where they begin,
        // counted from 1. With only the 2-byte tag written, the first group gets 3.
        group.OpsPosition = CountOf(operatorFile.Bytes()) + 1;
        XferIndexed(operatorFile, operators);
    }
    return TaggedTable(groups);
}

// Both folders must end in a slash, since file names are appended directly. An error stops the
// run, and files already saved stay in place.
void WriteTables(const QString& source, const QString& target)
{
    MakeFolder(target);
    SaveBytes(target + "KELO6.ATM", Elements(ReadRows(source + "elements.tsv")));
    SaveBytes(target + "kelo6.scf", ScatteringFactors(ReadRows(source + "scattering.tsv")));
    SaveBytes(target + "kelo6.cac", AbsorptionFactors(ReadRows(source + "cylinder.tsv")));
    SaveBytes(target + "kelo6.sac", AbsorptionFactors(ReadRows(source + "sphere.tsv")));
    SaveBytes(target + "kelo6.bct", BrindleyFactors(ReadRows(source + "brindley.tsv")));
    SaveBytes(target + "kelo6.asf", AnomalousDispersion(ReadRows(source + "anomalous.tsv")));
    // This table stays text and is passed on line by line, without being parsed into rows.
    SaveLines(target + "kelo6.srm", ReadLines(source + "kelo6.srm"));
    SaveBytes(target + "kelo6.rad", Radii(ReadRows(source + "radii.tsv")));
    SaveLines(target + "kelo6.rds", ReadLines(source + "kelo6.rds"));
    SaveLines(target + "kelo6.xyz", ReadLines(source + "kelo6.xyz"));

    Codec operators;
    // The tag goes in before SpaceGroups runs, because the positions stored there count the bytes
    // already written.
    operators.Tag(TableTag);
    SaveBytes(target + "kelo6.sgc", SpaceGroups(ReadRows(source + "spacegroups.tsv"), operators));
    // Saved last, since the call above is what fills it with operators.
    SaveBytes(target + "kelo6.sym", operators.Bytes());
}

} // namespace

} // namespace kelo

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: kelo-tables SOURCE TARGET\n", stderr);
        return 2;
    }
    try {
        kelo::WriteTables(kelo::AddSlash(QFile::decodeName(argv[1])), kelo::AddSlash(QFile::decodeName(argv[2])));
        return 0;
    } catch (const kelo::Error& error) {
        std::fprintf(stderr, "kelo-tables: %s\n", error.what());
        return 1;
    }
}
