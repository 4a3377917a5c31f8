#include "engine/macros/macrofile.h"

#include "engine/core/changes.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/parameterfiles.h"
#include "engine/core/registration.h"
#include "engine/macros/catalogue.h"
#include "engine/macros/strings.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QRegularExpression>

#include <algorithm>

namespace kelo {
namespace {

constexpr int KeyLength = 7;

void ParseSwitches(QString list, MacroOptionsRec& options)
{
    for (bool* option : {&options.Pause, &options.Overwrite, &options.ShutDown, &options.QuitAfter})
        *option = NextListVal(list) != 0;
}

QString SwitchesText(const MacroOptionsRec& options)
{
    QStringList switches;
    for (const bool option : {options.Pause, options.Overwrite, options.ShutDown, options.QuitAfter})
        switches << NumText(int(option));
    return switches.join(", ");
}

/// Lines without a key are remarks, and a task number that this version does not know is passed over; but a key that is
/// no number is damage, which would drop a step without a word.
void ParseStep(const QString& line, const QString& key, const QString& text, TaskMacroRec& macro)
{
    if (!key.startsWith(u'['))
        return;
    static const QRegularExpression number(R"(^\[\s*(\d{1,5})\s*\]$)");
    const QRegularExpressionMatch match = number.match(key);
    if (!match.hasMatch())
        throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::InvalidMacroStep, line.trimmed()));
    const int task = match.captured(1).toInt();
    if (task < FirstTask || task > LastTask)
        return;
    macro.Steps.Add({task, text});
    if (SuppliesPatterns(task))
        macro.Options.ReadStep = macro.Steps.Count();
}

/// The parameters of a line after its key: up to a tab, or without one up to an apostrophe. A step without any has the
/// tab and the apostrophe of its comment right after the key; those of a step may begin with an apostrophe themselves.
QString ParametersOf(const QString& rest)
{
    const qsizetype tab = rest.indexOf(u'\t');
    if (tab < 0)
        return rest.section(u'\'', 0, 0).trimmed();
    if (const QString before = rest.left(tab).trimmed(); !before.isEmpty())
        return before;
    const QString after = rest.mid(tab + 1).trimmed(); // past a tab that an editor put before the parameters
    return after.startsWith(u'\'') ? QString() : ParametersOf(after);
}

QString Line(const QString& key, QString value)
{
    return InBracketsSp(key) + value.replace(u'\t', u' ');
}

/// Empty when the file cannot be read.
QString TitleInFile(const QString& path)
{
    QStringList lines;
    ErrorOf([&] { lines = ReadLines(path); });
    return ParseTaskMacro(lines.mid(0, 1)).Options.Title;
}

const Registration registration{[] { Command::ListSavedMacros.Handle(ListSavedMacros); }};

} // namespace

TaskMacroRec ParseTaskMacro(const QStringList& lines)
{
    TaskMacroRec macro;
    for (const QString& line : lines) {
        const QString key = line.left(KeyLength).trimmed().toUpper();
        // A comment follows a tab. Without one it may follow an apostrophe, except in the names, which may hold one.
        const QString rest = line.mid(KeyLength);
        const QString names = rest.trimmed().section(u'\t', 0, 0).trimmed();
        const QString text = ParametersOf(rest);
        if (key.startsWith(u"[END]"))
            break;
        if (key == u"[MACRO]")
            macro.Options.Title = names;
        else if (key == u"[FWHMC]")
            macro.Options.FwhmCurve = names;
        else if (key == u"[RANGE]")
            macro.Options.RangeSpec = text;
        else if (key == u"[DELAY]")
            ParseSwitches(text, macro.Options);
        else
            ParseStep(line, key, text, macro);
    }
    return macro;
}

QStringList TaskMacroLines(const TaskMacroRec& macro)
{
    const MacroOptionsRec& options = macro.Options;
    QStringList lines{Line("MACRO", options.Title), Line("DELAY", SwitchesText(options)),
                      Line("FWHMC", options.FwhmCurve)};
    if (std::ranges::any_of(macro.Steps, UsesRanges, &MacroTaskRec::TaskID))
        lines << Line("RANGE", options.RangeSpec);
    for (const auto& [task, text] : macro.Steps)
        lines << Line(Format(task, "00000"), text) + "\t'" + TaskCaption(task);
    return lines << "[END]";
}

std::optional<TaskMacroRec> ReadTaskMacro(int number)
{
    const QString path = FindFile(MacroFileName(number));
    if (path.isEmpty())
        return std::nullopt;
    TaskMacroRec macro;
    const std::optional<Error> error = ErrorOf([&] { macro = ParseTaskMacro(ReadLines(path)); });
    if (error || macro.Options.Title.isEmpty()) {
        ShowMsg(GetResText(Str::InvalidMacro) + SpInBrackets(path) + (error ? '\n' + error->Description() : QString()));
        return std::nullopt;
    }
    return macro;
}

bool MacroDrawsNothing(const QString& path)
{
    TaskMacroRec macro;
    if (path.isEmpty() || ErrorOf([&] { macro = ParseTaskMacro(ReadLines(path)); }))
        return true;
    return std::ranges::all_of(macro.Steps, [](const MacroTaskRec& step) { return TaskDrawsNothing(step.TaskID); });
}

bool WriteTaskMacro(int number, const TaskMacroRec& macro)
{
    if (!Guarded("wmc", [&] { SaveLines(MacroFileName(number), TaskMacroLines(macro)); }))
        return false;
    Notify(Changed::Presets);
    return true;
}

std::vector<SavedMacro> ListSavedMacros()
{
    std::vector<SavedMacro> macros;
    for (const QString& name : ListFiles(UserFolder, ProgBaseName + ".m??")) {
        const int number = FileExt(name).mid(1).toInt();
        if (const QString title = number > 0 ? TitleInFile(UserFolder + name) : QString(); !title.isEmpty())
            macros.push_back({number, title});
    }
    return macros;
}

} // namespace kelo
