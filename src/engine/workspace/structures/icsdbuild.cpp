#include "engine/workspace/structures/icsdbuild.h"

#include "engine/core/changes.h"
#include "engine/core/closing.h"
#include "engine/core/messages.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/shutdown.h"
#include "engine/model/anodes.h"
#include "engine/model/macros.h"
#include "engine/model/plotstate.h"
#include "engine/model/refdatabases.h"
#include "engine/model/structure.h"
#include "engine/processing/operations/radiation.h"
#include "engine/refdb/builder/icsdpatterns.h"
#include "engine/refdb/databases.h"
#include "engine/simulation/icsdcheck.h"
#include "engine/structuredb/gcsdlock.h"
#include "engine/structuredb/referencepatterns.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/icsd/icsdlog.h"
#include "engine/workspace/clearing.h"
#include "engine/workspace/strings.h"
#include "platform/files.h"

#include <QFile>
#include <QScopedValueRollback>
#include <QStorageInfo>

#include <memory>
#include <vector>

namespace kelo {

namespace {

constexpr qint64 ShortestIcsd = 1048575; // bytes: a shorter file is taken for a missing one
constexpr qint64 SetsMB = 90;            // of room for the compact sets
constexpr qint64 PatternsMB = 120;       // and for the reference files

/// The questions before a build; false when one is not answered with going on. `patterns` tells whether the
/// reference files are made too.
bool AskBeforeBuilding(IcsdBuild mode, IcsdConversion& c, bool& patterns, qint64& neededMB)
{
    patterns = mode == IcsdBuild::ReferenceFiles;
    if (mode == IcsdBuild::CompactSets) {
        const QString sets = c.Folder + IcsdAllName(".csd");
        if (FileExists(sets) && !ReadGcsdDirectory(sets).empty() &&
            AskYesNo(ResTextSub(Str::OverwriteExisting, sets), Msg::OkCancel | Msg::Question | Msg::SecondIsDefault) !=
                Answer::Ok)
            return false;
        neededMB = SetsMB;
        const Answer alsoPatterns =
            AskYesNo(GetResText(Str::AlsoCreatePatterns) + '\n' + GetResText(Str::CalcParametersUsed),
                     Msg::YesNoCancel | Msg::Question);
        if (alsoPatterns == Answer::Cancel)
            return false;
        patterns = alsoPatterns == Answer::Yes;
    }
    if (patterns) {
        c.DefaultOxStates = AskYesNo(Str::AssignOxidationStates) == Answer::Yes;
        neededMB += PatternsMB;
    }
    return true;
}

/// The calculation settings of the reference files that the ICSD window makes.
void SetReferenceFileSettings(StructRec& h)
{
    h.SlitCorr = false;
    h.ThermalMode = ThermalMode::AsRead;
    h.TwoThetaFrom = 0;
    h.TwoThetaTo = 90;
    h.AbsorptionCorr = false;
    h.MinIntensity = 0.05F;
    h.AnomalousCorr = true;
}

/// Before the reference files are made anew, nothing may still show or search their old cards.
void ReleaseReferenceDatabases()
{
    ClearPDF();
    UnloadHitWindows();
    RefDbOptions.CurrentRefDB = 0;
    RefDbOptions.SMMainDb = 0;
}

/// The first and last lines of a build's log.
ResText RunTitle(IcsdBuild mode)
{
    return mode == IcsdBuild::CompactSets ? Str::CreatingGcsd : Str::IcsdIndexTitle;
}

/// Whether the disk of the structure files, and that of the reference files where they lie on another, has room for
/// `neededMB`.
bool HasRoom(const QString& folder, bool patterns, qint64 neededMB)
{
    qint64 freeKB = DiskFreeKB(folder);
    if (patterns && QStorageInfo(IndexFolder()).rootPath() != QStorageInfo(folder).rootPath())
        freeKB += DiskFreeKB(IndexFolder());
    return freeKB / 1024 >= neededMB;
}

/// Checks the calculated patterns under the first anode, where no question of the run waits for the user; whether the
/// check was stopped.
bool CheckUnattended(IcsdConversion& c, const IcsdCheckWatcher& checked)
{
    SetAnode(0);
    c.Source = {.Wavelength = Lambda(), .Anode = PlotState.AnodeIndex};
    const QScopedValueRollback unattended(MacroRunning, std::max(MacroRunning, 1));
    return CheckIcsdPatterns(c, checked).Stopped;
}

/// Builds the compact sets or the reference files between the first and last lines of a new log; whether the build was
/// stopped.
bool Convert(IcsdBuild mode, IcsdConversion& c, bool patterns)
{
    SetReferenceRange(c.Settings);
    const ResText title = RunTitle(mode);
    QFile::remove(IcsdLogPath());
    LogIcsdEntry(0, title, 0, {}, {});
    const IcsdConversionResult result = BuildIcsdDatabases(c, patterns);
    LogIcsdEntry(-(result.Stopped ? result.Read + result.Unreadable : result.Entries), title, 0, {}, {});
    return result.Stopped;
}

} // namespace

bool BuildCSDFromICSD(IcsdBuild mode, const std::function<bool(double)>& proceed, const IcsdCheckWatcher& checked)
{
    if (mode == IcsdBuild::CompactSets &&
        !AskOkCancel(ResTextSub(Str::CreatingGcsd, IcsdAllName({}), IcsdMinName({})) + '\n' +
                     GetResText(Str::FastRetrievals) + "\n\n" + GetResText(Str::TakesAWhile)))
        return false;
    const QString icsd = RefDbPaths.IcsdPath;
    if (SafeFileLen(icsd) < ShortestIcsd) {
        ShowMsg(ResTextSub(Str::MissingFile, icsd));
        return false;
    }

    IcsdConversion c;
    c.IcsdPath = icsd;
    c.Folder = CsdFile({});
    c.Source = {.Wavelength = Lambda(), .Anode = PlotState.AnodeIndex};
    c.Proceed = proceed;
    c.CompactSets = mode == IcsdBuild::CompactSets;
    c.Entries = IcsdEntryList(icsd);
    if (c.Entries.empty() && !IsIcsdDatabase(icsd))
        return false; // its index files are missing, which has been said

    bool patterns = false;
    if (mode != IcsdBuild::Check) {
        qint64 neededMB = 0;
        if (!AskBeforeBuilding(mode, c, patterns, neededMB))
            return false;
        if (!HasRoom(c.Folder, patterns, neededMB)) {
            ShowMsg(Str::NoDiskSpace);
            return false;
        }
    }
    // The compact sets are written as any structure database is changed: by one copy of the program at a time.
    std::vector<std::unique_ptr<GcsdLock>> locks;
    if (c.CompactSets)
        for (const QString& set : {IcsdAllName(".csd"), IcsdMinName(".csd")})
            locks.push_back(std::make_unique<GcsdLock>(c.Folder + set));
    if (mode == IcsdBuild::ReferenceFiles) {
        SetReferenceFileSettings(CurrentStructure.Header);
        Notify(Changed::Structure);
    }
    if (patterns)
        ReleaseReferenceDatabases();
    c.Settings = CurrentStructure.Header;

    AskShutdown();
    const bool stopped = mode == IcsdBuild::Check ? CheckUnattended(c, checked) : Convert(mode, c, patterns);
    if (!stopped && ShutdownMode != Shutdown::None)
        Command::QuitProgram();
    else
        CancelShutdown();
    return true;
}

} // namespace kelo
