/*
 * Works out the folders and names of the current pattern and of the files made from it, using
 * CurrentScan, Prefs and WorkFolder. CompanionOutput joins OutputFolder and CompanionName into the
 * path to write, while CompanionFile searches several folders for that same name. Folders and
 * names are joined without adding a separator, so a folder string must end with one.
 */
#include "engine/services/files/companions.h"

#include "engine/core/folders.h"
#include "engine/core/status.h"
#include "engine/model/macros.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/services/files/strings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/text.h"
#include "platform/volumes.h"

namespace kelo {
namespace {

bool TakesOutput(const QString& folder)
{
    // A prefix test, so folders below the shipped one are refused too.
    if (folder.startsWith(ShippedFolder()) || !IsWritable(folder))
        return false;
    return !(Prefs.CopyNetworkFiles && IsOnNetwork(folder));
}

} // namespace

QString PatternFolder()
{
    if (!CurrentScan.SavedIn.isEmpty())
        return CurrentScan.SavedIn;
    return CurrentScan.Folder.isEmpty() ? WorkFolder : CurrentScan.Folder;
}

QString PatternFilePath()
{
    // SavedIn is passed over here: for a pattern read from D:/data/ and brought back by a work
    // file in E:/work/, PatternFolder() gives E:/work/ but this path lies in D:/data/.
    return CurrentScan.Folder.isEmpty() ? DefaultSaveName() : CurrentScan.Path();
}

QString PatternFileFolder()
{
    return FolderPart(PatternFilePath());
}

QString PatternFileName()
{
    return FilePart(CurrentScan.FileName);
}

QString PatternTitle()
{
    return CurrentScan.Title.trimmed();
}

QString PatternCaption(int scan)
{
    const Pattern& pattern = PatternRecs(scan);
    return InBracketsSp(pattern.FileName.trimmed()) + pattern.Title.trimmed();
}

QString PatternMask()
{
    const QString ext = FileExt(PatternFileName());
    // Without an extension the mask is "*.*".
    return "*." + (ext.isEmpty() ? "*" : ext);
}

bool IsXmlPattern()
{
    return IsXmlFile(PatternFileName());
}

QString OutputFolder()
{
    if (Prefs.OutputToDataFolder && TakesOutput(PatternFolder()))
        return PatternFolder();
    // The work folder may not exist yet, and callers append a file name to the result and write
    // there.
    MakeFolder(WorkFolder);
    return WorkFolder;
}

QString InOutputFolder(const QString& name)
{
    return FolderPart(name).isEmpty() ? OutputFolder() + name.trimmed() : ForwardSlashes(name);
}

QString CompanionName(const QString& ext)
{
    const QString name = PatternFileName();
    // A pattern without a name borrows the program's base name.
    return SetFileExt(name.isEmpty() ? ProgBaseName : name, ext);
}

QString CompanionFile(const QString& ext)
{
    // The output folder comes first, since the newest companions are there.
    for (const QString& folder : {OutputFolder(), PatternFolder(), WorkFolder})
        if (const QString found = FindFile(folder + CompanionName(ext)); !found.isEmpty())
            return found;
    return {};
}

QString CompanionOutput(const QString& ext)
{
    return OutputFolder() + CompanionName(ext);
}

std::optional<QString> CompanionMissing(const QString& ext)
{
    const QString path = CompanionOutput(ext);
    // Tested before the file, so that no message about a kept file appears when no saving was
    // wanted.
    if (!Prefs.SaveReportOnPrint || MacroRunning)
        return std::nullopt;
    if (!FileExists(path))
        return path;
    // The file under the pattern's name may be of an earlier run: it is not taken for the report just printed.
    ShowStatus(Status::Logged, ResTextSub(Str::CompanionKept, FilePart(path)));
    return std::nullopt;
}

} // namespace kelo
