/*
 * Finds the saved results and reports of a pattern and opens them. ListWorkParts records for each
 * part whether it lies in the pattern's XML document or in a file of its own, and the functions
 * that load or show a part go by that record. The table PartNames ties each WorkPart to its file
 * extension and its XML element. The list is made anew for each request, so it follows files that
 * have come or gone.
 */
#include "engine/workspace/files/workparts.h"

#include "engine/core/commands/later.h"
#include "engine/core/commands/xml.h"
#include "engine/core/folders.h"
#include "engine/core/viewfile.h"
#include "engine/core/windows.h"
#include "engine/model/scans.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/workfile/workfile.h"
#include "engine/workspace/files/filekinds.h"
#include "engine/workspace/strings.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/patterncontent.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace kelo {
namespace {

struct WorkPartNames {
    const char* Code;
    const char* XmlElement;
};

// Indexed by WorkPart, so the rows must keep the order of the enum. PKS and PID share the element
// PeakSearch, and PFT and FIT share PeakFit: one such element in a document marks both parts as
// present.
constexpr std::array<WorkPartNames, WorkPartCount> PartNames{{
    {"SAV", ""},
    {"PKS", "PeakSearch"},
    {"DSP", "d-I-List"},
    {"PDF", "d-I-Overlay"},
    {"PFT", "PeakFit"},
    {"RPT", "PhaseIDReport"},
    {"PID", "PeakSearch"},
    {"SZS", "SizeStrain"},
    {"KSI", "ResidualStress"},
    {"FIT", "PeakFit"},
    {"2TH", "ThetaCalibration"},
    {"ABC", "CellRefinement"},
    {"RRP", "WPF-Report"},
    {"GSM", "PhaseListing"},
}};

QString XmlElementOf(WorkPart part)
{
    return PartNames.at(std::size_t(part)).XmlElement;
}

/// Empty when there is none.
QString WorkFileName(WorkPart part, const QString& patternPath)
{
    // For "quartz.raw" and WorkPart::Peaks this looks for quartz with the extension PKS, first
    // beside the pattern and then in the work folder. A file beside the pattern hides one of the
    // same name in the work folder.
    const QString name = SetFileExt(FilePart(patternPath), WorkKindCode(part));
    const QString beside = FindFile(FolderPart(patternPath) + name);
    return beside.isEmpty() ? FindFile(WorkFolder + name) : beside;
}

// False both when the part is not in the document and when loading it from there fails;
// OpenWorkPart then tries the part's own file.
bool LoadFromDocument(WorkPart part)
{
    // The two lists name the results in the same order.
    return OpenWorkList().value(part) == WorkPlace::XmlDocument &&
           Command::LoadXmlResults(XmlResults(part), DefaultSaveName());
}

void LoadFromOwnFile(WorkPart part)
{
    const QString path = WorkFileName(part, DefaultSaveName());
    if (const std::optional<FileKind> kind = FileKindOf(path))
        LoadFileByKind(*kind, path);
}

/// `place` is where the list that offered the report found it.
void ShowReport(WorkPart report, WorkPlace place, const QString& patternPath, const QString& title)
{
    if (place == WorkPlace::OwnFile)
        ViewFile(WorkFileName(report, patternPath));
    else if (place == WorkPlace::Missing)
        ViewFile(SetFileExt(patternPath, WorkKindCode(report))); // which says that it is missing
    else if (Command::BrowseXmlReport.Handled())
        Command::BrowseXmlReport(patternPath, XmlElementOf(report), title);
    else
        ViewFile(patternPath);
}

} // namespace

std::array<WorkPart, WorkPartCount> AllWorkParts()
{
    std::array<WorkPart, WorkPartCount> parts{};
    for (std::size_t i = 0; i < parts.size(); ++i)
        parts[i] = WorkPart(i);
    return parts;
}

QString WorkKindCode(WorkPart part)
{
    return PartNames.at(std::size_t(part)).Code;
}

QString WorkKindTip(WorkPart part)
{
    // The extensions of these two parts do not go through FileKindText; they have tips of their
    // own.
    if (part == WorkPart::Overlays)
        return Str::OverlayFileTip;
    return part == WorkPart::Fits ? GetResText(Str::ProfileFileTip) : FileKindText(WorkKindCode(part));
}

WorkParts ListWorkParts(const QString& patternPath, bool ofCurrentScan)
{
    const std::optional<XmlNode> document = IsXmlFile(patternPath) ? OpenXmlDocument(patternPath) : std::nullopt;
    // Points into `document`, which therefore has to live as long as the loop below. It is null
    // for a file that is not XML or could not be opened, and then only the parts' own files count.
    const XmlNode* pattern = !document       ? nullptr
                             : ofCurrentScan ? XmlFindPatternNode(*document)
                                             : document->Find("Pattern");

    WorkParts parts;
    for (const WorkPart part : AllWorkParts()) {
        // The document comes first: a part found in it is listed as XmlDocument even if a file of
        // its own exists too.
        if (pattern && pattern->Find(XmlElementOf(part)))
            parts[part] = WorkPlace::XmlDocument;
        else if (const QString own = WorkFileName(part, patternPath);
                 !own.isEmpty() && (part != WorkPart::Overlays || HoldsOverlayList(own)))
            parts[part] = WorkPlace::OwnFile;
    }
    return parts;
}

WorkParts OpenWorkList()
{
    // What a document holds is that of the current pattern's element, which is the one loaded from.
    return ScanCount() > 0 ? ListWorkParts(DefaultSaveName(), true) : WorkParts();
}

void OpenWorkPart(WorkPart part)
{
    // Relies on the order of WorkPart: what stands before PhaseIdReport is loaded, and what stands
    // after it is shown as a report. A new part has to be put on the right side of it.
    if (part == WorkPart::PhaseIdReport)
        ShowWindow(WindowId::xReport);
    else if (part > WorkPart::PhaseIdReport)
        ShowReport(part, OpenWorkList().value(part), DefaultSaveName(), PatternTitle());
    else if (!LoadFromDocument(part))
        LoadFromOwnFile(part);
}

void ViewReport(WorkPart report, const QString& patternPath, const QString& title)
{
    // Uses the default of ListWorkParts, so for a document of several patterns the place is that
    // of the first one's report.
    ShowReport(report, ListWorkParts(patternPath).value(report), patternPath, title);
}

} // namespace kelo
