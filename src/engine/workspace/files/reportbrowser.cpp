/*
 * Shows a file dialog and the viewer in turn until the dialog is cancelled. Both forms of
 * BrowseReports run the same loop, Browse, and differ in the folder and filter it starts with. The
 * last place and folder are kept between calls, so that browsing the same place goes on where it
 * ended.
 */
#include "engine/workspace/files/reportbrowser.h"

#include "engine/core/changes.h"
#include "engine/core/folders.h"
#include "engine/core/prompts.h"
#include "engine/core/viewfile.h"
#include "engine/model/globals.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/workspace/strings.h"
#include "platform/paths.h"
#include "platform/registry.h"

#include <algorithm>

namespace kelo {
namespace {

// These two are positions in the list that ReportFilters builds, and must change with its order.
constexpr int AllFilesEntry = 0;
constexpr int AllReportsEntry = 1;

constexpr const char* ReportMasks =
    "*.xml;*.xrdml;*.pid;*.dsp;*.aid;*.idc;*.ide;*.sum;*.srm;*.gsm;*.pkc;*.abc;*.fit;*.pdf;*.mac;*.hkl;*.rir;*.lcc;"
    "*.szs;*.sta;*.ksi;*.cdg;*.int;*.ext;*.spk;*.dis;*.csf;*.ucc;*.rrp";
constexpr const char* OtherListingMasks = "*.tag;*.hit;*.crd;*.own;*.who;*.txt;*.lst;*.sfs";

/// Each has an entry of its own.
constexpr const char* ListedKinds[] = {"pid", "pkc", "idc", "ide", "dsp", "aid", "sum", "2th", "gsm", "abc",
                                       "fit", "rir", "pdf", "hkl", "mac", "lcc", "szs", "ksi", "cdg", "int",
                                       "ext", "spk", "dis", "pwd", "cif", "csf", "ucc", "rrp", "sta"};

ReportPlace lastPlace = ReportPlace::OutputFolder;
QString lastFolder;
const WorkData resetLastPlace{lastPlace, lastFolder};

QString KindCaption(const QString& ext)
{
    if (ext == "dsp" || ext == "aid")
        return (ext == "dsp" ? "Kelo " : "DUZO ") + FileKindText(ext);
    return FileKindText(ext) + Str::FileWord;
}

QStringList ReportFilters()
{
    QStringList filters{MakeFilter(Str::AllFiles, "*.*"), MakeFilter(Str::ReportFilesFilter, ReportMasks),
                        MakeFilter(KindCaption("xml"), "*.xml;*.xrdml")};
    // The entries follow the order of ListedKinds. The registry keeps the chosen filter as a
    // position, so a kind inserted in the middle shifts what a stored number selects.
    for (const QString ext : ListedKinds)
        filters << MakeFilter(KindCaption(ext), "*." + ext);
    return filters << MakeFilter(Str::OtherListingsFilter, OtherListingMasks);
}

/// Returns the folder in which it ended.
QString Browse(const QString& folder, int filterIndex)
{
    FileDialogArgs dialog{.Folder = folder, .Title = Str::SelectSampleFile, .Filters = ReportFilters()};
    // The index can come from the registry and need not fit the present list. With 33 filters the
    // last index is 32, so a stored 40 becomes 32.
    dialog.FilterIndex = std::clamp(filterIndex, 0, int(dialog.Filters.size()) - 1);
    // An empty list of paths means that the dialog was cancelled. Otherwise the folder, name and
    // filter of the choice go into the next dialog, which opens at the file just viewed.
    for (FileChoice choice; !(choice = ChooseFiles(dialog)).Paths.isEmpty();) {
        dialog.Folder = FolderPart(choice.Paths.first());
        dialog.FileName = FilePart(choice.Paths.first());
        dialog.FilterIndex = choice.FilterIndex;
        RegWrite("User", "ReportFilter", choice.FilterIndex);
        ViewFile(choice.Paths.first());
    }
    Notify(Changed::Files); // Files can be deleted and renamed in the dialog.
    return dialog.Folder;
}

} // namespace

void BrowseReports(ReportPlace place)
{
    const bool output = place == ReportPlace::OutputFolder;
    // The remembered folder holds for one place at a time: changing to the other place starts
    // again at that place's own folder.
    if (lastFolder.isEmpty() || lastPlace != place)
        lastFolder = output ? OutputFolder() : UserFolder;
    lastPlace = place;
    lastFolder = Browse(lastFolder, output ? RegReadInt("User", "ReportFilter", AllReportsEntry) : AllReportsEntry);
}

void BrowseReports(const QString& folder)
{
    Browse(folder, AllFilesEntry);
    // Drops the remembered folder, so the next browsing of either place starts at its standard
    // folder.
    lastFolder.clear();
}

} // namespace kelo
