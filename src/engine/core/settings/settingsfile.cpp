#include "engine/core/settings/settingsfile.h"

#include "engine/core/commandline.h"
#include "engine/core/commands/settings.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/settings/defaults.h"
#include "engine/core/settings/settingstable.h"
#include "engine/model/anodes.h"
#include "engine/model/cardfilters.h"
#include "engine/model/printlayout.h"
#include "engine/model/recentfiles.h"
#include "engine/model/savedranges.h"
#include "engine/model/searchmatch.h"
#include "platform/files.h"
#include "platform/setlock.h"
#include "platform/textfile.h"

#include <QFile>

#include <algorithm>
#include <map>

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

/// The values of each key of the lines that the table knows, in their order.
using KeyedLines = std::map<QString, QStringList>;

KeyedLines ByKey(const QStringList& lines)
{
    KeyedLines keyed;
    for (const QString& line : lines)
        if (TableEntryOf(line))
            keyed[line.left(KeyLength)] << line.mid(KeyLength + 1);
    return keyed;
}

/// The settings as this copy last read or wrote them.
KeyedLines& Held()
{
    static KeyedLines held;
    return held;
}

/// This copy's settings where it changed them since it last read or wrote the file, and for the rest those that the
/// file holds now, which another running copy may have changed meanwhile. Whatever is taken from the file becomes this
/// copy's too, so that a later save does not put back what it had before.
QStringList MergedWithTheFile(const QString& path)
{
    const QStringList mine = SettingsLines();
    if (!FileExists(path))
        return mine;
    QStringList found;
    try {
        found = ReadLines(path);
    } catch (const Error&) {
        return mine; // written whole, as this copy holds it
    }
    if (!IsSettingsFile(found) && !OnlyFirstLineIsDamaged(found))
        return mine;
    const KeyedLines ours = ByKey(mine);
    const KeyedLines theirs = ByKey(found);
    QStringList merged;
    bool tookTheirs = false;
    for (const QString& line : mine) {
        const QString key = line.left(KeyLength);
        if (std::ranges::any_of(merged, [&key](const QString& done) { return done.startsWith(key + u'='); }))
            continue;
        const QStringList& own = ours.at(key);
        const auto held = Held().find(key);
        const auto other = theirs.find(key);
        const bool unchanged = held != Held().end() && held->second == own;
        const QStringList& values = unchanged && other != theirs.end() ? other->second : own;
        tookTheirs = tookTheirs || values != own;
        for (const QString& value : values)
            merged << key + u'=' + value;
    }
    if (tookTheirs) {
        ApplySettings(merged);
        KeepFiltersWithCriteria(SMParams);
    }
    return merged;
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

QStringList ApplySettings(const QStringList& lines)
{
    SavedRanges.clear();
    QStringList refused;
    for (const QString& line : lines)
        if (const SettingsLine* entry = TableEntryOf(line)) {
            entry->Read(line.mid(KeyLength + 1));
            if (entry->Refused && !entry->Refused->isEmpty())
                refused << *entry->Refused;
        }
    if (PrintPage.MetaWidth < 5000 || PrintPage.MetaHeight < 2500)
        DefaultsMetafileSize();
    return refused;
}

QStringList ReadSettings()
{
    SettingsWritable = true;
    ReadLastPattern();
    Command::ReadPrintPreset();
    const QString path = ProgFileName("ini");
    if (!FileExists(path)) {
        Held() = ByKey(SettingsLines());
        return {};
    }
    const QStringList lines = ReadLines(path);
    QStringList refused;
    if (IsSettingsFile(lines) || OnlyFirstLineIsDamaged(lines)) {
        refused = ApplySettings(lines);
        KeepFiltersWithCriteria(SMParams);
    }
    Held() = ByKey(SettingsLines());
    return refused;
}

void WriteSettings()
{
    const InstrumentAnodeInUse instrument;
    Guarded("wsp", [] {
        SaveUserRegistry();
        if (const QString path = ProgFileName("ini"); SettingsWritable && !IsReadOnly(path)) {
            // No other running copy writes the file between this copy's reading and its writing.
            const SetLock lock(path);
            const QStringList lines = MergedWithTheFile(path);
            UpdateLines(path, lines);
            Held() = ByKey(lines);
            Command::SavePrintPreset();
        }
        WriteLastPattern();
    });
}

} // namespace kelo
