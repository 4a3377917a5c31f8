#include "engine/structuredb/categories.h"

#include "engine/core/settings/databasepaths.h"
#include "engine/structuredb/strings.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/textfile.h"

#include <cmath>

namespace kelo {

QString CategoryFile()
{
    return CsdFile("category.tab");
}

std::vector<StructureCategory> ReadCategories(const QString& path)
{
    // Fifteen names take a few hundred bytes: a file grown beyond a megabyte, as a copy gone wrong leaves it, is read
    // in its first one, where it took gigabytes of memory and seconds each time the window opened.
    constexpr qint64 MostBytes = 1 << 20;
    std::vector<StructureCategory> categories;
    QStringList lines;
    try {
        if (FileExists(path))
            lines = SplitLines(DecodeText(ReadBytes(path, MostBytes)));
    } catch (const Error&) {
        return categories;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        // The range is seen before the number is rounded, which a number beyond a whole one's would wrap.
        const double value = std::round(Val(line));
        if (!(value >= 1 && value <= MostCategories))
            continue;
        const auto id = int(value);
        qsizetype at = line.indexOf(u'=');
        if (at < 0)
            at = line.indexOf(u':');
        if (at < 0)
            at = line.indexOf(u' ');
        const QString name = at < 0 ? QString() : line.mid(at + 1).trimmed();
        if (!name.isEmpty())
            categories.push_back({id, name});
    }
    return categories;
}

void WriteDefaultCategories(const QString& path)
{
    QStringList lines{GetResText(Str::CategoryTitle)};
    int id = 0;
    for (const ResText& name : {Str::Inorganics, Str::Organics, Str::Minerals, Str::Metallics, Str::Cements})
        lines << QString::number(++id) + " = " + GetResText(name);
    SaveLines(path, lines);
}

int CategoryBit(int id)
{
    return id >= 1 && id <= MostCategories ? 1 << (id - 1) : 0;
}

} // namespace kelo
