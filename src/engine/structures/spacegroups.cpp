#include "engine/structures/spacegroups.h"

#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/model/globals.h"
#include "engine/model/refdatabases.h"
#include "engine/model/structure.h"
#include "engine/structures/strings.h"
#include "engine/structures/symmetry/operators.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "platform/setlock.h"
#include "platform/text.h"

#include <optional>
#include <ranges>

namespace kelo {

namespace {

constexpr int FirstUserCode = 500;

const WorkData resetTable{SpaceGroupTable};

struct UserGroup {
    SpaceGroupRec Record;
    std::vector<SymOpRec> Operators;
};

void Xfer(Codec& c, UserGroup& group)
{
    c.Record(group.Record);
    c.Items(group.Operators, group.Record.LastOperator + 1);
}

std::vector<UserGroup> ReadUserGroups()
{
    std::vector<UserGroup> groups;
    const QString path = UserSGFile("xyz");
    if (FileExists(path)) {
        Codec in(ReadBytes(path));
        try {
            XferIndexed(in.Pad(TableTag.size()), groups);
        } catch (const Error& error) {
            // A file cut short, say: the message names it, for it is no file that the user opens.
            throw Error(error.Number(), error.Description() + SpInBrackets(path));
        }
    }
    return groups;
}

/// Whether two records describe one group, whatever number and place the saves have given it.
bool SameGroup(const SpaceGroupRec& a, const SpaceGroupRec& b)
{
    return a.Symbol == b.Symbol && a.SettingText == b.SettingText && a.GroupNumber == b.GroupNumber &&
           a.CrystalSystem == b.CrystalSystem && a.LaueCode == b.LaueCode &&
           a.GeneralMultiplicity == b.GeneralMultiplicity && a.AxisSetting == b.AxisSetting &&
           a.Conditions == b.Conditions && a.CentricFlag == b.CentricFlag && a.LastOperator == b.LastOperator;
}

/// The stored group of a user entry of the table. Another running copy that has deleted a group since this one read
/// the table has moved and renumbered those after it. Throws Error when the group is no longer there.
std::size_t StoredGroup(const std::vector<UserGroup>& groups, int entry)
{
    const SpaceGroupRec& wanted = SpaceGroupTable[entry];
    const auto same = [&](std::size_t stored) { return SameGroup(groups[stored].Record, wanted); };
    if (const int numbered = wanted.EntryCode - FirstUserCode;
        numbered >= 0 && numbered < CountOf(groups) && same(std::size_t(numbered)))
        return std::size_t(numbered);
    for (std::size_t stored = 0; stored < groups.size(); ++stored) {
        if (same(stored))
            return stored;
    }
    throw Error(ErrorNumber::IndexOutOfRange, ResTextSub(Str::UnknownSpaceGroupEntry, QString::number(entry)));
}

/// Numbers and places the groups, replaces the user file and reads the table again.
void SaveUserGroups(std::vector<UserGroup> groups)
{
    Codec out;
    out.Tag(TableTag).Write<std::int16_t>(CountOf(groups) - 1);
    int code = FirstUserCode;
    for (UserGroup& group : groups) {
        group.Record.EntryCode = code++;
        group.Record.LastOperator = CountOf(group.Operators) - 1;
        group.Record.OpsPosition = -(CountOf(out.Bytes()) + 1);
        out.Put(group);
    }

    const QString path = UserSGFile("xyz");
    MakeFolder(FolderPart(path));
    FileSwap swap;
    if (groups.empty())
        swap.Remove(path);
    else
        swap.Add(path, out.Bytes());
    swap.Commit();

    // The structure and its loaded operators name their group by its place in the table, which the new file may
    // have changed.
    const std::vector<SpaceGroupRec> old(SpaceGroupTable.All().begin(), SpaceGroupTable.All().end());
    SpaceGroupTable.Clear();
    ReadSGTable();
    const auto newPlace = [&old](int& entry) {
        if (entry < 1 || entry >= CountOf(old) || !old[std::size_t(entry)].IsUserGroup())
            return;
        const auto all = SpaceGroupTable.All();
        const auto found = std::ranges::find_if(all, [&](const SpaceGroupRec& group) {
            return group.IsUserGroup() && SameGroup(group, old[std::size_t(entry)]);
        });
        entry = found == all.end() ? 0 : int(found - all.begin());
    };
    newPlace(CurrentStructure.Cell.SpaceGroup);
    newPlace(SymOps.Entry);
}

} // namespace

void ReadSGTable()
{
    if (!SpaceGroupTable.Empty() || !FileExists(ProgDirFile("sgc")))
        return;
    Guarded("sgc", [] {
        Codec in(ReadBytes(ProgDirFile("sgc")));
        std::vector<SpaceGroupRec> shipped;
        XferIndexed(in.Tag(TableTag), shipped);
        SpaceGroupTable.Assign(shipped | std::views::drop(1));
        for (const UserGroup& group : ReadUserGroups())
            SpaceGroupTable.Add(group.Record);
    });
}

QString SpaceGroupName(bool withSetting, int entry)
{
    if (!SpaceGroupTable.Has(entry))
        return Str::Unknown;
    const SpaceGroupRec& group = SpaceGroupTable[entry];
    const QString name = group.Symbol + AddParen(QString::number(group.GroupNumber));
    return withSetting && !group.SettingText.isEmpty() ? name + SpInAngles(group.SettingText) : name;
}

void SetSpaceGroup(CellRec& cell, int entry)
{
    const SpaceGroupRec& group = SpaceGroupTable[entry];
    cell.SpaceGroup = entry;
    cell.CrystalSystem = group.CrystalSystem;
    cell.AxisSetting = group.AxisSetting;
    cell.LaueCode = group.LaueCode;
    cell.ReflConditions = group.Conditions;
}

std::vector<SymOpRec> ReadSymOps(int entry)
{
    const SpaceGroupRec& group = SpaceGroupTable[entry];
    if (group.IsUserGroup()) {
        std::vector<UserGroup> groups = ReadUserGroups();
        return std::move(groups[StoredGroup(groups, entry)].Operators);
    }
    // The checks of a structure file that is read ask for the operators of many groups.
    Codec in(KeptBytes(ProgDirFile("sym")));
    in.Seek(std::abs(qint64(group.OpsPosition)) - 1);
    std::vector<SymOpRec> operators;
    XferIndexed(in, operators);
    return operators;
}

QString UserSGFile(const QString& extension)
{
    return (RefDbPaths.CsdFolder.isEmpty() ? AllUsersDir : AddSlash(RefDbPaths.CsdFolder)) + "sgroups." + extension;
}

int AppendUserSpaceGroup(const SpaceGroupRec& group, const std::vector<SymOpRec>& operators)
{
    MakeFolder(FolderPart(UserSGFile("xyz")));
    const SetLock lock(UserSGFile("xyz")); // from the reading to the writing: other copies may change it too
    std::vector<UserGroup> groups = ReadUserGroups();
    groups.push_back({group, operators});
    SaveUserGroups(groups);
    return SpaceGroupCount();
}

void DeleteUserSpaceGroup(int entry)
{
    Guarded("sgn", [entry] {
        const SetLock lock(UserSGFile("xyz"));
        std::vector<UserGroup> groups = ReadUserGroups();
        groups.erase(groups.begin() + std::ptrdiff_t(StoredGroup(groups, entry)));
        SaveUserGroups(groups);
    });
}

} // namespace kelo
