/*
 * Reads and writes the report on the identified phases, either through the XML commands or as a
 * binary record. Xfer is the one description of that record: decoding, encoding and the test in
 * IsReportFile all run through it. Loading fills the shared ReportClient, ReportAnalyst,
 * ReportOptions and ReportNote, and in some cases RefOverlay; saving gathers the same data again.
 */
#include "engine/services/files/idreportfile.h"

#include "engine/core/changes.h"
#include "engine/core/commands/idreport.h"
#include "engine/core/folders.h"
#include "engine/core/status.h"
#include "engine/model/phasereport.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/files/strings.h"
#include "engine/services/formats/cardlayouts.h"
#include "engine/services/formats/checks.h"
#include "platform/codec.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"

namespace kelo {
namespace {

struct ReportFile {
    ReportPartyRec Client;
    ReportPartyRec Analyst;
    ReportOptionsRec Options;
    QString Note;
    NumberedList<OverlayRec> Phases;
};

// The order of the calls is the file's layout: tag, five texts of the client, five of the analyst,
// six flags, the note, the phases. Moving or adding one makes the files already stored unreadable.
void Xfer(Codec& c, ReportFile& file)
{
    c.Tag("G6");
    for (ReportPartyRec* party : {&file.Client, &file.Analyst})
        for (QString* field : {&party->Name, &party->Voice, &party->Fax, &party->EMail, &party->SampleID})
            c.Text(*field, ReportPartyRec::FieldLength);
    ReportOptionsRec& o = file.Options;
    c.Flag16(o.PlotOnPage, o.PhasesOnPlot, o.PrintCards, o.HitListing, o.PeakIdExtended, o.PeakIdCompact)
        .Text16(file.Note);
    c.Counted<std::int16_t>(file.Phases, [&](OverlayRec& phase) { XferOverlayRec(c, phase); });
    Require(c, file.Phases.Count() <= MaxOverlays);
}

bool ReadReportFile(const QString& path, bool withPhases)
{
    // Decoding goes into a local record, so a file that breaks off halfway leaves the report in
    // memory as it was.
    ReportFile file;
    // A pattern without a report is ordinary, so existence is tested first; ReadInput would say
    // that the file can't be found.
    if (!FileExists(path) ||
        !ReadInput("rpt", path, [&](const QString& found) { file = Decode<ReportFile>(ReadBytes(found)); }))
        return false;
    std::tie(ReportClient, ReportAnalyst, ReportOptions, ReportNote) =
        std::tie(file.Client, file.Analyst, file.Options, file.Note);
    if (withPhases) {
        RefOverlay = file.Phases;
        // The first overlay becomes the current one: 3 phases give index 1, none give 0. The count
        // must be taken after RefOverlay has been replaced.
        OverlayIndex = std::min(1, OverlayCount());
        Notify(Changed::Overlays);
    }
    return true;
}

} // namespace

bool LoadReport(const QString& path)
{
    // The sample IDs belong to one pattern and are cleared even if nothing is loaded afterwards;
    // the names and addresses stay until a report replaces them.
    ReportClient.SampleID.clear();
    ReportAnalyst.SampleID.clear();
    const bool own = path.isEmpty();
    const QString pattern = own ? DefaultSaveName() : path;
    const QString document = own ? CompanionFile("xml") : path;
    // The XML document comes first, and the report file is tried when that gives nothing: for
    // "a.xml" without a report in it, "a.rpt" is read. Phases are taken for a named path, or when
    // no overlays are present.
    const bool loaded =
        (IsXmlFile(pattern) && Command::ReadXmlIDReport(document.isEmpty() ? pattern : document)) ||
        ReadReportFile(own ? CompanionFile("rpt") : SetFileExt(path, "rpt"), !own || RefOverlay.Empty());
    if (ReportAnalyst.Name.isEmpty())
        ReportAnalyst.Name = UserBase;
    return loaded;
}

bool IsReportFile(const QByteArray& bytes)
{
    Codec codec(bytes);
    ReportFile file;
    try {
        codec.Get(file);
    } catch (const Error&) {
        return false;
    }
    // A record that decodes is not enough: bytes left over after it mean that this is some other
    // file.
    return codec.AtEnd();
}

bool SaveReportFile(const QString& path)
{
    const QString target = !path.isEmpty() ? path : CompanionOutput(IsXmlPattern() ? "xml" : "rpt");
    if (IsXmlFile(target))
        return Command::XmlSaveIDReport(target);
    // Its phases are those identified on the pattern, which a report read again gives back to it.
    const bool written = WriteOutput(target, [&] {
        // The note is trimmed in the file alone; ReportNote keeps its blanks.
        SaveBytes(target, Encode(ReportFile{ReportClient, ReportAnalyst, ReportOptions, ReportNote.trimmed(),
                                            OwnEntries(RefOverlay)}));
    });
    // The file holds the texts of client and analyst in one byte a character: others come back as marks.
    QStringList parties;
    for (const ReportPartyRec* party : {&ReportClient, &ReportAnalyst})
        parties << party->Name << party->Voice << party->Fax << party->EMail << party->SampleID;
    // Looked at only after a successful write. Lost characters are a warning: the file stays, and
    // the result is still true.
    if (const QString unheld = CharactersNotHeld({parties.join(QString())}); written && !unheld.isEmpty())
        ShowStatus(Status::Held, ResTextSub(Str::ReportSavedWithMarks, FilePart(target), unheld));
    return written;
}

} // namespace kelo
