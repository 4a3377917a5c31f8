/*
 * Calculates ICSD entries again and measures how well each agrees with the reference card of the
 * same collection code. The cards are gathered first, and only codes that have one are visited.
 * For each, the card's lines and the newly calculated ones pass through the same simulation on the
 * same grid, so that the agreement compares patterns of equal length and scale. Results go to the
 * log and the watcher, and the totals to the caller.
 */
#include "engine/simulation/icsdcheck.h"

#include "engine/model/refdatabases.h"
#include "engine/processing/calibration/linelist.h"
#include "engine/refdb/builder/icsdpatterns.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/index/cardindex.h"
#include "engine/refdb/overlaystore.h"
#include "engine/services/work/workstate.h"
#include "engine/simulation/overlayphases.h"
#include "engine/simulation/simulator.h"
#include "engine/simulation/strings.h"
#include "engine/structures/database/icsdconversion.h"
#include "engine/structures/icsd/icsdentry.h"
#include "engine/structures/icsd/icsdlog.h"
#include "engine/structures/structurepattern.h"
#include "numlib/simulate/scaling.h"
#include "platform/convert.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

namespace kelo {

namespace {

constexpr float GridStep = 0.02F;
constexpr float GridStart = 0.5F;
constexpr int FullScale = 100000;
constexpr int FewestPoints = 100; // for an agreement worth logging

/// The calculated patterns of the ICSD that the reference databases hold, by collection code; the first found of a
/// code stands.
std::map<int, CardEntry> IcsdPatternCards()
{
    std::map<int, CardEntry> cards;
    for (const int db : IcsdPatternDatabases()) {
        const std::shared_ptr<const CardIndex> index = OpenIndex(db);
        for (int record = 0; index && record < index->Count(); ++record) {
            CardEntry card{.Id = index->Id(record), .Db = RefDB[db].Name};
            // For these cards Id.Flags is the collection code. A card that cannot be read does not
            // claim its code, so a later record or database may still supply it.
            if (card.Id.HasStructure() && !cards.contains(card.Id.Flags) && ReadCard(card, IfAbsent::Silent))
                cards.emplace(card.Id.Flags, card);
        }
    }
    return cards;
}

/// The end of a card's simulated pattern, as a simulation over its lines takes it: the last line, to the whole degree.
float CardEnd(const OverlayRec& card)
{
    constexpr float Highest = 179; // degrees
    // A card without lines keeps this start and ends at 0.5 + 0.5 = 1 degree, which gives 26
    // points.
    float end = GridStart;
    for (const LineRec& line : BuildLineList(card, 0, Highest))
        end = std::max(end, line.TwoTheta);
    return float(ToInt(end + 0.5F));
}

// Counts both ends of the grid: up to 60 degrees there are 59.5 / 0.02 + 1 = 2976 points. An end
// below the start still gives one.
int PointsTo(float end)
{
    return std::max(FloorToInt((end - GridStart) / GridStep) + 1, 1);
}

/// A line list as the counts of a pattern on the grid, the strongest line at full scale.
CountArray Simulated(const OverlayRec& lines, int points)
{
    const float end = GridStart + GridStep * float(points - 1);
    Simulator simulator({GridStart, GridStep, points, FullScale}, 0);
    simulator.AddPhase(PhaseOfOverlay(lines, GridStart, end));
    // Scaling must come before Counts. It removes the absolute intensities, so two patterns differ
    // only in their relative ones.
    ScalePowder(simulator.Curve(), FullScale, 1);
    return simulator.Counts();
}

IcsdAgreement AgreementOf(const CountArray& reference, const CountArray& again, int points)
{
    // Exactly 100 points are still too few. The factors are filled in regardless, as percentages:
    // an R of 0.12 becomes 12.
    IcsdAgreement agreement{.EnoughPoints = points > FewestPoints};
    if (const std::optional<Agreement> a = WeightedAgreement(reference, again, {}, FullScale))
        agreement.Factors = std::pair(100.0 * a->R, 100.0 * a->Expected);
    return agreement;
}

} // namespace

bool HasIcsdPatterns()
{
    return !IcsdPatternDatabases().empty();
}

IcsdCheckResult CheckIcsdPatterns(const IcsdConversion& c, const IcsdCheckWatcher& watcher)
{
    IcsdCheckResult result;
    // An empty selection stands for the whole ICSD. Entries counts the codes without a card too.
    const std::vector<IcsdCode> codes = c.Entries.empty() ? IcsdEntryList(c.IcsdPath) : c.Entries;
    result.Entries = int(codes.size());
    const std::map<int, CardEntry> cards = IcsdPatternCards();

    std::vector<IcsdCode> withPatterns;
    // This filter is what lets cards.at() below find every code.
    std::ranges::copy_if(codes, std::back_inserter(withPatterns),
                         [&cards](const IcsdCode& code) { return cards.contains(code.Code); });

    QFile::remove(IcsdLogPath());
    LogIcsdEntry(0, Str::CompareFizCalculation, 0, {}, {});
    int reached = 0;
    result.Stopped =
        ForEachIcsdEntry(c, withPatterns, [&](const IcsdCode& code, const std::optional<IcsdEntry>& entry) {
            ++reached;
            // Both patterns end where the card's does, and the entry is calculated over all of that range.
            const CardEntry& card = cards.at(code.Code);
            const OverlayRec cardLines = OverlayOfCard(card);
            const float end = CardEnd(cardLines);
            const int points = PointsTo(end);
            const CountArray reference = Simulated(cardLines, points);
            // The patterns pointed to live only until this entry is done, so a watcher that wants
            // to keep them must copy them.
            IcsdCheckedEntry shown{.Card = &card, .Start = GridStart, .Step = GridStep, .CardPattern = &reference};
            if (watcher)
                watcher(shown);
            // CompleteEntryStructure has to give nothing for an absent entry, because `entry` is
            // dereferenced further down without another test. An entry that fails here or in the
            // calculation gets no second call of the watcher.
            std::optional<Structure> complete = CompleteEntryStructure(code, entry);
            if (!complete) {
                ++result.Unreadable;
                return true;
            }
            Structure& s = *complete;
            s.Header.TwoThetaFrom = 0;
            s.Header.TwoThetaTo = end;
            const CalcResult pattern = CalcEntryPattern(s, c.Source, code.Code, entry->Read.State);
            if (!pattern.HasIntensity()) {
                ++result.Unreadable;
                return true;
            }
            const CountArray again = Simulated(StructureOverlay(s, pattern), points);
            shown.EntryPattern = &again;
            shown.Agreement = AgreementOf(reference, again, points);
            if (watcher)
                watcher(shown);
            LogIcsdEntry(code.Code, Str::CalculateRFactor, 0, entry->Read.State, s.Header, shown.Agreement);
            ++result.Compared;
            return true;
        });
    // The closing line carries a negative count in place of a code: -7 when stopped at the seventh
    // entry taken up, otherwise minus the number of all entries.
    LogIcsdEntry(-(result.Stopped ? reached : result.Entries), Str::CompareFizCalculation, 0, {}, {});
    return result;
}

} // namespace kelo
