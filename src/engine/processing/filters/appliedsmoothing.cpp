#include "engine/processing/filters/appliedsmoothing.h"

#include "engine/core/commands/processing.h"
#include "engine/core/registration.h"
#include "engine/model/globals.h"
#include "engine/model/scans.h"
#include "engine/processing/undocopy.h"
#include "engine/services/formats/scanheader.h"
#include "engine/services/workfile/workchunk.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kelo {
namespace {

struct Smoothed {
    CountArray Counts;
    AppliedSmoothing Applied;
};

// Only the counts of a loaded scan, which can be made the current pattern again, and the undo copy can be searched, or
// smoothed again: the others are let go.
std::vector<Smoothed> made;
// The counts that the removal in force when the last smoothing of them was made left, and those it took them from:
// the smoothing dialog makes a derived pattern at every change, and the first takes the removal's undo copy.
struct Removal {
    QString Scan; // the path of the current pattern then
    CountArray Left;
    CountArray Measured;
    bool Ka2 = false;
};
std::optional<Removal> removal;
const WorkData resetMade{made, removal};

bool Held(const CountArray& counts)
{
    return std::ranges::equal(counts, WorkCounts) || std::ranges::equal(counts, UndoCounts) ||
           std::ranges::any_of(OverlaidScans,
                               [&](const Pattern& scan) { return std::ranges::equal(scan.Counts, counts); });
}

// A work file keeps what the smoothings of its patterns were made from, so that a search in a later run allows for
// their filters as this one does. A file written before holds none: its counts are searched as measured, as then.
const WorkChunk smoothings{"SMTH",
                           [](WorkCodec& c) {
                               std::vector<Smoothed>& live = c.Use(made);
                               std::vector<Smoothed> held;
                               if (!c.Reading())
                                   std::ranges::copy_if(live, std::back_inserter(held),
                                                        [](const Smoothed& entry) { return Held(entry.Counts); });
                               if (!c.Reading() || !c.AtEnd())
                                   c.Counted<std::int32_t>(held, [&](Smoothed& entry) {
                                       AppliedSmoothing& applied = entry.Applied;
                                       bool measured = applied.Measured.has_value();
                                       XferCounts(c, entry.Counts);
                                       XferCounts(c, applied.From);
                                       c.Bits16(measured, applied.Ka2);
                                       if (measured) {
                                           if (c.Reading())
                                               applied.Measured.emplace();
                                           XferCounts(c, *applied.Measured);
                                           XferCounts(c, applied.MeasuredFrom);
                                       }
                                   });
                               if (c.Reading())
                                   live = std::move(held);
                           },
                           WorkChunk::Since::Later};

const Smoothed* Find(std::span<const int> counts)
{
    const auto found =
        std::ranges::find_if(made, [&](const Smoothed& entry) { return std::ranges::equal(entry.Counts, counts); });
    return found == made.end() ? nullptr : &*found;
}

const Registration answerBeforeSmoothing{[] {
    Command::CountsBeforeSmoothing.Handle([] {
        const Smoothed* entry = Find(WorkCounts);
        return entry ? entry->Applied.From : CountArray();
    });
}};

// The counts that the first of the smoothings that made `counts` smoothed; `counts` themselves when none made them.
CountArray FirstFrom(std::span<const int> counts)
{
    const Smoothed* before = Find(counts);
    return before ? before->Applied.From : CountArray(counts.begin(), counts.end());
}

// Counts that a smoothing made, held by the pattern or an overlay, in place of any record of the same counts.
void Keep(const CountArray& smoothed, AppliedSmoothing applied)
{
    std::erase_if(
        made, [&](const Smoothed& entry) { return std::ranges::equal(entry.Counts, smoothed) || !Held(entry.Counts); });
    made.push_back({smoothed, std::move(applied)});
}

} // namespace

void NoteSmoothed(const CountArray& smoothed, const std::function<CountArray(std::span<const int>)>& smooth)
{
    AppliedSmoothing applied{FirstFrom(WorkCounts)};
    if (const std::optional<MeasuredCounts> measured = CountsBeforePurge())
        removal = Removal{CurrentScan.Path(), WorkCounts, *measured->Counts, measured->Ka2};
    if (removal && removal->Scan == CurrentScan.Path() && std::ranges::equal(removal->Left, WorkCounts)) {
        applied.Measured = smooth(removal->Measured);
        applied.MeasuredFrom = FirstFrom(removal->Measured);
        applied.Ka2 = removal->Ka2;
    } else if (const Smoothed* before = Find(WorkCounts); before && before->Applied.Measured) {
        // Smoothed once more after a removal: so are the counts as measured.
        applied.Measured = smooth(*before->Applied.Measured);
        applied.MeasuredFrom = before->Applied.MeasuredFrom;
        applied.Ka2 = before->Applied.Ka2;
    }
    Keep(smoothed, std::move(applied));
}

void NoteOverlaySmoothed(const CountArray& smoothed, const CountArray& before)
{
    Keep(smoothed, {FirstFrom(before)});
}

void NoteReadSmoothed(const CountArray& smoothed, CountArray from)
{
    Keep(smoothed, {std::move(from)});
}

std::optional<AppliedSmoothing> SmoothingOf(std::span<const int> counts)
{
    const Smoothed* entry = Find(counts);
    return entry ? std::optional(entry->Applied) : std::nullopt;
}

} // namespace kelo
