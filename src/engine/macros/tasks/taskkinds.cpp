/*
 * Wraps the work of a macro step in a handler that first checks for a loaded pattern, then for
 * something to work on, and registers it under the task's id. Output steps also turn their text
 * into a path, which must pass the checks on loaded scans and on replacing files before the writer
 * runs. Preset and value steps go through helpers that note what could not be read or was
 * adjusted. The handlers return false for work not done, and the checks run anew at each step, not
 * at registration.
 */
#include "engine/macros/tasks/taskkinds.h"

#include "engine/core/commandline.h"
#include "engine/core/commonstrings.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/macros/catalogue.h"
#include "engine/macros/runstate.h"
#include "engine/macros/strings.h"
#include "engine/model/macros.h"
#include "engine/model/scans.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/textreports.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QDir>
#include <QScopedValueRollback>

namespace kelo {
namespace {

/// A mask such as "*.PID", alone or after a folder.
bool IsMask(const QString& text)
{
    // An empty file part, as in a bare folder or no text, counts as a mask too; OutputPath then
    // uses the extension "out".
    return FilePart(text).isEmpty() || FilePart(text).startsWith(u"*.");
}

bool Collects(const QString& text, OutputKind kind)
{
    // A report step naming "all.txt" collects every pattern in that one file, while "*.PID" gives
    // a companion name and so replaces.
    return kind == OutputKind::Report && !IsMask(text);
}

QString OutputPath(const QString& text)
{
    const QString mask = FilePart(text);
    const QString name = IsMask(text) ? FolderPart(text) + CompanionName(mask.isEmpty() ? "out" : mask) : text;
    // A relative name lands in the output folder; an absolute one stays as it is.
    const QString path = QDir(OutputFolder()).absoluteFilePath(ForwardSlashes(name));
    return ExtDotPos(path) < 0 ? SetFileExt(path, "out") : path;
}

bool WouldDestroyScan(const QString& path, OutputKind kind)
{
    // The loop needs a file that was found, so a path with nothing on disk can destroy no scan.
    const QString file = FindFile(path);
    for (int number = 1; number <= ScanCount() && !file.isEmpty(); ++number) {
        const PatternRec& scan = PatternRecs(number);
        // Reports and results may go into a loaded XML document, beside its scan; output of kind
        // Scan would replace that scan and is refused.
        const bool joinsScan = scan.FormatCode == PatternFormat::Xml && kind != OutputKind::Scan;
        if (!scan.Folder.isEmpty() && !joinsScan && QFileInfo(scan.Path()) == QFileInfo(file))
            return true;
    }
    return false;
}

bool MayReplace(const QString& path)
{
    if (MacroOptions.Overwrite)
        return ConfirmOverwrite(path);
    // The rollback restores MacroRunning on return, whatever the answer.
    const QScopedValueRollback attended(MacroRunning, 0); // so that the question does not answer itself
    const bool replace = ConfirmOverwrite(path);
    if (!replace && IsBatchMode())
        MsgNote(ResTextSub(Str::OutputKept, path));
    return replace;
}

} // namespace

void AddPatternTask(ResText task, TaskHandler handler)
{
    RegisterTask(task.Id, [task, handler = std::move(handler)](const QString& text) {
        if (ScanCount() > 0)
            return handler(text);
        ShowMsg(ResTextSub(Str::NoPatternForTask, TaskCaption(task.Id)));
        return false;
    });
}

void AddPlainTask(ResText task, TaskCondition condition, std::function<void()> work)
{
    AddPatternTask(task, [condition, work = std::move(work)](const QString&) {
        if (!condition())
            return false;
        work();
        return true;
    });
}

void AddPrintTask(ResText task, TaskCondition condition, std::function<bool()> print)
{
    AddPatternTask(task, [condition, print = std::move(print)](const QString&) { return condition() && print(); });
}

void AddOutputTask(std::initializer_list<ResText> tasks, OutputKind kind, TaskCondition condition,
                   const OutputWriter& write)
{
    for (const ResText task : tasks) {
        // The capture copies `write`, a reference parameter, because the handler outlives this
        // call.
        AddPatternTask(task, [=](const QString& text) {
            if (!condition() || !NamesOutput(text))
                return false;
            const std::optional<QString> path = MacroOutputFile(text, kind);
            // SummaryOutput holds only while this handler runs, and its value matches the choice
            // MacroOutputFile made between appending and replacing.
            const QScopedValueRollback appending(SummaryOutput, Collects(text, kind));
            // No path counts as success here: a text that names no file has already returned
            // false, and an output refused as a loaded scan has been noted.
            return !path || write(*path);
        });
    }
}

bool NamesOutput(const QString& text)
{
    const QString name = FilePart(text);
    // The mask's own "*." is cut off before the test: "*.PID" leaves "PID" and passes, "*.*"
    // leaves "*" and fails.
    return !HasWildcards(IsMask(text) ? name.mid(2) : name);
}

std::optional<QString> MacroOutputFile(const QString& text, OutputKind kind)
{
    if (!NamesOutput(text))
        return std::nullopt;
    const QString path = OutputPath(text);
    if (WouldDestroyScan(path, kind)) {
        LeaveUndone(ResTextSub(Str::OutputIsInput, path));
        return std::nullopt;
    }
    // A collecting report skips the overwrite question, since it adds to the file; the scan check
    // above still applies to it.
    return Collects(text, kind) || MayReplace(path) ? std::optional(path) : std::nullopt;
}

void AppendListResult(const QString& reason)
{
    if (MacroRun.CardList.isEmpty())
        return LeaveUndoneOnPattern(reason);
    const QString path = SetFileExt(MacroRun.CardList, "lst");
    QStringList lines{MacroRun.CardLine};
    // The title line goes in only while the list is missing or empty, so later lines follow a
    // single heading.
    if (SafeFileLen(path) == 0)
        lines.prepend(Str::KeloPrefix + MacroOptions.Title);
    AppendLines(path, lines);
}

bool MeansCurrentSettings(const QString& text)
{
    return text.isEmpty() || SameText(text, Str::CurrentSettings);
}

QString FindPreset(ResText task, const QString& name)
{
    // The extension is added here so that a name with a dot keeps its end.
    const QString extension = PresetExtension(task.Id);
    // With the extension "x", a preset "a.b" is looked up as "a.b.x".
    const QString path = DataFileName(name + u'.' + extension, extension);
    if (!FileExists(path))
        LeaveUndone(ResTextSub(Str::CantFind, path));
    return FindFile(path);
}

namespace {

bool UsePresetOf(ResText task, const QString& name,
                 const std::function<std::optional<QStringList>(const QString& path)>& read)
{
    // `read` is not called here, so the settings stay as they stand.
    if (MeansCurrentSettings(name))
        return true;
    const QString path = FindPreset(task, name);
    if (path.isEmpty())
        return false;
    const std::optional<QStringList> gaveWay = read(path);
    if (!gaveWay) {
        LeaveUndone(ResTextSub(Str::PresetNotRead, path));
        return false;
    }
    // What gave way is the preset's, as it is on every pattern: a run over many says it once.
    for (const QString& line : *gaveWay)
        LeaveUndone(line);
    return true;
}

} // namespace

bool UsePreset(ResText task, const QString& name, std::optional<QStringList> (*read)(const QString& path))
{
    return UsePresetOf(task, name, read);
}

bool UsePreset(ResText task, const QString& name, bool (*read)(const QString& path))
{
    return UsePresetOf(
        task, name, [read](const QString& path) { return read(path) ? std::optional(QStringList()) : std::nullopt; });
}

bool ReadStepValues(ResText task, const QString& text, const StepValuesReader& read)
{
    // No list means unreadable values, while an empty list means that all were taken unchanged.
    const std::optional<QStringList> within = read(text);
    if (!within) {
        LeaveValuesUnread(task, text);
        return false;
    }
    // The values are the step's, the same on every pattern: a run over many says them once.
    if (!within->isEmpty())
        LeaveUndone(ResTextSub(Str::StepValuesWithin, TaskCaption(task.Id), within->join(", ")));
    return true;
}

void LeaveValuesUnread(ResText task, const QString& text)
{
    LeaveUndone(ResTextSub(Str::StepValuesUnread, TaskCaption(task.Id), CurrentScan.FileName, text.trimmed()));
}

} // namespace kelo
