/*
 * Keeps SMHits and the lines of its hits. AddHit stores a card's lines as they were read, cut to
 * the pattern; HitLines later derives their angles from the hit's ratio and offset, so an adjusted
 * hit needs no new reading. Positions and subtraction both build on HitLines. Hit numbers count
 * from 1, and 0 stands for none.
 */
#include "engine/searchmatch/hitlist.h"

#include "engine/core/quantities/angles.h"
#include "engine/model/anodes.h"
#include "engine/model/colortables.h"
#include "engine/model/scans.h"
#include "engine/refdb/cardreader.h"
#include "engine/searchmatch/searchinput.h"
#include "engine/searchmatch/strings.h"
#include "numlib/searchmatch/subtraction.h"

#include <algorithm>

namespace kelo {
namespace {

/// On a scale where the pattern's greatest peak is 1.
double HeightOf(const LineRec& line, const CardEntry& hit)
{
    // With a scale of 0.5, a line of 200 on a card whose maximum is 1000 has height 0.1. A maximum
    // of 0 is taken as 1 to avoid dividing by zero.
    return static_cast<double>(hit.IScale) * line.Intensity / std::max(hit.MaxIntensity, 1);
}

/// That of the new hit's place in the list or, when a checked hit has that, one of the next.
ColorRef NextHitColor()
{
    const int place = SMHits.Count() + 1;
    // With five hits, two of them checked, entries 6, 7 and 8 are tried: one more than there are
    // checked hits, so distinct colours always leave one free. If the table repeats colours, the
    // first place is used after all.
    for (int entry = place; entry <= place + SMCheckedCount(); ++entry) {
        const ColorRef color = DisplayColors.Overlays[entry];
        if (std::ranges::none_of(SMHits,
                                 [color](const CardEntry& hit) { return hit.Checked && hit.ListColor == color; }))
            return color;
    }
    return DisplayColors.Overlays[place];
}

} // namespace

int FindHit(const CardEntry& card)
{
    const auto found =
        std::ranges::find_if(SMHits, [&](const CardEntry& hit) { return SameCard(card.Id, card.Db, hit); });
    return found == SMHits.end() ? 0 : static_cast<int>(found - SMHits.begin()) + 1;
}

bool AddHit(CardEntry card)
{
    if (SMHits.Count() >= MaxSMHits) {
        HitListFull();
        return false;
    }
    StoreHitLines(card);
    if (card.ListColor == 0)
        card.ListColor = NextHitColor();
    SMHits.Add(std::move(card));
    return true;
}

void HitListFull()
{
    ShowMsg(ResTextSub(Str::HitListFull, QString::number(MaxSMHits)));
}

bool CompactHits(const std::function<bool(const CardEntry&)>& unwanted)
{
    const int removed = SMHits.RemoveIf(unwanted);
    // The index is only held within the list, and is 0 once that is empty. It does not follow its
    // hit when an earlier one goes; a caller that needs this must find the hit again.
    SMHitIndex = std::min(SMHitIndex, SMHits.Count());
    return removed > 0;
}

void StoreHitLines(CardEntry& card)
{
    card.Lines = ReadCardLines(card);
    // The cut to MaxHitLines comes first, so lines dropped below for lying beyond the pattern are
    // not made up for by later ones.
    card.Lines.resize(std::min<std::size_t>(card.Lines.size(), MaxHitLines));
    if (CurrentScan.EndAngle > 5 && CurrentScan.EndAngle < 180) {
        // Spacing falls as the angle rises, so the end of the pattern sets the smallest D to keep.
        const float smallest = TwoThetaToD(CurrentScan.EndAngle);
        std::erase_if(card.Lines, [&](const LineRec& line) { return line.D < smallest; });
    }
    card.LineCount = static_cast<int>(card.Lines.size());
}

std::vector<LineRec> HitLines(const CardEntry& hit)
{
    std::vector<LineRec> lines;
    for (LineRec line : hit.Lines) {
        // Bragg's law with the spacing multiplied by DRatio: at 1.01 a spacing of 2.00 counts as
        // 2.02 and moves to a lower angle. The offset is added last, in degrees of two-theta. The
        // loop works on copies, so hit.Lines stays unadjusted.
        line.TwoTheta = SinToTwoTheta(HalfLambda() / (hit.DRatio > 0 ? hit.DRatio : 1) / line.D) + hit.Shift2T;
        if (line.TwoTheta > CurrentScan.StartAngle && line.TwoTheta < CurrentScan.EndAngle)
            lines.push_back(line);
    }
    return lines;
}

std::vector<float> HitLinePositions(const CardEntry& hit)
{
    constexpr double Visible = 0.005;
    std::vector<float> angles;
    for (const LineRec& line : HitLines(hit)) {
        if (line.D > SmallestSearchD && HeightOf(line, hit) > Visible)
            angles.push_back(line.TwoTheta);
    }
    return angles;
}

void SubtractHitLines(std::span<const CardEntry> hits, CountArray& counts)
{
    std::vector<Sm::Stick> sticks;
    for (const CardEntry& hit : hits) {
        for (const LineRec& line : HitLines(hit))
            sticks.push_back({line.TwoTheta, HeightOf(line, hit)});
    }

    Sm::Pattern pattern = SearchPattern();
    // The shares are worked out on WorkCounts, not on the counts passed in, which may already have
    // lost other peaks.
    pattern.Counts.Values.assign(WorkCounts.begin(), WorkCounts.end());
    const std::vector<double> share = Sm::ShareOfPhase(pattern, sticks);
    // A count of 12 with a share of 15.4 ends at 0, not -3.
    for (int point = 0; point < std::min(counts.Count(), WorkCounts.Count()); ++point)
        counts[point] = std::max(counts[point] - qRound(share[point]), 0);
}

} // namespace kelo
