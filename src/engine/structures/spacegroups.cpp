#include "engine/structures/spacegroups.h"

#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/model/globals.h"
#include "engine/model/refdatabases.h"
#include "engine/structures/strings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "platform/text.h"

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
    if (FileExists(UserSGFile("xyz"))) {
        Codec in(ReadBytes(UserSGFile("xyz")));
        XferIndexed(in.Pad(TableTag.size()), groups);
    }
    return groups;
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

    SpaceGroupTable.Clear();
    ReadSGTable();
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
    Codec in(ReadBytes(group.IsUserGroup() ? UserSGFile("xyz") : ProgDirFile("sym")));
    in.Seek(std::abs(qint64(group.OpsPosition)) - 1);
    UserGroup stored;
    if (group.IsUserGroup())
        in.Get(stored);
    else
        XferIndexed(in, stored.Operators);
    return stored.Operators;
}

QString UserSGFile(const QString& extension)
{
    return (RefDbPaths.CsdFolder.isEmpty() ? AllUsersDir : AddSlash(RefDbPaths.CsdFolder)) + "sgroups." + extension;
}

int AppendUserSpaceGroup(const SpaceGroupRec& group, const std::vector<SymOpRec>& operators)
{
    std::vector<UserGroup> groups = ReadUserGroups();
    groups.push_back({group, operators});
    SaveUserGroups(groups);
    return SpaceGroupCount();
}

void DeleteUserSpaceGroup(int entry)
{
    Guarded("sgn", [entry] {
        const int code = SpaceGroupTable[entry].EntryCode;
        std::vector<UserGroup> groups = ReadUserGroups();
        std::erase_if(groups, [code](const UserGroup& group) { return group.Record.EntryCode == code; });
        SaveUserGroups(groups);
    });
}

} // namespace kelo
