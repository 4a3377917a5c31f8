/*
 * Keeps the quantification's data by phase in step with overlays that are moved or removed.
 * MoveQuantPhase passes each array to Follow, which asks SourceOf where every slot's content was
 * before.
 */
#include "engine/model/quantsetup.h"

#include "engine/model/globals.h"
#include "engine/model/strings.h"

namespace kelo {

QuantSetupRec::QuantSetupRec() : QuantTitle(Str::DefaultQuantTitle), ExtAxisCaption(Str::WeightPercent)
{
    SliceColors.fill(NoColor);
    SliceColors.front() = Colors::White;
}

namespace {

/// Where the phase at p after the move was before it; beyond MaxQuantPhases, or 0, for none.
int SourceOf(int p, int from, int to)
{
    // With `from` 2 and `to` 4, places 2, 3 and 4 take from 3, 4 and 2.
    if (to == 0)
        return p >= from ? p + 1 : p;
    if (p == to)
        return from;
    if (from < to && p >= from && p < to)
        return p + 1;
    if (to < from && p > to && p <= from)
        return p - 1;
    return p;
}

/// The slots of phases 1 to MaxQuantPhases, phase p at p - `first`, rearranged as SourceOf says.
template <typename T, std::size_t N>
void Follow(std::array<T, N>& slots, int first, int from, int to, const T& blank = T{})
{
    // Without the copy, a move from 2 to 4 would overwrite slot 2 before slot 4 reads it.
    const std::array<T, N> before = slots;
    for (int p = 1; p <= MaxQuantPhases; ++p) {
        const int source = SourceOf(p, from, to);
        slots.at(std::size_t(p - first)) =
            source >= 1 && source <= MaxQuantPhases ? before.at(std::size_t(source - first)) : blank;
    }
}

} // namespace

void MoveQuantPhase(int from, int to)
{
    // One number may lie beyond MaxQuantPhases: a move from 20 to 5 leaves slot 5 blank and drops
    // the old phase 16.
    if (from == to || from < 1 || (from > MaxQuantPhases && to > MaxQuantPhases))
        return;
    // Entry 0 of these two arrays belongs to no phase and stays put, as Follow starts at phase 1.
    Follow(QuantSetup.PhaseCal, 0, from, to);
    Follow(QuantSetup.SliceColors, 0, from, to, NoColor);
    Follow(QuantSetup.CalCoef, 1, from, to);
    Follow(QuantSetup.ExtCoef, 1, from, to);
    Follow(MixturePhases, 1, from, to);
    for (QuantSampleRec& mixture : QuantSamples) {
        Follow(mixture.Use, 1, from, to);
        Follow(mixture.WtFrac, 1, from, to);
        for (auto& measure : mixture.Meas)
            Follow(measure, 1, from, to);
        for (auto& variance : mixture.MeasVar)
            Follow(variance, 1, from, to);
        for (auto& share : mixture.LineShare)
            Follow(share, 1, from, to);
    }
}

QuantSetupRec QuantSetup;
const SettingsData resetQuantSetup{QuantSetup};

// Starts with one element, so that place 0 exists and LastMixture() gives 0.
std::vector<QuantSampleRec> QuantSamples(1);
std::array<QString, MaxQuantPhases> MixturePhases;
QString QuantFileName;
const WorkData resetQuantSamples{QuantSamples, MixturePhases, QuantFileName};

} // namespace kelo
