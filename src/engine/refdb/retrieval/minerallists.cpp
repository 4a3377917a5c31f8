/*
 * Locates and reads the text files behind the mineral pickers. GroupFileName and NameListFile
 * derive a path from the databases at hand, and FindOwnNameList looks for a user's list by name.
 * The paths then go to ReadGroupNames or ReadNameList, which skip the first line and cut the
 * others at fixed columns.
 */
#include "engine/refdb/retrieval/minerallists.h"

#include "engine/core/folders.h"
#include "engine/model/cards.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/indexscans.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/textfile.h"

namespace kelo {
namespace {

// Without a linked database, or with a mask of 0, every line is wanted. A final '*' is tested
// against the Deleted bit alone; the split into calculated and ordinary sets applies only to
// RdbAll.
bool PhaseWanted(const QString& line, std::optional<int> db)
{
    const int mask = RefDbOptions.RdbPhaseMask;
    if (!db || !IsLinkedDB(*db) || mask == 0)
        return true;
    if (line.endsWith('*'))
        return mask & RdbPhase::Deleted;
    return RefDB[*db].Kind != DbKind::RdbAll ||
           mask & (InCalcSets(line.left(2).toInt()) ? RdbPhase::Calculated : RdbPhase::Ordinary);
}

} // namespace

QString GroupFileName()
{
    const int current = RefDbOptions.CurrentRefDB;
    // An RdbAll database uses its own group file; any other one uses that of the mineral database
    // on its side, linked or not.
    const std::optional<int> db = RefDB[current].Kind == DbKind::RdbAll
                                      ? current
                                      : FindDBOfKind(IsLinkedDB(current) ? DbKind::RdbMinerals : DbKind::Minerals);
    return db ? DBFileName(*db, "grp") : QString();
}

QStringList ReadGroupNames(const QString& path)
{
    constexpr int MostGroups = 500, NameColumn = 4;
    // Dropping the first line puts group 1 at index 0, so the position of a name gives its group
    // number.
    QStringList groups = ReadLines(path).mid(1, MostGroups);
    for (QString& group : groups)
        group = group.mid(NameColumn).trimmed();
    return groups;
}

QString NameListFile()
{
    const std::optional<int> db = NameIndexDB();
    return db ? DBFileName(*db, "who") : QString();
}

QString FindOwnNameList(const QString& name)
{
    constexpr int TitleBytes = 12;
    for (const QString& folder : {IndexFolder(), UserFolder})
        if (const QString path = FindFile(folder + SetFileExt(CheckFileName(name), "who"));
            SafeFileLen(path) > TitleBytes)
            return path;
    return {};
}

std::vector<MineralName> ReadNameList(const QString& path, std::optional<int> db)
{
    constexpr int NumberLength = 7, NameColumn = 8, ShortestLine = 10;
    const QString separator = " | ";
    std::vector<MineralName> names;
    for (const QString& stored : ReadLines(path).mid(1)) {
        const QString line = stored.trimmed();
        if (line.size() < ShortestLine || !PhaseWanted(line, db))
            continue;
        const QString texts = line.mid(NameColumn);
        // "05-0490 Quartz | SiO2" gives number "05-0490", name "Quartz" and formula "SiO2". Only
        // the first separator divides; any later one stays in the formula.
        names.push_back({texts.section(separator, 0, 0), texts.section(separator, 1), line.left(NumberLength)});
        if (CountOf(names) == MaxListedCards)
            break;
    }
    return names;
}

} // namespace kelo
