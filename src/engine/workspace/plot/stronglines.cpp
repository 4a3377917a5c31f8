/*
 * Keeps a text listing of phases with their strongest lines, and marks such lines on the plot.
 * BuildMarkerLine turns an overlay into "name | d=percent%, ... | formula", AddToPhaseListing
 * appends that to the listing, and LoadPhaseListing splits it again with NextField.
 * MarkStrongLines reads lines written in the same d=percent% form, keeps those in view in
 * StrongMarks, and scales them from percent to counts.
 */
#include "engine/workspace/plot/stronglines.h"

#include "engine/core/changes.h"
#include "engine/core/folders.h"
#include "engine/core/quantities/angles.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/globals.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/workspace/plot/strings.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/textfile.h"

#include <QFileInfo>

#include <optional>

namespace kelo {

std::vector<StrongMark> StrongMarks;

namespace {

const WorkData reset{StrongMarks};

constexpr int MostLines = 9;
// Characters, the decimal point included; the rest is cut off, not rounded: 3.1355 becomes 3.135.
constexpr int DSpacingDigits = 5;
// The furthest place of the equals sign in an entry, counting the blank that follows a comma.
constexpr int LongestDText = 7;

QStringList StrongEntries(const OverlayRec& overlay, StrongLineRule rule)
{
    std::vector<LineRec> lines = overlay.Lines;
    // Weighted by d, so a line at 4 with intensity 50 (200) comes before one at 1.5 with 100
    // (150).
    std::ranges::stable_sort(lines, std::greater(), [](const LineRec& line) { return line.D * float(line.Intensity); });
    QStringList entries;
    for (const LineRec& line : lines) {
        const int percent = ToInt(line.Intensity * 100.0 / std::max(overlay.ScaleBase, 1));
        // A line under the cutoff is passed over without ending the loop, as a later one with a
        // smaller d may be more intense.
        if (percent >= rule.Cutoff && entries.size() < rule.Count)
            entries << NumText(line.D).left(DSpacingDigits) + u'=' + QString::number(percent) + u'%';
    }
    return entries;
}

/// With their intensities in percent. A malformed entry ends the list.
std::vector<StrongMark> LinesInView(const QString& lines)
{
    std::vector<StrongMark> marks;
    for (const QString& entry : lines.split(u',')) {
        const auto equals = entry.indexOf(u'=');
        const double d = Val(entry);
        const double percent = Val(entry.mid(equals + 1));
        // Only lines in view count towards MostLines, since those outside it are skipped without
        // being added.
        if (equals < 0 || equals > LongestDText || d < 1 || percent < 1 || percent > 100 || marks.size() == MostLines)
            break;
        const float angle = SinToTwoTheta(HalfLambda() / d);
        if (angle >= PlotState.ViewFrom && angle <= PlotState.ViewTo)
            marks.push_back({angle, float(percent)});
    }
    return marks;
}

/// None where the pattern has no point within the error window of the angle, as in a view that an overlaid scan
/// widens beyond it.
std::optional<int> LargestCountNear(float shownAngle)
{
    // Shown angles include the zero shift; those of the scan do not.
    const float angle = shownAngle - PlotState.ZeroShift;
    const int first = std::max(CurrentScan.PointAt(angle - CalibSet.ErrorWindow), 0);
    const int last = std::min(CurrentScan.PointAt(angle + CalibSet.ErrorWindow), CurrentScan.NumPoints() - 1);
    // The indices are clamped, so a window wholly beside the scan could still name an end point;
    // the angles rule that out.
    if (first > last || angle + CalibSet.ErrorWindow < CurrentScan.StartAngle ||
        angle - CalibSet.ErrorWindow > CurrentScan.EndAngle)
        return std::nullopt;
    // Starting at 1 keeps the result positive, even over empty points.
    int largest = 1;
    for (int point = first; point <= last; ++point)
        largest = std::max(largest, WorkCounts[point]);
    return largest;
}

} // namespace

QString NextField(const QString& text, int& position, const QString& fallback)
{
    const auto bar = text.indexOf(u'|', position);
    const int end = int(bar < 0 ? text.size() : bar);
    if (end <= position)
        return fallback;
    // In "Si | 3.135=100%" the first call returns "Si" and moves the position to 4, the second
    // returns the rest and moves it to 16, past the end. From there on, calls give the fallback.
    const int start = std::exchange(position, end + 1);
    return text.mid(start, end - start).trimmed();
}

QString PhaseListingPath()
{
    return ProgFileName("pdf");
}

QList<ListedPhase> LoadPhaseListing()
{
    QList<ListedPhase> phases;
    if (!QFileInfo::exists(PhaseListingPath()))
        return phases;
    for (const QString& line : ReadLines(PhaseListingPath()).mid(1)) {
        // Braces evaluate their items from left to right, so the calls take the fields in order;
        // as plain function arguments they might not.
        if (int at = 0; !line.trimmed().isEmpty())
            phases << ListedPhase{NextField(line, at, "?"), NextField(line, at, "?"), NextField(line, at, " ")};
    }
    return phases;
}

QString BuildMarkerLine(const OverlayRec& overlay, StrongLineRule rule)
{
    // A rule out of range falls back to the default for that value alone; it is not clamped.
    if (rule.Count < 1 || rule.Count > MostLines)
        rule.Count = StrongLineRule().Count;
    if (rule.Cutoff < 10 || rule.Cutoff > 90)
        rule.Cutoff = StrongLineRule().Cutoff;
    QStringList entries = StrongEntries(overlay, rule);
    // When no line reaches the cutoff, the strongest are listed whatever their percentage.
    if (entries.isEmpty())
        entries = StrongEntries(overlay, {rule.Count, 0});

    QStringList fields{overlay.Name.trimmed(), entries.join(", ")};
    if (overlay.IsCard)
        fields << overlay.Formula.trimmed();
    // A bar inside a name or formula would be read back as a separator.
    return fields.replaceInStrings("|", "/").join(" | ");
}

void AddToPhaseListing(const OverlayRec& overlay, StrongLineRule rule)
{
    const QString path = PhaseListingPath();
    QStringList lines{BuildMarkerLine(overlay, rule)};
    const qint64 size = QFileInfo(path).size();
    // QFileInfo gives size 0 for a missing file too, so a new listing also gets its title line.
    if (size == 0)
        lines.prepend(Str::StrongLineMarkersTitle);
    // A listing edited by hand may end without a line break, which would take the new phase into its last line.
    else if (const QByteArray last = ReadBytesAt(path, size - 1, 1); last != "\n" && last != "\r")
        lines.prepend({});
    AppendLines(path, lines);
}

void MarkStrongLines(const QString& lines, MarkScaling scaling)
{
    // Without a scan, the old marks are cleared.
    StrongMarks = ScanCount() > 0 ? LinesInView(lines) : std::vector<StrongMark>();
    if (!StrongMarks.empty()) {
        // A copy, because the loop below changes the marks while it still divides by this value.
        const StrongMark strongest = std::ranges::max(StrongMarks, {}, &StrongMark::Counts);
        // With a strongest line of 100 %, the peak is looked for only while MaxCount is below
        // 10000.
        const bool toPeak = scaling == MarkScaling::ToPeaks && std::sqrt(CurrentScan.MaxCount) < strongest.Counts;
        // Scaled to a peak that the pattern does not reach, they would stand at a count of 1.
        const int top = (toPeak ? LargestCountNear(strongest.TwoTheta) : std::nullopt).value_or(CurrentScan.MaxCount);
        // Lines of 80 and 40 % under a top of 2000 become 2000 and 1000.
        for (StrongMark& mark : StrongMarks)
            mark.Counts *= float(top) / strongest.Counts;
    }
    Notify(Changed::Marks);
}

} // namespace kelo
