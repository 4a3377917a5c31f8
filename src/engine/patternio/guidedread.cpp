/*
 * Puts the pattern reader to use for a person at the screen or a batch run: it settles who chooses
 * among several measurements, shows the busy text, and turns the doubts that a read leaves in its
 * PatternFile into words. ReadForUser reads in a given format and AutoTestFileTypes tries the
 * remaining ones; both hand their result to MentionOmissions. That one sends the texts of
 * ReadOmissions out as faults, and those of the four note functions as mere information, where an
 * empty string means that there is nothing to tell. These text functions show nothing themselves,
 * so they can also be called apart from a read.
 */
#include "engine/patternio/guidedread.h"

#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/core/viewfile.h"
#include "engine/model/anodes.h"
#include "engine/model/openoptions.h"
#include "engine/model/prefs.h"
#include "engine/patternio/importreport.h"
#include "engine/patternio/storedscan.h"
#include "engine/patternio/strings.h"
#include "platform/numbertext.h"
#include "platform/paths.h"

namespace kelo {
namespace {

// A batch run has nobody to ask, so it takes all measurements instead of waiting for an answer.
Choosing ChoosingNow()
{
    return IsInteractive() ? Choosing::AskUser : Choosing::All;
}

/// What the user learns of a read that kept the pattern: a message for what was left out, which fails a batch run for
/// what it computed from a part of the pattern, and a note for a step made even.
void MentionOmissions(const QString& path, const PatternFile& file)
{
    const QStringList omissions = ReadOmissions(path, file);
    for (const QString& text : omissions)
        FaultMsg(text, Msg::Exclamation);
    // Notes do not go through FaultMsg: in a batch run each is just a logged line. One read can
    // give several of them.
    for (const QString& note :
         {ReadStepNote(path, file), ReadAnodeNote(path, file), ReadRangeNote(path, file), ReadCountingNote(path, file)})
        if (!note.isEmpty())
            IsInteractive() ? ShowMsg(note, Msg::Information) : ShowStatus(Status::Logged, note);
}

} // namespace

// The checks do not exclude each other, so one read can give several messages, and an empty list
// means that none applied. The fault of a failed read is not among them.
QStringList ReadOmissions(const QString& path, const PatternFile& file)
{
    QStringList texts;
    const QString reading = ResTextSub(Str::Reading, FilePart(path)) + '\n';
    // For a file with 500 points more than MaxScanPoints, the text names the limit, the 500 left
    // out, the file's total and the last angle.
    if (file.Cut)
        texts << reading + ResTextNum(Str::TooManyPoints, MaxScanPoints) + '\n' +
                     ResTextSub(Str::PointsLeftOut, QString::number(file.Cut->PointsInFile - MaxScanPoints),
                                QString::number(file.Cut->PointsInFile), FormatNum(file.Cut->LastAngle, 3));
    // Without a stated number of points there is nothing to compare with, so the text then says
    // only that the file ends early.
    if (file.Short)
        texts << reading + (file.Short->PointsStated > 0
                                ? ResTextSub(Str::PointsMissing, QString::number(file.Short->PointsStated),
                                             FormatNum(file.Short->LastAngle, 3))
                                : ResTextSub(Str::FileEndsEarly, FilePart(path)));
    if (file.LinesWithoutCount > 0)
        texts << reading + ResTextSub(Str::LinesWithoutCount, QString::number(file.LinesWithoutCount),
                                      file.FirstLineWithoutCount);
    if (file.LinesWithoutAngle > 0)
        texts << reading + ResTextSub(Str::LinesWithoutAngle, QString::number(file.LinesWithoutAngle),
                                      file.FirstLineWithoutAngle);
    // The total is the sum of both parts: 2 scans left out and 3 kept are told as 2 of 5.
    if (file.ScansLeftOut > 0)
        texts << reading + ResTextSub(Str::ScansLeftOut, QString::number(file.ScansLeftOut),
                                      QString::number(file.ScansLeftOut + std::ssize(file.Scans)));
    // Read at another wavelength than the one it was measured at, its d-spacings would be wrong without a word.
    if (!file.UnreadWavelength.isEmpty())
        texts << reading + ResTextSub(Str::WavelengthUnread, file.UnreadWavelength);
    // The file's own date stands in for a measurement's that cannot be told, which lists and reports show as its.
    if (!file.UnreadDate.isEmpty())
        texts << reading + ResTextSub(Str::DateUnread, file.UnreadDate);
    // So is a wavelength that none can have, or an anode that none of the table is; every scan takes the anode in use
    // where the user wants it so.
    if (const std::optional<AnodeDoubt>& doubt = file.Anode; doubt && !Prefs.ForceAnode) {
        // Seven significant digits, so 1.5405981 is shown as 1.540598.
        const QString stated = QString::number(doubt->Wavelength, 'g', 7);
        // Taken need not be an index of AnodeTable, so both bounds are tested before the symbol is
        // looked up; outside them the text does without a symbol. Kinds of doubt that no branch
        // here names are left to ReadAnodeNote.
        if (doubt->What == AnodeDoubt::Kind::WavelengthOutside)
            texts << reading + (doubt->Taken >= 0 && doubt->Taken < AnodeCount
                                    ? ResTextSub(Str::WavelengthOutsideNamed, stated, AnodeTable[doubt->Taken].Symbol)
                                    : ResTextSub(Str::WavelengthOutside, stated));
        else if (doubt->What == AnodeDoubt::Kind::AnodeUnknown)
            texts << reading + ResTextSub(Str::AnodeUnknown, doubt->Named);
        else if (doubt->What == AnodeDoubt::Kind::UserWithout)
            texts << reading + ResTextSub(Str::UserAnodeWithout, doubt->Named,
                                          QString::number(AnodeTable[UserAnode].KAlpha1, 'g', 7));
    }
    return texts;
}

// Answers for kinds of doubt that ReadOmissions passes over, so that no doubt is told twice. A new
// kind needs a branch in one of the two, or it goes untold. ForceAnode silences both.
QString ReadAnodeNote(const QString& path, const PatternFile& file)
{
    const std::optional<AnodeDoubt>& doubt = file.Anode;
    if (!doubt || Prefs.ForceAnode)
        return {};
    const QString stated = QString::number(doubt->Wavelength, 'g', 7);
    if (doubt->What == AnodeDoubt::Kind::Contradicts)
        return ResTextSub(Str::Reading, FilePart(path)) + '\n' +
               ResTextSub(Str::AnodeContradicted, doubt->Named, stated);
    if (doubt->What == AnodeDoubt::Kind::AnodeDecides)
        return ResTextSub(Str::Reading, FilePart(path)) + '\n' + ResTextSub(Str::AnodeDecides, doubt->Named, stated);
    // Here two wavelengths are set against each other, so the text carries both and no anode name.
    if (doubt->What == AnodeDoubt::Kind::LinesApart)
        return ResTextSub(Str::Reading, FilePart(path)) + '\n' +
               ResTextSub(Str::LinesApart, stated, QString::number(doubt->Second, 'g', 7));
    return {};
}

QString ReadStepNote(const QString& path, const PatternFile& file)
{
    if (!file.Even)
        return {};
    return ResTextSub(Str::Reading, FilePart(path)) + '\n' +
           ResTextSub(Str::StepMadeEven, QString::number(file.Even->PointsInFile),
                      QString::number(file.Even->PointsRead), FormatNum(file.Even->Step, 4));
}

QString ReadRangeNote(const QString& path, const PatternFile& file)
{
    const std::optional<RangeDoubt>& doubt = file.Range;
    if (!doubt)
        return {};
    return ResTextSub(Str::Reading, FilePart(path)) + '\n' +
           ResTextSub(Str::RangeContradicted, FormatNum(doubt->StatedEnd, 3), FormatNum(doubt->Step, 4),
                      FormatNum(doubt->End, 3));
}

// Both options can be on at once, so the lines are collected and joined: with both flags set, the
// note has the file's name and two lines below it.
QString ReadCountingNote(const QString& path, const PatternFile& file)
{
    if (!file.Counting)
        return {};
    QStringList texts{ResTextSub(Str::Reading, FilePart(path))};
    if (file.Counting->TimesStep)
        texts << Str::NotTimesStep;
    if (file.Counting->PerSecond)
        texts << Str::NotPerSecond;
    return texts.join('\n');
}

// The caller has to test the result: a read that failed comes back with its Fault, which is not
// shown here.
PatternFile ReadForUser(const QString& path, PatternFormat format, ReadPurpose purpose)
{
    if (purpose != ReadPurpose::Silent)
        ShowBusy(Status::Logged,
                 ResTextSub(purpose == ReadPurpose::Adding ? Str::Adding : Str::Reading, FilePart(path)));
    PatternFile file = ReadPatternFile(path, format, ChoosingNow());
    // The busy text is taken down before any message comes up, and after a failed read as well.
    if (purpose != ReadPurpose::Silent)
        ShowIdle();
    // Goes by the format in the result rather than the one asked for, and runs for a failed read
    // too, whose report then holds the error.
    if (file.Format == PatternFormat::ForeignAscii)
        WriteImportReport(path, file);
    MentionOmissions(path, file);
    return file;
}

// The list is both input and output: its formats are skipped, and the one that fits joins it. No
// busy text and no import report come from here.
PatternFile AutoTestFileTypes(const QString& path, QList<PatternFormat>& tried)
{
    PatternFile file = TryOtherFormats(path, tried, ChoosingNow());
    if (file) {
        // Only a success is entered. If the user then rejects the reading, a further call with the
        // same list goes on to other formats.
        tried << file.Format;
        MentionOmissions(path, file);
    } else if (file.Fault == ReadFault::NotThisFormat && IsInteractive()) {
        // Asked only when no format fitted; any other fault is left to the caller, and a batch run
        // gets no question.
        if (AskYesNo(ResTextSub(Str::NoTypeFits, FilePart(path))) == Answer::Yes)
            ViewFile(path);
    }
    return file;
}

// Foreign ASCII is accepted without a question, since its test stands before the call that asks.
// For other formats, any answer but No accepts the reading.
bool ConfirmFileType(PatternFormat format)
{
    const QString question = ResTextSub(Str::UsingFileType, FileTypeDescription(format)) + '\n' + Str::ReadCorrectly;
    return format == PatternFormat::ForeignAscii || AskYesNo(question) != Answer::No;
}

// The first three warnings form one chain, so at most one of them appears: with both multipliers
// different from 1, it is that of the angles. The warning about counts below 0 stands outside the
// chain and can follow any of them.
void ShowImportWarnings(const Pattern& scan, bool fileNamesAnode, qint64 countsBelowZero)
{
    // The multipliers are mentioned for instrument formats alone; the anode warning has no such
    // condition.
    const bool imported = IsInstrumentFormat(scan.FormatCode);
    if (imported && OpenOptions.AngleMultiplier != 1)
        ShowStatus(Status::Logged, Str::AngleMultiplierApplied);
    else if (imported && OpenOptions.IntensityMultiplier != 1)
        ShowStatus(Status::Logged, Str::IntensityMultiplierApplied);
    else if (fileNamesAnode && scan.Anode > 0 && !Prefs.ForceAnode)
        ShowStatus(Status::Logged, Str::NonCopperAnode);
    // Such values, of a pattern from which another program took its background, are no counts: the areas, heights and
    // weights of what follows rest on the zeros.
    if (countsBelowZero > 0)
        ShowStatus(Status::Logged, ResTextSub(Str::CountsBelowZero, QString::number(countsBelowZero),
                                              QString::number(scan.NumPoints())));
}

} // namespace kelo
