/*
 * Answers questions about macro tasks from one table, Families, in which each main task stands
 * with its sub-tasks. Caption, parent and preset extension are found through FamilyOf, while most
 * yes-or-no traits are lists of their own further down. ListMacroTasks turns the table into rows,
 * one for each label from LabelsOf, and SortMacroTasks orders such rows anew. Both handle main
 * tasks only and leave it to WithSubTasks to put the sub-tasks in, so that these stay with their
 * parent in either order.
 */
#include "engine/macros/catalogue.h"

#include "engine/core/commonstrings.h"
#include "engine/core/folders.h"
#include "engine/macros/captions/strings.h"
#include "engine/model/asciidefs.h"
#include "engine/model/calibration.h"
#include "engine/quant/quantfile.h"
#include "engine/searchmatch/files/smpreset.h"
#include "engine/services/files/presets.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <algorithm>

namespace kelo {
namespace {

using namespace Task;

// Room for an asterisk, a dot and three letters, as in "*.PID"; the rest of an export's FileMask
// is cut off.
constexpr int MaskLength = 5;
constexpr int SubTaskIndent = 5;

// Read by IsBoundOutput alone. It describes the sub-tasks, so a main task is not bound whatever
// its family says here.
enum class SubTasks {
    Bound, ///< They run only right after the task.
    Free,  ///< They run wherever they stand, if there is something to work on.
};

// Decides whether LabelsOf puts a row for the current settings before the presets. A PresetOnly
// task for which no preset is saved gets no row at all.
enum class Settings { CurrentOrPreset, PresetOnly };

// The order of Subs is the order in which the rows are listed. Presets must not be null, because
// LabelsOf looks at its first character to see whether there is an extension.
struct TaskFamily {
    ResText Main;
    std::vector<ResText> Subs;
    SubTasks Running = SubTasks::Bound;
    const char* Presets = "";
    Settings Choice = Settings::CurrentOrPreset;
};

// clang-format off
const std::vector<TaskFamily> Families{
    {.Main = PrintPlot, .Presets = "prn"},
    {ReadLatestFile}, {ReadFilesOfToday}, {ReadFilesSinceYesterday}, {ReadListedFiles}, {PromptForFiles},
    {MergeSegments}, {SetZoomRange}, {SetFullRange}, {TrimToZoom}, {CorrectDeadTime}, {RestoreRawData},
    {Characterize, {AppendToStorage}, SubTasks::Free},
    {PaintPeaks, {FilePaintReport, FilePaintReportXml}, SubTasks::Free},
    {ExternalCalibration},
    {InternalCalibration, {FileCalibration, FileCalibrationXml, PrintCalibration, SaveCalibrationCurve}},
    {FitBackground, {StripKa2Only, RemoveBackground}, SubTasks::Free, "bgs"},
    {Smooth}, {RemoveSpikes}, {VariableToFixedSlit}, {FixedToVariableSlit}, {CorrectLp},
    {EraseAll}, {ErasePeaks}, {ErasePaints}, {EraseBackground}, {EraseDerivedPattern}, {EraseReflections},
    {EraseReferenceOverlays}, {EraseScanOverlays}, {EraseProfiles},
    {.Main = FindPeaks, .Presets = "pkp"},
    {SavePeaksXml}, {SavePeaks}, {SavePeaksDsp}, {SavePeaksAid},
    {FilePeakReport}, {FileCompactId}, {FileExtendedId}, {FileExtendedIdXml},
    {PrintPeakReport}, {PrintCompactId}, {PrintExtendedId}, {AddPeaksToUserfile},
    {FindOverlayPeaks, {FileComparison, FileComparisonXml, PrintComparison}, SubTasks::Free},
    {.Main = FitPeaks, .Presets = "pfp"},
    {.Main = FitOverlays, .Presets = "pfp", .Choice = Settings::PresetOnly},
    {AddProfilesToPeaks}, {FileFitReport}, {FileFitReportXml}, {SaveProfiles}, {PrintFitReport}, {SaveFwhmCurve},
    {StripFittedKa2},
    {FitSizeStrain}, {FileSizeStrain}, {FileSizeStrainXml}, {SaveSizeStrainPlot}, {PrintSizeStrain},
    {OverlayList}, {OverlayCard}, {OverlayEachCard}, {CalculateEachStructure}, {CalculateRFactor},
    {.Main = Simulate, .Presets = "sps"},
    {CalculateLattice, {FileLattice, FileLatticeXml, PrintLattice}, SubTasks::Bound, "p6c", Settings::PresetOnly},
    {IndexPattern, {FileIndexing, FileIndexingXml}},
    {RefineCell, {FileCell, FileCellXml, SaveCellData, PrintCell}},
    {SearchMatch, {FileHits, FileHitsXml, SaveHits, PrintHits, OverlayHits}, SubTasks::Bound, "smp"},
    {LineSearch, {FileLineHits, FileLineHitsXml, SaveLineHits, PrintLineHits, OverlayLineHits}},
    {SavePhaseId}, {SavePhaseIdXml}, {PrintPhaseId},
    {RapidAssay, {FileAssay, FileAssayXml, SaveAssayGraph, PrintAssay}, SubTasks::Bound, "wt%", Settings::PresetOnly},
    {ResidualStress, {FileStress, FileStressXml, SaveStressPlot, PrintStress}, SubTasks::Bound, "sip"},
    {WholePatternFit, {FileWholeFit, FileWholeFitXml, PrintWholeFitLattice, PrintWholeFitWeights, PrintWholeFitSizes},
     SubTasks::Bound, "wpf", Settings::PresetOnly},
    {FindSimilarFiles, {OverlaySimilarFile, SaveSimilarFiles, PrintSimilarFiles}},
    {SaveWork}, {SaveImage}, {SavePatternXml}, {SavePatternDif}, {SavePatternBin}, {SavePatternAscii},
    {SaveStatistics}, {SaveStatisticsXml},
    {RunProgram},
};
// clang-format on

bool IsAmong(int task, const std::vector<ResText>& tasks)
{
    // Compares the numbers alone; the caption in a ResText plays no part.
    return std::ranges::find(tasks, task, &ResText::Id) != tasks.end();
}

/// Null for a number that is no task.
const TaskFamily* FamilyOf(int task)
{
    // The first match wins, so a task belongs in one family only. The pointer leads into the
    // constant table and stays valid while the program runs.
    const auto family = std::ranges::find_if(
        Families, [=](const TaskFamily& each) { return each.Main.Id == task || IsAmong(task, each.Subs); });
    return family == Families.end() ? nullptr : &*family;
}

/// One for each row of the main task.
QStringList LabelsOf(const TaskFamily& family)
{
    const int task = family.Main.Id;
    // An empty list means no row: without the selected calibration curve the task is not offered,
    // and its sub-tasks would go with it.
    if (task == ExternalCalibration.Id && !CalibCurves.Has(CalibSet.CurveSel))
        return {};
    // One empty label, not an empty list, or a task without presets would vanish from the
    // catalogue.
    if (!*family.Presets)
        return {QString()};
    QStringList labels = task == SearchMatch.Id ? SMPresetNames() : PresetNames(family.Presets);
    // A print preset that bears the program's own name is not offered as a choice.
    if (task == PrintPlot.Id)
        labels.removeIf([](const QString& name) { return SameText(name, ProgBaseName); });
    // With two presets A and B saved, FitPeaks gets three rows and FitOverlays, which shares their
    // extension but is PresetOnly, gets two.
    if (family.Choice == Settings::CurrentOrPreset)
        labels.prepend(Str::CurrentSettings);
    return labels;
}

/// The report of an assay is filed under the mask of the method that its preset was saved with.
QString AssayReportMask(const QString& preset)
{
    const QString extension = QuantFileExtension;
    switch (QuantFileKind(FindFile(DataFileName(preset + u'.' + extension, extension)))) {
    case QuantSource::Internal:
        return "*.INT";
    case QuantSource::External:
        return "*.EXT";
    case QuantSource::Spiking:
        return "*.SPK";
    // Leaves the switch for the last return, which thus also answers for a value outside the
    // listed ones.
    case QuantSource::Rir:
        break;
    }
    return "*.RIR";
}

/// The sub-tasks follow the last row of their task; but each assay has its own.
Catalogue WithSubTasks(const Catalogue& mainRows)
{
    // Rows of one task must stand together, and each must hold a task of the table, since the
    // result of FamilyOf is used without a test for null.
    Catalogue rows;
    for (auto row = mainRows.begin(); row != mainRows.end(); ++row) {
        rows.push_back(*row);
        // The test for the end comes first, as row[1] may not be read there. With two rows,
        // SearchMatch has its five sub-tasks once, after the second, which makes seven rows;
        // RapidAssay repeats its four after each, which makes ten. The repetition is needed
        // because the mask in the FileAssay row depends on the preset above it.
        if (row + 1 == mainRows.end() || row[1].Task != row->Task || row->Task == RapidAssay.Id) {
            for (const ResText sub : FamilyOf(row->Task)->Subs)
                rows.push_back({sub.Id, sub.Id == FileAssay.Id ? AssayReportMask(row->Label) : QString()});
        }
    }
    return rows;
}

} // namespace

bool IsTask(int number)
{
    // The table decides, not the range from FirstTask to LastTask. ParseStep checks that range
    // only, so a loaded macro may hold a number for which this is false.
    return FamilyOf(number) != nullptr;
}

QString TaskCaption(int task)
{
    // This caption follows the export format chosen at the moment: a FileMask that begins with
    // "*.asc" puts "*.ASC" into it.
    if (task == SavePatternAscii.Id)
        return ResTextSub(SavePatternAscii, AsciiDefs[AsciiExport].FileMask.left(MaskLength).toUpper());
    // A bare number does not tell the method of the assay. CatalogueRow uses the mask in its label
    // instead, when it has one.
    if (task == FileAssay.Id)
        return ResTextSub(FileAssay, "*.RIR");
    const TaskFamily* family = FamilyOf(task);
    if (!family)
        return NumText(task);
    // The search in Subs cannot fail, since FamilyOf found the task either there or as the main
    // one.
    return family->Main.Id == task ? family->Main : *std::ranges::find(family->Subs, task, &ResText::Id);
}

QString TaskMask(int task)
{
    const QString caption = TaskCaption(task);
    // Takes what follows the last opening bracket and drops one character: "File Peak Report
    // (*.PID)" gives "*.PID)" and then "*.PID". The caption must therefore end with the closing
    // bracket.
    return caption.contains("(*.") ? caption.section(u'(', -1).chopped(1) : QString();
}

int ParentTask(int task)
{
    // A number that is no task gives 0 as well, so callers that test for 0 treat it like a main
    // task.
    const TaskFamily* family = FamilyOf(task);
    return family && family->Main.Id != task ? family->Main.Id : 0;
}

bool IsBoundOutput(int task)
{
    // A parent other than 0 proves that there is a family, so the order of the two tests keeps a
    // null pointer from being used. FileCalibration is bound, FileComparison is not.
    return ParentTask(task) != 0 && FamilyOf(task)->Running == SubTasks::Bound;
}

bool TakesOutputName(int task)
{
    // Kept by hand apart from Families, so a new report task has to be entered here too. Names are
    // no guide: SavePeaksXml is among them, SavePatternXml is not.
    return IsAmong(task,
                   {FilePaintReport,   FilePaintReportXml, FileCalibration,  FileCalibrationXml, SavePeaksXml,
                    FilePeakReport,    FileCompactId,      FileExtendedId,   FileExtendedIdXml,  FileComparison,
                    FileComparisonXml, FileFitReport,      FileFitReportXml, FileSizeStrain,     FileSizeStrainXml,
                    FileLattice,       FileLatticeXml,     FileIndexing,     FileIndexingXml,    FileCell,
                    FileCellXml,       FileHits,           FileHitsXml,      FileLineHits,       FileLineHitsXml,
                    FileAssay,         FileAssayXml,       FileStress,       FileStressXml,      FileWholeFit,
                    FileWholeFitXml,   SaveSimilarFiles,   SaveStatistics,   SaveStatisticsXml});
}

QString PresetExtension(int task)
{
    const TaskFamily* family = FamilyOf(task);
    // Sub-tasks get nothing, even when their main task has presets. The extension does not
    // identify a task, as FitPeaks and FitOverlays share one.
    return family && family->Main.Id == task ? family->Presets : "";
}

bool SuppliesPatterns(int task)
{
    // ParseStep notes the place of such a step in Options.ReadStep, and a later one replaces an
    // earlier: with these at steps 3 and 5 it ends as 5. ReadLatestFile does not count.
    return IsAmong(task, {ReadFilesOfToday, ReadFilesSinceYesterday, ReadListedFiles, PromptForFiles, OverlayEachCard,
                          CalculateEachStructure});
}

bool UsesRanges(int task)
{
    // TaskMacroLines writes the range line only if a step is one of these, so the range text of
    // any other macro is not saved.
    return IsAmong(task, {Characterize, PaintPeaks});
}

bool TaskDrawsNothing(int task)
{
    // Whatever is not listed, an unknown number included, counts as a task that may draw.
    // MacroDrawsNothing needs every step to be listed, so a single other one turns its answer. Add
    // a task here only when it surely needs neither fonts nor printing.
    return IsAmong(task, {ReadLatestFile,
                          MergeSegments,
                          CorrectDeadTime,
                          RestoreRawData,
                          ExternalCalibration,
                          InternalCalibration,
                          FileCalibration,
                          SaveCalibrationCurve,
                          ReadFilesOfToday,
                          ReadFilesSinceYesterday,
                          ReadListedFiles,
                          PromptForFiles,
                          FitBackground,
                          StripKa2Only,
                          RemoveBackground,
                          Smooth,
                          RemoveSpikes,
                          VariableToFixedSlit,
                          FixedToVariableSlit,
                          CorrectLp,
                          EraseAll,
                          ErasePeaks,
                          ErasePaints,
                          EraseBackground,
                          EraseDerivedPattern,
                          EraseReflections,
                          EraseReferenceOverlays,
                          EraseScanOverlays,
                          EraseProfiles,
                          FindPeaks,
                          SavePeaks,
                          SavePeaksDsp,
                          SavePeaksAid,
                          FilePeakReport,
                          FileCompactId,
                          FileExtendedId,
                          FitPeaks,
                          AddProfilesToPeaks,
                          FileFitReport,
                          SaveProfiles,
                          StripFittedKa2,
                          FitOverlays,
                          AddPeaksToUserfile,
                          OverlayList,
                          OverlayCard,
                          OverlayEachCard,
                          SearchMatch,
                          FileHits,
                          SaveHits,
                          OverlayHits,
                          LineSearch,
                          FileLineHits,
                          SaveLineHits,
                          OverlayLineHits,
                          FindOverlayPeaks,
                          FileComparison,
                          RunProgram,
                          SaveWork,
                          SavePatternDif,
                          SavePatternBin,
                          SavePatternAscii,
                          SaveStatistics,
                          SetZoomRange,
                          SetFullRange,
                          TrimToZoom});
}

QString CatalogueRow::Text() const
{
    const QString indent(ParentTask(Task) != 0 ? SubTaskIndent : 0, u' ');
    // The label goes into the caption in place of the usual mask; the general way below would show
    // two masks, one in the caption and one in brackets after it.
    if (Task == FileAssay.Id && !Label.isEmpty())
        return indent + ResTextSub(FileAssay, Label);
    return indent + TaskCaption(Task) + (Label.isEmpty() ? QString() : SpInBrackets(Label));
}

QString CatalogueRow::Mask() const
{
    // Follows the same condition as Text, so that the mask shown and the mask returned agree.
    return Task == FileAssay.Id && !Label.isEmpty() ? Label : TaskMask(Task);
}

Catalogue ListMacroTasks()
{
    // The labels are collected anew on each call, so an index into one list need not fit a later
    // one.
    Catalogue mainRows;
    for (const TaskFamily& family : Families) {
        for (const QString& label : LabelsOf(family))
            mainRows.push_back({family.Main.Id, label});
    }
    return WithSubTasks(mainRows);
}

Catalogue SortMacroTasks(const Catalogue& rows)
{
    Catalogue mainRows = rows;
    // Sub-tasks must go before sorting, as their indented texts would be torn from their parents.
    // WithSubTasks makes them afresh, with the assay masks.
    std::erase_if(mainRows, [](const CatalogueRow& row) { return ParentTask(row.Task) != 0; });
    // Sorts by caption and label together, without regard to case, so a preset named "Alpha" comes
    // before "Current Settings". Rows with equal texts keep their order. WithSubTasks still needs
    // the rows of a task side by side, which holds as long as no other caption sorts in between.
    std::ranges::stable_sort(mainRows, {}, [](const CatalogueRow& row) { return row.Text().toLower(); });
    return WithSubTasks(mainRows);
}

} // namespace kelo
