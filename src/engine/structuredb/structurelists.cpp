#include "engine/structuredb/structurelists.h"

#include "platform/convert.h"
#include "platform/numberparse.h"

#include <algorithm>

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
    return ClampToInt(Val(QStringView(line).mid(head.Column, NumberWidth)), 0, 99999);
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
    return ReadGcsdStructure(gcsdPath, *at);
}

} // namespace kelo
