#include "engine/workspace/startup.h"

#include "engine/core/batchfeedback.h"
#include "engine/core/changes.h"
#include "engine/core/commandline.h"
#include "engine/core/commands/startup.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/parameterfiles.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/settings/displayfiles.h"
#include "engine/core/settings/settingsfile.h"
#include "engine/core/shutdown.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/globals.h"
#include "engine/model/macros.h"
#include "engine/model/prefs.h"
#include "engine/model/recentfiles.h"
#include "engine/model/scans.h"
#include "engine/refdb/databases.h"
#include "engine/services/asciidefs/asciideffile.h"
#include "engine/services/files/logfile.h"
#include "engine/services/work/recentpatterns.h"
#include "engine/structuredb/gcsdlock.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/scattering.h"
#include "engine/surface/printer.h"
#include "engine/workspace/strings.h"
#include "numlib/version.h"
#include "platform/numbertext.h"
#include "platform/registry.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScopedValueRollback>

#include <cstdlib>

namespace kelo {
namespace {

constexpr int ErrorHelpTopic = 24;
constexpr int ReinstallHelpTopic = 38;
constexpr std::chrono::seconds SlowIndexLoad{10};

/// Whether the windows of this run are seen by nobody: it has none, or draws them into memory alone.
bool NoScreen()
{
    return !qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
           QGuiApplication::platformName() == "offscreen";
}

void ShowBanner()
{
    if (IsBatchMode()) {
        // The batch status window is made only where someone can see it.
        if (!NoScreen())
            ShowWindow(WindowId::xStealth);
        ShowStatus(Status::Plain, Str::Initializing);
    } else {
        Command::ShowStartBanner();
    }
    LetEventsRun();
}

void CloseBanner()
{
    CloseWindow(WindowId::xBanner);
}

void StartupStep(int step)
{
    if (Command::ShowStartupStep(step))
        LetEventsRun();
    else if (!IsBatchMode())
        ShowStatus(Status::Transient, GetResText(Str::Initializing) + Format(step, "00"));
}

void LoadSettings()
{
    StartupStep(2);
    UserNameSetup();
    StartupStep(3);
    InitGlobals();
    ReadAtomData();
    StartupStep(4);
    LoadDefaults();
    StartupStep(5);
    FinishSavesIn(UserFolder);
    FinishSavesIn(AllUsersDir);
    // A run that nobody watches goes on with what the settings left as it was, which only the error log would say. A
    // file of an earlier version may hold such values in settings that the run does not use: it is said, and fails
    // nothing.
    if (const QStringList refused = ReadSettings(); !refused.isEmpty() && IsBatchMode())
        MsgNote(refused.join('\n'));
    // The structure databases' parts are swapped together; the settings say where they lie.
    FinishGcsdSavesIn(CsdFile({}));
    StartupStep(6);
    ReadDisplayFiles();
    if (FileListHistory.Count() <= 1)
        UseDemoFolder();
}

void LoadReferenceData()
{
    const QDeadlineTimer patience(SlowIndexLoad);
    LoadPDFIndex();
    if (patience.hasExpired())
        MsgNote(Str::SlowIndex);
}

bool previousStartDied = false; // found at the start of this run

/// The registry's "Exit" stays set when a start dies, so that the file which killed it is not loaded again.
void LoadFirstFile(bool lastStartDied)
{
    if (lastStartDied)
        LastPattern.clear();
    const QScopedValueRollback mode(Prefs.AutoLoadMode);
    if (lastStartDied || Arguments.NoReload)
        Prefs.AutoLoadMode = AutoLoad::None;
    Guarded("alf", [] { Command::AutoLoadFile(); });
}

void RunSteps()
{
    const BusyCursor busy;
    const bool lastStartDied = RegReadInt("User", "Exit") != 0;
    previousStartDied = lastStartDied;
    RegWrite("User", "Exit", "1");

    LoadSettings();
    LogRunStart();
    StartupStep(9);
    // A batch run asks the print system only when it prints.
    if (IsBatchMode())
        ProbePrinterWhenNeeded();
    else
        Command::ProbePrinter();
    StartupStep(10);
    LoadAsciiDefs();
    StartupStep(12);
    LoadReferenceData();
    Notify(Changed::Everything);

    if (!IsBatchMode()) {
        StartupStep(8);
        ShowWindow(WindowId::xMain);
        CloseBanner();
        LetEventsRun();
    }
    StartupStep(14);
    LoadFirstFile(lastStartDied);
    ResetUsageCounters();
    RegWrite("User", "Exit", "0");
    ShowIdle();
}

enum class Cure { MayBeOffered, HasFailed };

/// Tells the user why the start failed. Returns whether they want it tried again without the settings files.
bool WantsCure(const Error& error, Cure cure)
{
    LogError("ini", error);
    const QString text = OopsText(ErrDescText(error)) + "\n\n";
    if (error.Number() == ErrorNumber::OutOfMemory)
        ShowMsg(text + GetResText(Str::LowResources), Msg::Critical, ReinstallHelpTopic);
    else if (error.Number() == ErrorNumber::FileNotFound)
        TellToReinstall(ErrDescText(error));
    else if (cure == Cure::HasFailed || IsBatchMode())
        ShowMsg(text.trimmed(), Msg::Critical, ErrorHelpTopic);
    else
        return AskYesNo(text + GetResText(Str::ReinitializeKelo), Msg::YesNo | Msg::Critical, ErrorHelpTopic) ==
               Answer::Yes;
    return false;
}

bool RunStepsOrCure()
{
    for (const Cure cure : {Cure::MayBeOffered, Cure::HasFailed}) {
        const std::optional<Error> error = ErrorOf(RunSteps);
        if (!error)
            return true;
        if (!WantsCure(*error, cure))
            break;
        ResetSettingsFiles(ResetScope::Settings);
    }
    return false;
}

bool LibraryFits()
{
    if (G6DLLVersion() == ExpectedLibraryVersion)
        return true;
    ShowMsg(GetResText(Str::LibraryOutOfDate) + '\n' + GetResText(Str::MustReinstall), Msg::Critical,
            ReinstallHelpTopic);
    return false;
}

void StartupMacro()
{
    // A run that nobody watches does not stand in the current macro for one that it was asked for and has no number.
    if (IsBatchMode() && !Arguments.MacroAsked.isEmpty() && !Arguments.Macro)
        return ShowMsg(ResTextSub(Str::InvalidMacroNumber, Arguments.MacroAsked));
    MacroIndex = Arguments.Macro.value_or(MacroIndex);
    if (CurMacroExists())
        Command::RunTaskMacro();
    else if (IsBatchMode())
        ShowMsg(ResTextSub(Str::MissingFile, MacroFileName(MacroIndex)));
}

} // namespace

bool ReloadWithheld()
{
    return previousStartDied || Arguments.NoReload;
}

bool StartUp()
{
    ShowBanner();
    const bool started = LibraryFits() && RunStepsOrCure();
    CloseBanner();
    return started;
}

void FinishStartUp()
{
    Guarded("ini", [] {
        LoadSGTables(true);
        if (Arguments.RunMacro)
            StartupMacro();
        else if (!UseLastUser)
            Command::OfferProjectChooser();
        if (!IsBatchMode() && ScanCount() == 0 && RecentFiles.empty())
            Command::ReadPatterns();
    });
}

void MainInit()
{
    const BusyCursor busy;
    LoadAsciiDefs();
    LoadReferenceData();
    Notify(Changed::Everything);
    LoadFirstFile(previousStartDied); // with the guard of the start itself
}

void TellToReinstall(const QString& reason)
{
    ShowMsg(OopsText(reason) + "\n\n" + GetResText(Str::MustReinstall), Msg::Critical, ReinstallHelpTopic);
}

int RunWithoutPart(const QString& reason)
{
    BatchFeedback feedback;
    const FeedbackScope installed(feedback);
    TellToReinstall(reason);
    return EXIT_FAILURE;
}

int RunBatch()
{
    BatchFeedback feedback;
    const FeedbackScope installed(feedback);
    if (!StartUp())
        return EXIT_FAILURE;
    FinishStartUp();
    EndProgram();
    return feedback.Failed() ? EXIT_FAILURE : EXIT_SUCCESS;
}

void EndProgram()
{
    if (IsBatchMode()) {
        WriteSettings();
        WriteDisplayFiles();
    }
    LogRunEnd();
    ExitWindowsByMode(SystemLoginManager());
}

} // namespace kelo
