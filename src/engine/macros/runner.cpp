#include "engine/macros/runner.h"

#include "engine/core/changes.h"
#include "engine/core/closing.h"
#include "engine/core/commandline.h"
#include "engine/core/commands/startup.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/parameterfiles.h"
#include "engine/core/progress.h"
#include "engine/core/registration.h"
#include "engine/core/resultlists.h"
#include "engine/core/shutdown.h"
#include "engine/core/status.h"
#include "engine/core/tasks.h"
#include "engine/core/windows.h"
#include "engine/fitting/macroresults.h"
#include "engine/macros/captions/strings.h"
#include "engine/macros/macrofile.h"
#include "engine/macros/runstate.h"
#include "engine/macros/steps.h"
#include "engine/macros/strings.h"
#include "engine/model/instrument.h"
#include "engine/model/macros.h"
#include "engine/model/mainlayout.h"
#include "engine/model/refdatabases.h"
#include "engine/model/structure.h"
#include "engine/patternio/datafolder.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/peaks/macroranges.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/characterization.h"
#include "engine/services/files/fileactions.h"
#include "engine/structuredb/structurelists.h"
#include "engine/structures/structureedits.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/files/loader.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QScopedValueRollback>

namespace kelo {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::seconds LongestAttendedRun = 120s;
constexpr int MostFilesWithThumbnails = 500;
constexpr int MostReasonsShown = 10;
constexpr int CardNumberLength = 7;
constexpr int StructureNumberWidth = 5;

/// MacroRunning cannot tell: it is 0 as soon as a run is cancelled, and while the user is asked a question.
bool InsideRun = false;

// What the steps are run on.

void RunMacroOnFileList(const PatternSources& files)
{
    const QScopedValueRollback thumbnails(MainLayout.ThumbnailShown,
                                          MainLayout.ThumbnailShown && CountOf(files) <= MostFilesWithThumbnails);
    MacroRun.OverFileList = true;
    for (int done = 0; done < CountOf(files) && MacroRunning; ++done) {
        ShowFilePosition(done + 1, CountOf(files));
        const std::optional<QString> failure = TryLoadPatternFile(files[size_t(done)]);
        if (failure)
            LeaveUndone(*failure);
        MacroStepStatus(0);
        if (!failure)
            RunTaskSteps();
    }
    ShowFilePosition(0, 0);

    // The user is in charge of that window, and answers its questions. It lists the results as the step that collected
    // them measured them.
    if (MacroRun.Collecting)
        PeakCharOptions = *MacroRun.Collecting;
    const QScopedValueRollback attended(MacroRunning, 0);
    ShowCharacterizationResults();
}

/// What a run does once its file-reading step has found what it reads; none when that step found nothing.
using Steps = std::function<void()>;
using Preparation = std::function<std::optional<Steps>()>;

std::optional<Steps> OverFileList(const PatternSources& files)
{
    if (files.empty())
        return std::nullopt;
    return [files] { RunMacroOnFileList(files); };
}

std::optional<Steps> OverRecentFiles(FileAge age, ResText task)
{
    const PatternSources files = ListFilesByDate(age);
    if (files.empty())
        ShowMsg(ResTextSub(Str::NoFilesForTask, task, PatternDataFolder()));
    return OverFileList(files);
}

void RunOnTypedNames()
{
    if (IsBatchMode())
        return ShowMsg(ResTextSub(Str::NobodyToPrompt, Task::PromptForFiles));
    while (MacroRunning) {
        const std::optional<PatternSource> file = PromptPatternFile();
        if (!file)
            return;
        if (const std::optional<QString> failure = TryLoadPatternFile(*file))
            MsgNote(*failure);
        else
            RunTaskSteps();
    }
}

/// Returns whether a database has the card of that line.
bool NextCardOverlay(const QString& line)
{
    ClearPDF();
    ClearPhaseList();
    MacroRun.CardLine = line;
    const QString number = line.left(CardNumberLength).trimmed();
    const bool found = OverlayByText(number) > 0;
    if (!found)
        LeaveUndone(ResTextSub(Str::CantFind, number));
    MacroStepStatus(0);
    return found;
}

/// The list of a card or structure step, in the user folder unless its name says otherwise; empty when it is missing.
QString FindListFile(const QString& name)
{
    const QString path = FindFile(QDir(UserFolder).absoluteFilePath(ForwardSlashes(name)));
    if (path.isEmpty())
        ShowMsg(ResTextSub(Str::CantFind, name));
    return path;
}

std::optional<Steps> OverCardList(const QString& name)
{
    MacroRun.CardList = FindListFile(name);
    if (MacroRun.CardList.isEmpty())
        return std::nullopt;
    return [] {
        if (!CheckPDFIndex()) {
            MacroRunning = 0;
            return;
        }
        for (const QString& line : ReadLines(MacroRun.CardList).mid(1)) {
            if (MacroRunning && !line.trimmed().isEmpty() && NextCardOverlay(line))
                RunTaskSteps();
        }
    };
}

/// Returns whether the current structure database has the structure of that line, which is then the current one.
bool NextStructureEntry(const QString& line, const StructureListHead& head)
{
    ClearPDF();
    ClearPhaseList();
    MacroRun.CardLine = line;
    const int number = StructureListNumber(line, head);
    const std::optional<GcsdRecord> record = ReadGcsdNumber(CSDPartPath(RefDbPaths.GcsdFile, 1), number);
    if (record) {
        // The options of the calculation stay those of the structure window; nothing else of the structure
        // before (its file, its symbol, the cell that the steps return to, its pattern) stays with it.
        ShowNewStructure(WithCalculationOptions(*record, CurrentStructure.Header), {});
    } else {
        // The number sought, which may run out of the column; the column's text where it holds none.
        LeaveUndone(ResTextSub(Str::CantFind, number > 0 ? QString::number(number)
                                                         : line.mid(head.Column, StructureNumberWidth).trimmed()));
    }
    MacroStepStatus(0);
    return record.has_value();
}

std::optional<Steps> OverStructureList(const QString& name)
{
    MacroRun.CardList = FindListFile(name);
    if (MacroRun.CardList.isEmpty())
        return std::nullopt;
    const QStringList lines = ReadLines(MacroRun.CardList);
    const std::optional<StructureListHead> head = FindStructureListHead(lines);
    if (!head) {
        ShowMsg(ResTextSub(Str::NoStructureListHead, name));
        return std::nullopt;
    }
    return [lines = lines.mid(head->Line + 1), head = *head] {
        for (const QString& line : lines) {
            if (!MacroRunning)
                return;
            bool found = false;
            if (!line.trimmed().isEmpty() && !Guarded("rcs", [&] { found = NextStructureEntry(line, head); }))
                return;
            if (found)
                RunTaskSteps();
        }
    };
}

std::optional<Steps> OverOwnChoice()
{
    const auto [task, text] = MacroTask[MacroOptions.ReadStep];
    switch (task) {
    case Task::ReadFilesOfToday.Id:
        return OverRecentFiles(FileAge::Today, Task::ReadFilesOfToday);
    case Task::ReadFilesSinceYesterday.Id:
        return OverRecentFiles(FileAge::SinceYesterday, Task::ReadFilesSinceYesterday);
    case Task::ReadListedFiles.Id:
        return OverFileList(ReadFileList(text));
    case Task::PromptForFiles.Id:
        return RunOnTypedNames;
    case Task::OverlayEachCard.Id:
        return OverCardList(text);
    case Task::CalculateEachStructure.Id:
        return OverStructureList(text);
    default:
        return RunTaskSteps;
    }
}

// The beginning and the end of a run.

void SelectFwhmCurve(QString text)
{
    if (text.isEmpty())
        return;
    const int curve = ClampToInt(NextListVal(text));
    FwhmCurveIndex = InstrumentProfiles.Has(curve) ? curve : 0;
    const QString widthText = NextListItem(text);
    const std::optional<double> width = TypedNumber(widthText);
    // A constant width that is no number, none or one that the preferences would not take, is said with the width used.
    if (FwhmCurveIndex == 0 && !width && !widthText.isEmpty())
        LeaveUndone(ResTextSub(Str::ConstantFwhmUnread, widthText, NumText(ConstantFWHM)));
    // No line is of no width: the width of the session stays, and the run says which.
    if (FwhmCurveIndex == 0 && width && *width <= 0)
        LeaveUndone(ResTextSub(Str::ConstantFwhmNotWide, NumText(*width), NumText(ConstantFWHM)));
    // One wider than that is replaced by the default width, as the width calculation replaces it where it is used.
    if (FwhmCurveIndex == 0 && width && *width > 0) {
        ConstantFWHM = float(*width) > GreatestConstantFWHM ? DefaultConstantFWHM : float(*width);
        if (ConstantFWHM != float(*width))
            LeaveUndone(ResTextSub(Str::ConstantFwhmTooWide, NumText(*width), NumText(ConstantFWHM)));
    }
    // A curve erased since the macro was written leaves the constant width in its place, which no size would show.
    if (curve != FwhmCurveIndex)
        LeaveUndone(ResTextSub(Str::FwhmCurveMissing, NumText(curve), NumText(ConstantFWHM)));
}

/// Reads the macro, announces the run and has its file-reading step find what it reads. Returns the steps to run;
/// none when nothing can run.
std::optional<Steps> BeginTaskMacro(const Preparation& prepare, std::optional<MacroResultsLock>& results)
{
    if (WarnCDIndexing())
        return std::nullopt;
    const std::optional<TaskMacroRec> macro = ReadTaskMacro(MacroIndex);
    if (macro && !macro->Steps.Empty()) {
        try {
            results.emplace();
        } catch (const Error& error) {
            ShowMsg(error.Description(), Msg::Exclamation);
            return std::nullopt;
        }
    }
    if (!macro || macro->Steps.Empty() || !KillFile(MacroResultsFile())) {
        if (IsBatchMode() && (macro || !CurMacroExists()))
            ShowMsg(Str::InvalidMacro);
        return std::nullopt;
    }
    ResetMacroState();
    ForgetCurveNoted();
    MacroOptions = macro->Options;
    MacroTask = macro->Steps;
    MacroRunning = MacroTask.Count();
    SelectFwhmCurve(MacroOptions.FwhmCurve);
    // The peaks and ranges that a characterisation or painting measures leave out what is no angle.
    if (const QStringList unread = UnreadRangeItems(MacroOptions.RangeSpec); !unread.isEmpty())
        LeaveUndone(ResTextSub(Str::RangeItemsUnread, MacroOptions.Title, unread.join(", ")));
    // What the side list shows would be out of date after the first step.
    HideSideList(ListMode);
    EscFlush();
    ShowBusy(Status::Logged, Str::BeginOfMacro + SpInBrackets(MacroOptions.Title));
    Notify(Changed::Activity | Changed::Settings);

    std::optional<Steps> steps;
    if (!Guarded("mac", [&] { steps = prepare(); }) || !steps) {
        ResetMacroState();
        ShowIdle();
        Notify(Changed::Activity);
        return std::nullopt;
    }
    return steps;
}

QString LeftUndoneText()
{
    QStringList lines{ResTextSub(Str::MacroIncomplete, MacroOptions.Title)};
    lines << MacroRun.LeftUndone.mid(0, MostReasonsShown);
    if (MacroRun.LeftUndone.size() > MostReasonsShown)
        lines << "...";
    return lines.join(u'\n');
}

void EndTaskMacro(std::chrono::milliseconds duration)
{
    const bool completed = MacroRunning != 0;
    const QString ending = (completed ? Str::EndOfMacro : Str::CancelOfMacro) + SpInBrackets(MacroOptions.Title);
    const QString leftUndone = MacroRun.LeftUndone.isEmpty() ? QString() : LeftUndoneText();
    const AfterMacro next = completed ? WhatFollowsMacro(MacroOptions, duration) : AfterMacro::Stay;
    ResetMacroState();
    Notify(Changed::Activity);

    // A message window would keep the program from ending; the log has the reasons all the same.
    if (!leftUndone.isEmpty() && (IsBatchMode() || next == AfterMacro::Stay))
        ShowMsg(leftUndone, Msg::Exclamation);
    if (!completed && IsBatchMode())
        ShowMsg(ending);
    else
        ShowStatus(Status::Held, ending);
    if (next != AfterMacro::Stay) {
        ShutdownMode = next == AfterMacro::ShutDown ? Shutdown::PowerOff : Shutdown::None;
        Command::QuitProgram();
    }
}

void Run(const Preparation& prepare)
{
    if (InsideRun)
        return;
    const QScopedValueRollback inside(InsideRun, true);
    std::optional<MacroResultsLock> results;
    const std::optional<Steps> steps = BeginTaskMacro(prepare, results);
    if (!steps) {
        if (FormOpen(WindowId::xMain))
            ShowWindow(WindowId::xMacro);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    if (!Guarded("mac", *steps))
        MacroRunning = 0;
    EndTaskMacro(std::chrono::milliseconds(clock.elapsed()));
}

const Registration registration{[] {
    Command::RunTaskMacro.Handle(RunTaskMacro);
    Command::RunMacroOnSelection.Handle(RunMacroOnSelection);

    // These have done their work by the time that the steps run.
    for (const ResText task : {Task::ReadFilesOfToday, Task::ReadFilesSinceYesterday, Task::ReadListedFiles,
                               Task::PromptForFiles, Task::OverlayEachCard, Task::CalculateEachStructure})
        RegisterTask(task.Id, [](const QString&) { return true; });
}};

} // namespace

void RunTaskMacro()
{
    Run(OverOwnChoice);
}

void RunMacroOnSelection(const PatternSources& files)
{
    Run([files] { return Steps([files] { RunMacroOnFileList(files); }); });
}

PatternSources ListFilesByDate(FileAge age)
{
    ShowBusy(Status::Plain, Str::ListingPatternFiles);
    const QDate oldest = QDate::currentDate().addDays(age == FileAge::SinceYesterday ? -1 : 0);
    PatternSources files = DataFolderPatterns();
    std::erase_if(files, [&](const PatternSource& file) { return FileDateTime(file.Path).date() < oldest; });
    return files;
}

AfterMacro WhatFollowsMacro(const MacroOptionsRec& options, std::chrono::milliseconds duration)
{
    if (options.ShutDown)
        return duration > LongestAttendedRun ? AfterMacro::ShutDown : AfterMacro::Stay;
    return options.QuitAfter ? AfterMacro::Quit : AfterMacro::Stay;
}

} // namespace kelo
