#include "engine/structuredb/structurelists.h"

#include "engine/structuredb/structfilecheck.h"
#include "platform/convert.h"
#include "platform/numberparse.h"

#include <algorithm>
#include <limits>

namespace kelo {

namespace {

constexpr int HeadLinesSearched = 5;
constexpr int NumberWidth = 5;

} // namespace

std::optional<StructureListHead> FindStructureListHead(const QStringList& lines)
{
    for (int i = 0; i < std::min(int(lines.size()), HeadLinesSearched); ++i)
        if (const qsizetype at = lines[i].indexOf(QStringLiteral("GCSD#")); at >= 0)
            return StructureListHead{.Line = i, .Column = int(at)};
    return std::nullopt;
}

int StructureListNumber(const QString& line, const StructureListHead& head)
{
    const auto isDigit = [&line](qsizetype i) { return line[i] >= u'0' && line[i] <= u'9'; };
    qsizetype first = head.Column;
    qsizetype end = std::min(line.size(), qsizetype(head.Column) + NumberWidth);
    if (first >= end)
        return 0;
    // A number of more digits than the heading has characters runs out of the column, to the left where the numbers
    // stand right-aligned under it: it is read whole, not as the digits of it that the column holds.
    if (isDigit(first))
        while (first > 0 && isDigit(first - 1))
            --first;
    if (isDigit(end - 1))
        while (end < line.size() && isDigit(end))
            ++end;
    return ClampToInt(Val(QStringView(line).mid(first, end - first)), 0, std::numeric_limits<int>::max());
}

std::optional<GcsdRecord> ReadGcsdNumber(const QString& gcsdPath, int number)
{
    if (number <= 0)
        return std::nullopt;
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(gcsdPath);
    const auto at = std::ranges::find_if(
        entries, [number](const GcsdEntry& entry) { return entry.Number == number && !entry.Deleted; });
    if (at == entries.end())
        return std::nullopt;
    return ReadStoredStructure(gcsdPath, *at);
}

} // namespace kelo
