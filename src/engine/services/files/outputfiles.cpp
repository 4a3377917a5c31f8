/*
 * Asks the user for output names, runs the functions that write, and announces the result.
 * WriteOutput and WriteQuietly share Written, which turns an error into a message, and differ in
 * what follows a success. ShowOutputFile remembers the folder in LastOutputFolder, which is where
 * AskOutputName starts. The table of file kinds stands apart from this and serves FileKindText.
 */
#include "engine/services/files/outputfiles.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/model/globals.h"
#include "engine/model/macros.h"
#include "engine/model/prefs.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/strings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelo {
namespace {

constexpr int StatusPathLength = 80;

QString LastOutputFolder;
const WorkData resetLastOutput{LastOutputFolder};

struct FileKind {
    const char* Masks;
    ResText Text;
};

// Masks of one kind are separated by semicolons. The search stops at the first entry that matches,
// so an extension listed twice would show the earlier text.
constexpr FileKind FileKinds[] = {
    {"*.xml;*.xrd;*.xrdml", Str::XmlDocument},
    {"*.sav", Str::KindWork},
    {"*.pks", Str::KindPeaks},
    {"*.dsp;*.aid", Str::KindDList},
    {"*.pft", Str::KindFits},
    {"*.bkg", Str::BackgroundCurve},
    {"*.pdf", Str::PdfOverlayList},
    {"*.plf", Str::NumberListKind},
    {"*.own", Str::RirListKind},
    {"*.who", Str::LocalNames},
    {"*.gsm", Str::HitListReport},
    {"*.pid", Str::PeakSearchReport},
    {"*.idc", Str::KindCompactReport},
    {"*.ide", Str::KindExtendedReport},
    {"*.pkc", Str::KindComparisonReport},
    {"*.sum", Str::NotePeakPaint},
    {"*.mac", Str::KindCharacterization},
    {"*.fit", Str::KindFitReport},
    {"*.srm;*.2th", Str::KindCalibrationReport},
    {"*.rpt", Str::PhaseIdReport},
    {"*.sta", Str::StatisticsTitle},
    {"*.hkl", Str::KindReflections},
    {"*.abc", Str::KindCellReport},
    {"*.rir", Str::NoteQuantReport},
    {"*.lcc", Str::KindLatticeReport},
    {"*.szs", Str::KindSizeReport},
    {"*.ksi", Str::NoteStress},
    {"*.wpf", Str::KindWholeFitControl},
    {"*.rrp", Str::KindWholeFitReport},
    {"*.cdg", Str::KindCellGraph},
    {"*.int;*.ext;*.spk", Str::NoteQuantPlot},
    {"*.dis", Str::KindBonds},
    {"*.pwd", Str::KindPowdStructure},
    {"*.cif", Str::KindCif},
    {"*.csf", Str::KindOwnStructure},
    {"*.ucc", Str::KindCellContent},
    {"*.sfs", Str::KindSimilarFiles},
    {"*.not", Str::KindNote},
    {"*.gip", Str::KindThumbnail},
    {"*.log", Str::KindLog},
    {"*.txt;*.out;*.lst", Str::KindListing},
    {"*.wmf", Str::KindMetafile},
    {"*.bmp", Str::KindBitmap},
    {"*.jpg", Str::KindJpeg},
};

bool Written(const std::function<void()>& write, const char* logTag = nullptr)
{
    const std::optional<Error> error = ErrorOf([&] {
        // The cursor lives inside the guarded function, so it is gone, after an error too, before
        // the message below is shown.
        const BusyCursor busy;
        write();
    });
    // Without a tag the error log is left alone; the user gets the message either way.
    if (error && logTag)
        LogError(logTag, *error);
    if (error)
        FileErrMsg(Str::UnableToSave, *error);
    return !error;
}

void LogOutputFile(const QString& path)
{
    WriteLog(Str::OutputFile, SpInBrackets(path));
}

} // namespace

