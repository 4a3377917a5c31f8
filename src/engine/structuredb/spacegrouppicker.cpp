/*
 * Lists the space groups of one crystal system as picker rows, finds a row by table entry or typed
 * symbol, and puts a chosen entry into a structure. An entry is a 1-based index into
 * SpaceGroupTable; rows carry it through merging and sorting, so that a row's Entry can go
 * straight to PickSpaceGroupOf. A separate count reads the database directories to tell how many
 * structures depend on the places of the user groups from a given one on.
 */
#include "engine/structuredb/spacegrouppicker.h"

#include "engine/model/refdatabases.h"
#include "engine/structuredb/gcsdfiles.h"
#include "engine/structures/cellrules.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structureedits.h"
#include "platform/files.h"

#include <QDir>

#include <algorithm>

namespace kelo {

namespace {

// The keys of one group number span 100000, so the order holds only while the entry stays below
// 1000 and the Laue code below 100.
constexpr int NumberKey = 100000;
constexpr int LaueKey = 1000;

} // namespace

QString SystemRangeText(CrystalSystem system)
{
    int count = 0;
    int lowest = 999;
    int highest = 0;
    for (const SpaceGroupRec& group : SpaceGroupTable.Items()) {
        if (group.CrystalSystem != system)
            continue;
        // Table entries are counted, not distinct numbers: two settings of one number add 2 and
        // leave the range as it is.
        ++count;
        lowest = std::min(lowest, group.GroupNumber);
        highest = std::max(highest, group.GroupNumber);
    }
    return FillSystemList(false).value(int(system)) + QString(" (%1-%2=%3)").arg(lowest).arg(highest).arg(count);
}

std::vector<SpaceGroupRow> SpaceGroupRows(CrystalSystem system, int current)
{
    struct Keyed {
        qint64 Key = 0;
        int Entry = 0;
    };
    std::vector<Keyed> kept;
    const bool cubic = system == CrystalSystem::Cubic;
    int lastCubicCode = 0;
    for (int i = 1; i <= SpaceGroupCount(); ++i) {
        const SpaceGroupRec& group = SpaceGroupTable[i];
        if (group.CrystalSystem != system)
            continue;
        // Only entries that follow each other are merged, so the settings of a cubic group must be
        // neighbours in the table. The check for an empty list keeps the initial 0 from passing
        // for a previous code.
        if (cubic && !kept.empty() && group.EntryCode == lastCubicCode) {
            // Another setting of the group of the row before.
            if (i == current)
                kept.back().Entry = i;
            continue;
        }
        lastCubicCode = group.EntryCode;
        qint64 key = qint64(group.GroupNumber) * NumberKey + i;
        // Number 14 with Laue code 2 at entry 80 gives 1400000 + 80 + 2000 = 1402080, which keeps
        // entries of one Laue code together within their number.
        if (system == CrystalSystem::Monoclinic)
            key += qint64(group.LaueCode) * LaueKey;
        kept.push_back({key, i});
    }
    std::ranges::stable_sort(kept, {}, &Keyed::Key);

    std::vector<SpaceGroupRow> rows;
    rows.reserve(kept.size());
    for (const Keyed& k : kept) {
        const SpaceGroupRec& group = SpaceGroupTable[k.Entry];
        SpaceGroupRow row{.Entry = k.Entry,
                          .Symbol = group.Symbol.trimmed(),
                          .Number = QString::number(group.GroupNumber),
                          .Tag = group.SettingText.trimmed()};
        if (cubic && SpaceGroupTable.Has(k.Entry + 1) && SpaceGroupTable[k.Entry + 1].EntryCode == group.EntryCode)
            row.Symbol += ", " + SpaceGroupTable[k.Entry + 1].Symbol.trimmed();
        if (group.IsUserGroup())
            row.Number += u'*';
        if (row.Tag.isEmpty())
            row.Tag = " ";
        rows.push_back(row);
    }
    return rows;
}

int RowOfEntry(const std::vector<SpaceGroupRow>& rows, int current)
{
    const auto at = std::ranges::find(rows, current, &SpaceGroupRow::Entry);
    // An empty list gives 0 too, where it is no valid row.
    return at == rows.end() ? 0 : int(at - rows.begin());
}

int RowStartingWith(const std::vector<SpaceGroupRow>& rows, const QString& typed)
{
    QString text = typed;
    text.remove(u' ');
    // Every symbol starts with an empty text, so blanks alone would otherwise pick row 0.
    if (text.isEmpty())
        return -1;
    text = text.left(1).toUpper() + text.mid(1).toLower();
    const auto at =
        std::ranges::find_if(rows, [&text](const SpaceGroupRow& row) { return row.Symbol.startsWith(text); });
    return at == rows.end() ? -1 : int(at - rows.begin());
}

void PickSpaceGroupOf(Structure& structure, CrystalSystem system, int entry)
{
    CellRec& cell = structure.Cell;
    if (system != cell.CrystalSystem) {
        // Edges 4, 5, 6 become 4, 4, 6 with angles 90, 90, 120 for a hexagonal system, and 4, 4, 4
        // with right angles for a cubic one. A cell already of the system skips this and keeps its
        // own values.
        cell.Angles = {90, 90, 90};
        switch (system) {
        case CrystalSystem::Cubic:
        case CrystalSystem::Rhombohedral:
            cell.Lengths[1] = cell.Lengths[2] = cell.Lengths[0];
            break;
        case CrystalSystem::Hexagonal:
            cell.Lengths[1] = cell.Lengths[0];
            cell.Angles[2] = 120;
            break;
        case CrystalSystem::Tetragonal:
            cell.Lengths[1] = cell.Lengths[0];
            break;
        default:
            break;
        }
    }
    ChooseSpaceGroup(structure, entry);
    // Set last, so that the requested system stands whatever ChooseSpaceGroup leaves there.
    structure.Cell.CrystalSystem = system;
}

int StructuresOfUserGroupsFrom(int entry, const std::vector<Structure>& types)
{
    // The user groups are the last entries of the table.
    const auto moves = [entry](int group) { return group >= entry; };
    int count = int(std::ranges::count_if(types, [&](const Structure& type) { return moves(type.Cell.SpaceGroup); }));
    // The databases of the folder share its user groups; the current one may lie in another folder.
    QStringList databases = GcsdFilesOfFolder();
    const QString current = QDir::cleanPath(CSDPartPath(RefDbPaths.GcsdFile, 1));
    // The cleaned path and the comparison without regard to case keep a current database that the
    // folder list already holds from being counted twice.
    if (FileExists(current) && !databases.contains(current, Qt::CaseInsensitive))
        databases << current;
    for (const QString& path : databases)
        count += int(std::ranges::count_if(ReadGcsdDirectory(path), [&](const GcsdEntry& stored) {
            return !stored.Deleted && moves(stored.SpaceGroup);
        }));
    return count;
}

} // namespace kelo
