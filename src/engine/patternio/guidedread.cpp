#include "engine/patternio/guidedread.h"

#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/core/viewfile.h"
#include "engine/model/openoptions.h"
#include "engine/model/prefs.h"
#include "engine/patternio/importreport.h"
#include "engine/patternio/storedscan.h"
#include "engine/patternio/strings.h"
#include "platform/numbertext.h"
#include "platform/paths.h"

namespace kelo {
namespace {

Choosing ChoosingNow()
{
    return IsInteractive() ? Choosing::AskUser : Choosing::All;
}

void MentionCut(const QString& path, const PatternFile& file)
{
    if (!file.Cut)
        return;
    // A message would end a running macro, although the pattern has been read; a batch run still ends as failed, for
    // what it computed from the cut pattern.
    const QString text = ResTextSub(Str::Reading, FilePart(path)) + '\n' +
                         ResTextNum(Str::TooManyPoints, MaxScanPoints) + '\n' +
                         ResTextSub(Str::PointsLeftOut, QString::number(file.Cut->PointsInFile - MaxScanPoints),
                                    QString::number(file.Cut->PointsInFile), FormatNum(file.Cut->LastAngle, 3));
    IsInteractive() ? ShowMsg(text, Msg::Exclamation) : FaultNote(text);
}

/// The points that the file holds are read, and the user learns that the rest is missing.
void MentionShort(const QString& path, const PatternFile& file)
{
    if (!file.Short)
        return;
    const QString text =
        ResTextSub(Str::Reading, FilePart(path)) + '\n' +
        (file.Short->PointsStated > 0 ? ResTextSub(Str::PointsMissing, QString::number(file.Short->PointsStated),
                                                   FormatNum(file.Short->LastAngle, 3))
                                      : ResTextSub(Str::FileEndsEarly, FilePart(path)));
    IsInteractive() ? ShowMsg(text, Msg::Exclamation) : FaultNote(text);
}

/// The scans that were read are kept, and the user learns of the others.
void MentionScansLeftOut(const QString& path, const PatternFile& file)
{
    if (file.ScansLeftOut == 0)
        return;
    const QString text = ResTextSub(Str::Reading, FilePart(path)) + '\n' +
                         ResTextSub(Str::ScansLeftOut, QString::number(file.ScansLeftOut),
                                    QString::number(file.ScansLeftOut + std::ssize(file.Scans)));
    IsInteractive() ? ShowMsg(text, Msg::Exclamation) : FaultNote(text);
}

void MentionOmissions(const QString& path, const PatternFile& file)
{
    MentionCut(path, file);
    MentionShort(path, file);
    MentionScansLeftOut(path, file);
}

} // namespace

PatternFile ReadForUser(const QString& path, PatternFormat format, ReadPurpose purpose)
{
    if (purpose != ReadPurpose::Silent)
        ShowBusy(Status::Logged,
                 ResTextSub(purpose == ReadPurpose::Adding ? Str::Adding : Str::Reading, FilePart(path)));
    PatternFile file = ReadPatternFile(path, format, ChoosingNow());
    if (purpose != ReadPurpose::Silent)
        ShowIdle();
    if (file.Format == PatternFormat::ForeignAscii)
        WriteImportReport(path, file);
    MentionOmissions(path, file);
    return file;
}

PatternFile AutoTestFileTypes(const QString& path, QList<PatternFormat>& tried)
{
    PatternFile file = TryOtherFormats(path, tried, ChoosingNow());
    if (file) {
        tried << file.Format;
        MentionOmissions(path, file);
    } else if (file.Fault == ReadFault::NotThisFormat && IsInteractive()) {
        if (AskYesNo(ResTextSub(Str::NoTypeFits, FilePart(path))) == Answer::Yes)
            ViewFile(path);
    }
    return file;
}

bool ConfirmFileType(PatternFormat format)
{
    const QString question = ResTextSub(Str::UsingFileType, FileTypeDescription(format)) + '\n' + Str::ReadCorrectly;
    return format == PatternFormat::ForeignAscii || AskYesNo(question) != Answer::No;
}

void ShowImportWarnings(const PatternRec& scan)
{
    const bool imported = IsInstrumentFormat(scan.FormatCode);
    if (imported && OpenOptions.AngleMultiplier != 1)
        ShowStatus(Status::Logged, Str::AngleMultiplierApplied);
    else if (imported && OpenOptions.IntensityMultiplier != 1)
        ShowStatus(Status::Logged, Str::IntensityMultiplierApplied);
    else if (scan.Anode > 0 && !Prefs.ForceAnode)
        ShowStatus(Status::Logged, Str::NonCopperAnode);
}

} // namespace kelo