std::optional<QString> AskFileName(const QString& mask, const QString& title, XmlChoice xml)
{
    // A mask such as "*.sum" proposes the companion of the current pattern. A whole name such as
    // "data/report.sum" loses its folder and is proposed as "report.sum", once CheckFileName has
    // passed over it.
    FileDialogArgs args{.Mode = FileDialogMode::Save,
                        .Folder = OutputFolder(),
                        .FileName = HasWildcards(mask) ? CompanionName(mask) : CheckFileName(FilePart(mask)),
                        .Extension = "*." + FileExt(mask),
                        .Filter = StripAmpersand(title),
                        .Title = StripAmpersand(title)};
    // A mask that is XML already needs no second entry for it.
    if (xml == XmlChoice::Offered && !IsXmlFile(mask)) {
        args.Filters = {MakeFilter(args.Filter, args.Extension), MakeFilter(Str::XmlDocument, "*.xml")};
        // An XML pattern's document stands in for its companion; a name proposed whole is kept.
        if (IsXmlPattern() && HasWildcards(mask)) {
            // The index counts from 0, so 1 is the XML entry, second in the list above. Name and
            // filter must change together, or the dialog would propose a name of one kind under
            // the filter of another.
            args.FilterIndex = 1;
            args.FileName = CompanionName("xml");
        }
    }
    return FileDialog(args);
}

FileChoice AskXmlSaveName(const QStringList& filters, int filterIndex)
{
    // The mask is cut back out of the chosen entry: "Peak Search Report (*.pid)" gives "*.pid)"
    // after its last opening bracket, then "*.pid" before the closing one. Taking the last bracket
    // lets the kind's text hold brackets itself, so entries must end as MakeFilter builds them.
    return ChooseFiles({.Mode = FileDialogMode::Save,
                        .Folder = OutputFolder(),
                        .FileName = CompanionName(filters.value(filterIndex).section(u'(', -1).section(u')', 0, 0)),
                        .Filters = filters,
                        .FilterIndex = filterIndex});
}

std::optional<QString> AskOutputName(const QString& mask, const QString& title)
{
    // The folder is empty until something was written, and may have been removed since;
    // OutputFolder then takes its place.
    const QString folder = FolderExists(LastOutputFolder) ? LastOutputFolder : OutputFolder();
    return FileDialog(
        {.Folder = folder, .Extension = mask, .Filter = StripAmpersand(title), .Title = StripAmpersand(title)});
}

bool AskOutputNeeded(const QString& proposal)
{
    return Prefs.PromptSave || FileExists(proposal);
}

QString MakeFilter(const QString& kind, const QString& mask)
{
    return kind + AddParen(mask);
}

QString FileKindText(const QString& ext)
{
    // The masks match whole names, so the extension is put on a dummy one: "pid" becomes
    // "name.pid", which "*.pid" takes.
    const QString name = SetFileExt("name", ext);
    const auto kind = std::ranges::find_if(FileKinds, [&](const FileKind& k) { return MatchesMask(name, k.Masks); });
    return kind == std::end(FileKinds) ? "?" : GetResText(kind->Text);
}

bool WriteOutput(const QString& path, const std::function<void()>& write, const char* logTag)
{
    // After a failure LastOutputFolder, the log and the file lists stay as they were.
    if (!Written(write, logTag))
        return false;
    ShowOutputFile(path);
    return true;
}

bool WriteQuietly(const QString& path, const std::function<void()>& write)
{
    // A failure is shown to the user even here; it is the success that stays quiet.
    // LastOutputFolder is not touched, so a preset does not move the folder where AskOutputName
    // starts.
    if (!Written(write))
        return false;
    LogOutputFile(path);
    return true;
}

void ShowOutputFile(const QString& path)
{
    // The folder, the log line and the notice happen during a macro as well; ShowOutputPath alone
    // holds back then.
    LastOutputFolder = FolderPart(path);
    LogOutputFile(path);
    ShowOutputPath(path);
    Notify(Changed::Files);
}

void ShowOutputPath(const QString& path)
{
    if (!MacroRunning)
        ShowStatus(Status::Plain, GetResText(Str::OutputFile) + SpInBrackets(ShortenPath(path, StatusPathLength)));
}

} // namespace kelo
