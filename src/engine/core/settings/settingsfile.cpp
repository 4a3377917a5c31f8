#include "engine/core/settings/settingsfile.h"

#include "engine/core/commandline.h"
#include "engine/core/commands/settings.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/settings/defaults.h"
#include "engine/core/settings/settingstable.h"
#include "engine/model/printlayout.h"
#include "engine/model/recentfiles.h"
#include "engine/model/savedranges.h"
#include "platform/files.h"
#include "platform/textfile.h"

#include <QFile>

#include <algorithm>

namespace kelo {
namespace {

constexpr int KeyLength = 4;

const SettingsLine* TableEntryOf(const QString& line)
{
    const auto& table = SettingsTable();
    const auto entry = std::ranges::find_if(
        table, [&line](const SettingsLine& known) { return line.startsWith(QLatin1String(known.Key) + u'='); });
    return entry == table.end() ? nullptr : &*entry;
}

/// A file of this version that has lost its first line is still known by all the others.
bool OnlyFirstLineIsDamaged(const QStringList& lines)
{
    const auto known = std::ranges::count_if(lines, TableEntryOf);
    return known >= std::ssize(SettingsTable()) - 1 && known >= lines.size() - 1;
}

QString LastPatternFile()
{
    return ProgFileName("all");
}

void ReadLastPattern()
{
    LastPattern.clear();
    if (Arguments.NoReload || !FileExists(LastPatternFile()))
        return;
    try {
        LastPattern = FindFile(ReadLines(LastPatternFile()).value(0));
    } catch (const Error&) {
        // The program then starts without a pattern.
    }
}

void WriteLastPattern()
{
    if (LastPattern.isEmpty())
        QFile::remove(LastPatternFile());
    else
        SaveLines(LastPatternFile(), {LastPattern});
}

bool IsReadOnly(const QString& path)
{
    return FileExists(path) && !IsWritable(path);
}

} // namespace

QStringList SettingsLines()
{
    QStringList lines;
    for (const SettingsLine& entry : SettingsTable())
        for (const QString& values : entry.Write())
            lines << QLatin1String(entry.Key) + u'=' + values;
    return lines;
}

bool IsSettingsFile(const QStringList& lines)
{
    constexpr int shortestFile = 17;
    return JoinLines(lines).size() >= shortestFile && TableEntryOf(lines.front()) == &SettingsTable().front();
}

void ApplySettings(const QStringList& lines)
{
    SavedRanges.clear();
    for (const QString& line : lines)
        if (const SettingsLine* entry = TableEntryOf(line))
            entry->Read(line.mid(KeyLength + 1));
    if (PrintPage.MetaWidth < 5000 || PrintPage.MetaHeight < 2500)
        DefaultsMetafileSize();
}

void ReadSettings()
{
    SettingsWritable = true;
    ReadLastPattern();
    Command::ReadPrintPreset();
    const QString path = ProgFileName("ini");
    if (!FileExists(path))
        return;
    const QStringList lines = ReadLines(path);
    if (IsSettingsFile(lines) || OnlyFirstLineIsDamaged(lines))
        ApplySettings(lines);
}

void WriteSettings()
{
    Guarded("wsp", [] {
        SaveUserRegistry();
        if (const QString path = ProgFileName("ini"); SettingsWritable && !IsReadOnly(path)) {
            SaveLines(path, SettingsLines());
            Command::SavePrintPreset();
        }
        WriteLastPattern();
    });
}

} // namespace kelo
