#include "engine/workspace/link/announcement.h"

#include "engine/core/changes.h"
#include "engine/core/commands/startup.h"
#include "engine/core/status.h"
#include "engine/model/macros.h"
#include "engine/patternio/datafolder.h"
#include "engine/workspace/files/loader.h"
#include "engine/workspace/strings.h"
#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/text.h"

namespace kelo {
namespace {

struct Announcement {
    QString FileName;
    bool RunsCurrentMacro = false;
    std::optional<QString> MacroNumber; ///< As it was sent.
};

Announcement Parse(QString text)
{
    Announcement announcement{.RunsCurrentMacro = text.startsWith('!')};
    if (announcement.RunsCurrentMacro)
        text.remove(0, 1);
    announcement.FileName = text.section('^', 0, 0);
    if (text.contains('^') && !announcement.RunsCurrentMacro)
        announcement.MacroNumber = text.section('^', 1);
    return announcement;
}

/// Returns whether there can be a macro of that number.
bool SelectMacro(const QString& number)
{
    const int macro = ClampToInt(ParseNumber(number).value_or(-1));
    if (macro < 0 || macro > LastMacro) {
        ShowStatus(Status::Held, ResTextSub(Str::InvalidMacroNumber, number));
        return false;
    }
    MacroIndex = macro;
    Notify(Changed::Presets);
    return true;
}

} // namespace

void LoadDDEFile(const QString& text, const QString& previous)
{
    if (text.startsWith('@'))
        return ShowStatus(Status::Held, Str::NoScriptingOption);
    const Announcement announcement = Parse(text);
    if (announcement.FileName.isEmpty() || SameText(announcement.FileName, previous))
        return;

    // The macro named becomes the current one, as a choice in the macro menu would make it, whether the file can be
    // read or not.
    const bool runMacro =
        announcement.MacroNumber ? SelectMacro(*announcement.MacroNumber) : announcement.RunsCurrentMacro;
    const std::optional<PatternSource> file = ResolvePatternFile(announcement.FileName);
    if (file && LoadPatternFile(*file) && runMacro)
        Command::RunTaskMacro();
}

} // namespace kelo
