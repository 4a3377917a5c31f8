/*
 * Sends the peaks measured in the current pattern to the one destination that DestinationOf picks.
 * For the results file, each call appends one record, the pattern followed by its peaks, and the
 * readers take such records until the file ends. Writing and reading share XferResult, so the two
 * cannot drift apart in layout. The clipboard gets a table of text instead, and the printer is
 * left to the report commands.
 */
#include "engine/fitting/macroresults.h"

#include "engine/core/clipboard.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/folders.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/fitting/fittexts.h"
#include "engine/fitting/strings.h"
#include "engine/model/macros.h"
#include "engine/model/peaks.h"
#include "engine/model/scans.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/formats/fitfile.h"
#include "engine/services/formats/peakfile.h"
#include "engine/services/formats/scanheader.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/safesave.h"

namespace kelo {

namespace {

enum class Destination { None, File, Clipboard, Printer };

// Only one destination is served, and the file comes first: with Area and ToClipboard set, a
// collecting step writes to the file, any other to the clipboard. A collecting step with none of
// the listed quantities chosen falls through to the clipboard or printer.
Destination DestinationOf(CollectResults collect)
{
    using namespace CharItem;
    const int items = PeakCharOptions.CharItems;
    if (collect == CollectResults::Yes && (items & (Area | Height | Background | Location | Fwhm | CrystalSize)))
        return Destination::File;
    if (items & ToClipboard)
        return Destination::Clipboard;
    return items & ToPrinter ? Destination::Printer : Destination::None;
}

constexpr char FileTag[] = "R5";

// Serves both directions, depending on how the Codec was made. The order of the two calls is the
// layout of the file.
template <class Record>
void XferResult(Codec& c, MacroResult<Record>& result)
{
    XferPatternRec(c, result.Scan);
    c.Counted<std::int16_t>(result.Records);
}

template <class Record>
void AppendResults(const NumberedList<Record>& records)
{
    Codec out;
    // The tag stands once, at the head of the file; later records follow one another without it.
    // ReadResults likewise takes it once, before its loop.
    if (SafeFileLen(MacroResultsFile()) == 0)
        out.Tag(FileTag);
    // The pattern is taken from CurrentScan, so this must run before another scan replaces the one
    // measured.
    MacroResult<Record> result{CurrentScan, records};
    XferResult(out, result);
    AppendBytes(MacroResultsFile(), out.Bytes());
}

template <class Record>
std::vector<MacroResult<Record>> ReadResults()
{
    std::vector<MacroResult<Record>> results;
    Codec in(ReadBytes(MacroResultsFile()));
    // Each turn adds an empty result and fills it in place. A file that holds just the tag gives
    // an empty vector.
    for (in.Tag(FileTag); !in.AtEnd();)
        XferResult(in, results.emplace_back());
    return results;
}

// The order of the cells must match the heads that OutputFitResults passes to CopyResults, seven
// of each.
QStringList Cells(const FitProfileRec& profile)
{
    // The width of the skewed peak, not the Fwhm field, serves for both the FWHM and the
    // crystallite size, so that the two cells agree.
    const float width = SkewedPeakValue(SkewedValue::Width, profile);
    return {Format2Theta(profile.TwoTheta),
            CentroidText(profile),
            NumText(profile.BackCounts),
            NumText(profile.NetHeight()),
            FormatArea(true, ScaledArea(profile.AreaCounts)),
            PeakWidthText(profile, FormatFWHM(width)),
            PeakWidthText(profile, FormatSize(CrystalliteSize(width, profile.TwoTheta)))};
}

// Nine cells, in the order of the heads in OutputPaintResults. The crystallite size is the stored
// one and is not worked out again.
QStringList Cells(const PaintRec& paint)
{
    return {Format2Theta(paint.LeftAngle),
            Format2Theta(paint.RightAngle),
            Format2Theta(paint.CentroidAngle),
            FormatNum(paint.LeftCounts, 1),
            FormatNum(paint.RightCounts, 1),
            NumText(paint.PaintHeight),
            FormatArea(true, ScaledArea(paint.PaintArea)),
            FormatFWHM(paint.PaintFwhm),
            FormatSize(paint.CrystalSize)};
}

template <class Record>
void CopyResults(const QStringList& heads, const NumberedList<Record>& records)
{
    QStringList lines{PatternCaption(), heads.join('\t')};
    for (const Record& record : records)
        lines << Cells(record).join('\t');
    ClipText(lines.join("\r\n") + "\r\n");
}

// Changes a copy, so that the profiles in FitProfile keep their TopCounts. Whoever reads the file
// must take TopCounts as it stands and not subtract the background again.
NumberedList<FitProfileRec> WithNetHeights()
{
    NumberedList<FitProfileRec> profiles = FitProfile;
    for (FitProfileRec& profile : profiles)
        profile.TopCounts = profile.NetHeight();
    return profiles;
}

} // namespace

bool ResultsToFile(CollectResults collect)
{
    return DestinationOf(collect) == Destination::File;
}

void OutputFitResults(CollectResults collect)
{
    const Destination destination = DestinationOf(collect);
    // With no profiles, the clipboard keeps what it had and nothing is printed.
    if (FitProfile.Empty() && destination != Destination::File)
        return;
    switch (destination) {
    case Destination::File:
        AppendResults(WithNetHeights());
        break;
    case Destination::Clipboard:
        CopyResults({Str::TwoTheta, Str::Centroid, Str::Background, Str::Height, AreaCaption(), Str::Fwhm,
                     SizeUnitCaption(true)},
                    FitProfile);
        break;
    case Destination::Printer:
        Command::PrintFitReport(nullptr, false);
        break;
    case Destination::None:
        break;
    }
}

void OutputPaintResults(CollectResults collect)
{
    const Destination destination = DestinationOf(collect);
    if (PaintList.Empty() && destination != Destination::File)
        return;
    switch (destination) {
    case Destination::File:
        AppendResults(PaintList);
        break;
    case Destination::Clipboard:
        CopyResults({Str::LeftAngle, Str::RightAngle, Str::Centroid, Str::LeftCounts, Str::RightCounts, Str::PeakHeight,
                     Str::Area, Str::Fwhm, SizeUnitCaption(true)},
                    PaintList);
        break;
    case Destination::Printer:
        Command::PrintPeakMeasure();
        break;
    case Destination::None:
        break;
    }
}

// The type named here decides how the bytes are read, so the caller must know that the macro
// fitted profiles and did not paint peaks.
std::vector<MacroResult<FitProfileRec>> ReadFitResults()
{
    return ReadResults<FitProfileRec>();
}

std::vector<MacroResult<PaintRec>> ReadPaintResults()
{
    return ReadResults<PaintRec>();
}

// The lock, the appending, the reading and the deletion all take the path from here, and so
// concern the same file.
QString MacroResultsFile()
{
    return ProgFileName("mcr");
}

MacroResultsLock::MacroResultsLock() : m_lock(MacroResultsFile(), 0) {}

void DropMacroResults()
{
    try {
        // Needs its name: an unnamed temporary would release the lock before the file is deleted.
        // An Error from KillFile is swallowed below too.
        const MacroResultsLock unused;
        KillFile(MacroResultsFile());
    } catch (const Error&) {
        // Another copy's run has since begun, and the file is its own.
    }
}

} // namespace kelo
