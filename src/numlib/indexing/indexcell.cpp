#include "numlib/indexing/indexcell.h"

#include "numlib/indexing/candidates.h"
#include "numlib/indexing/indexsearch.h"
#include "numlib/indexing/latticerefinement.h"
#include "numlib/indexing/trialsearch.h"
#include "numlib/indexing/zonesearch.h"
#include "numlib/parallel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <numeric>
#include <optional>
#include <vector>

namespace kelo {

namespace {

using namespace Ix;

constexpr std::chrono::milliseconds ReportInterval{100}; // of the progress of a long search

/// The trial reflections and their window by depth: Rapid, Routine, Extensive, Exhaustive.
constexpr std::array<int, 4> TrialCounts{6, 13, 22, 28};
constexpr std::array<int, 4> Widths{1, 1, 2, 3};

int TrialCount(const CellRec& control, std::size_t available)
{
    const int depth = std::clamp(int(control.Depth), 0, 3);
    int count = TrialCounts[std::size_t(depth)];
    if (depth == 0 && control.CrystalSystem == CrystalSystem::Monoclinic)
        count = 7;
    if (depth == 0 && control.CrystalSystem == CrystalSystem::Triclinic)
        count = 9;
    return std::min(count, int(available));
}

/// The lattices kept, best first.
std::vector<LatticeFit> BestFirst(DistinctLattices& distinct)
{
    std::vector<LatticeFit> kept = distinct.Take();
    std::ranges::stable_sort(kept, [](const LatticeFit& x, const LatticeFit& y) { return x.Score > y.Score; });
    return kept;
}

/// The lattices that explain the lines, best first, at most MostLattices of each way of solving (MostPastAnOrder of the
/// sets of base lines past an order). None when stopped:
/// `proceed`, asked with the share done about every ReportInterval, says whether to go on. The parts of the zones take
/// what those of an earlier search with the key found from `cache`, where given, or leave there what they find.
std::optional<std::vector<LatticeFit>> SearchLattices(const Search& s, const Search& so, const Search& sz,
                                                      const std::function<bool(double)>& proceed, IndexCache* cache,
                                                      const IndexCache::Key& key)
{
    constexpr std::size_t MostLattices = 300;
    // The sets that take the line past an order come only where lines of something else may be many, and the cell that
    // they solve leaves those lines: the score that keeps the lattices charges it for each of them, and it ranked below
    // the best 300 of its way behind lattices of chance that meet nearly every line loosely.
    constexpr std::size_t MostPastAnOrder = 1000;
    constexpr std::size_t FirstWave = 16; // items
    constexpr std::size_t LargestWave = 256;
    // Every pair of a set of base lines and the trial indices of its first line is one item, and so is every triple of
    // axis lines of the zone search.
    enum class Kind { Assigned, PastAnOrder, Oblique, Zones, Planes };
    struct Item {
        int Base = 0;
        int First = 0;
        Kind Of = Kind::Assigned;
    };
    std::vector<Item> items;
    for (int b = 0; b < int(s.Bases.size()); ++b)
        for (const int t : Choices(s, s.Bases[std::size_t(b)][0]))
            items.push_back({b, t, Kind::Assigned});
    // A monoclinic cell's first lines often hold an order of an earlier one, 002 of 001 or 220 of 110, and where lines
    // of something else take others of them, no set among them solves the four terms: its sets also take the next
    // line. Their lattices are a way of solving of their own, which keeps its own best and takes no place of those of
    // the sets before: kept among those, the lattices of chance of so many more sets took the places of cells that the
    // sets before had found.
    const std::vector<std::vector<int>> pastAnOrder = s.System == CrystalSystem::Monoclinic && s.ForeignShare
                                                          ? BaseSetsPastAnOrder(s, s.Bases)
                                                          : std::vector<std::vector<int>>{};
    for (int b = 0; b < int(pastAnOrder.size()); ++b)
        for (const int t : Choices(s, pastAnOrder[std::size_t(b)][0]))
            items.push_back({b, t, Kind::PastAnOrder});
    // Monoclinic cells also from three lines of the upright zones, among the first 3 + width + 2: where lines of
    // something else lie among the first, the three that give a, b and c may lie further on.
    const std::vector<std::vector<int>> uprightBases = s.System == CrystalSystem::Monoclinic
                                                           ? BaseSets(3, so.Width + 2, int(s.Q.size()))
                                                           : std::vector<std::vector<int>>{};
    for (int b = 0; b < int(uprightBases.size()); ++b)
        for (const int t : Choices(so, uprightBases[std::size_t(b)][0]))
            items.push_back({b, t, Kind::Oblique});
    // Triclinic and monoclinic cells also from their zones.
    const std::size_t firstZone = items.size();
    IndexCache::ZoneFinds* zoneFinds = cache ? &cache->Zones(key, firstZone) : nullptr;
    const std::vector<std::array<int, 3>> triples = s.System == CrystalSystem::Triclinic ? AxisTriples(sz)
                                                    : s.System == CrystalSystem::Monoclinic
                                                        ? AxisPairs(sz)
                                                        : std::vector<std::array<int, 3>>{};
    for (int b = 0; b < int(triples.size()); ++b)
        items.push_back({b, 0, Kind::Zones});
    // And from the plane lattice of a zone that holds most of the first lines.
    const bool zoned = s.System == CrystalSystem::Triclinic || s.System == CrystalSystem::Monoclinic;
    const bool reused = zoned && zoneFinds && zoneFinds->Done &&
                        zoneFinds->Found.size() == triples.size() + AcrossParts * zoneFinds->Planes;
    const std::vector<ZonePlane> planes = zoned && !reused ? DominantZones(sz) : std::vector<ZonePlane>{};
    const std::size_t planeCount = reused ? zoneFinds->Planes : planes.size();
    for (int b = 0; b < int(planeCount); ++b)
        for (int part = 0; part < AcrossParts; ++part)
            items.push_back({b, part, Kind::Planes});
    // The items run in waves of growing size, in their order. In a deep search, where many items give the lattices of
    // others again, each leaves alone the lattices that the waves before it developed; none sees those of its own
    // wave, whichever thread ran them first, so that the threads of a wave may take its items in any order: the
    // heaviest first, so that the wave does not wait for one begun last. Each way of solving leaves alone only the
    // lattices that it developed itself. The zones are solved from other lines than the low ones that take trial
    // indices, and where a line of something else lies among those, what their solutions give near the cell is the
    // cell drawn off by that line: a zone's solution near it still finds the cell.
    enum Way : std::uint8_t { ByTrials, ByTrialsPastAnOrder, ByObliqueTerm, ByZones, Ways };
    const auto wayOf = [](Kind kind) {
        return kind == Kind::Assigned      ? ByTrials
               : kind == Kind::PastAnOrder ? ByTrialsPastAnOrder
               : kind == Kind::Oblique     ? ByObliqueTerm
                                           : ByZones;
    };
    const auto mostOf = [](Way way) { return way == ByTrialsPastAnOrder ? MostPastAnOrder : MostLattices; };
    std::array<KnownLattices, Ways> known;
    std::atomic<bool> stop = false;
    Search assigned = s;
    Search past = s;
    Search oblique = so;
    Search zones = sz;
    const bool deep = s.Control.Depth > IndexingDepth::Routine;
    for (const auto& [each, way] :
         {std::pair{&assigned, ByTrials}, {&past, ByTrialsPastAnOrder}, {&oblique, ByObliqueTerm}, {&zones, ByZones}}) {
        each->Stop = &stop;
        if (deep)
            each->Known = &known[way];
    }
    // The weight of an item, for the gauge and the order of a wave: about the processor time that it takes, in
    // milliseconds. An item that assigns trial indices tries each assignment of the others to the further base lines,
    // each in about a microsecond; one of the oblique term, ten times as long for each of its pairs; a triple of zone
    // axes of a triclinic cell takes some ten milliseconds, a pair of a monoclinic one about one, and a part of the
    // search across the plane lattice of a zone some hundred.
    const auto weightOf = [&](const Item& item) {
        const auto assignments = [](std::size_t trials, int lines) {
            double n = 1;
            for (int i = 1; i <= lines; ++i)
                n *= double(trials > std::size_t(i) ? trials - std::size_t(i) : 1);
            return n;
        };
        switch (item.Of) {
        case Kind::Assigned:
        case Kind::PastAnOrder:
            return 1e-3 * assignments(s.Trials.size(), s.Unknowns - 1);
        case Kind::Oblique:
            return 1e-2 * assignments(so.Trials.size(), 2);
        case Kind::Zones:
            break;
        case Kind::Planes:
            return 100.0;
        }
        return s.System == CrystalSystem::Triclinic ? 10.0 : 1.0;
    };
    std::vector<double> weights;
    double total = 0;
    for (const Item& item : items)
        total += weights.emplace_back(weightOf(item));
    std::vector<std::vector<LatticeFit>> found(items.size());
    if (reused)
        std::ranges::copy(zoneFinds->Found, found.begin() + std::ptrdiff_t(firstZone));
    // Of the lattices of one part, those beyond the best that its way keeps cannot be among the best of its way of
    // solving, as each part keeps one of each reduced cell: they go once the part is done, but for their reduced cells,
    // which the waves after it leave alone.
    const auto keepBest = [&](std::vector<LatticeFit>& fits, std::size_t most) {
        if (fits.size() <= most)
            return;
        std::ranges::stable_sort(fits, [](const LatticeFit& x, const LatticeFit& y) { return x.Score > y.Score; });
        fits.resize(most);
        fits.shrink_to_fit();
    };
    std::vector<std::vector<CellConstants>> cellsOf(items.size());
    std::size_t begun = 0;
    double weightBefore = 0;
    for (std::size_t wave = deep ? FirstWave : items.size(); begun < items.size();
         wave = std::min(2 * wave, LargestWave)) {
        const std::size_t first = begun;
        const std::size_t count = std::min(wave, items.size() - first);
        std::vector<std::size_t> order(count);
        std::iota(order.begin(), order.end(), first);
        std::ranges::stable_sort(order, [&](std::size_t x, std::size_t y) {
            return weights[x] != weights[y] ? weights[x] > weights[y] : items[x].First < items[y].First;
        });
        double waveWeight = 0;
        for (const std::size_t i : order)
            waveWeight += weights[i];
        const bool finished = InParallelWatched(
            count, 1, s.Request.Threads,
            [&](Batch batch, const std::atomic<bool>&) {
                for (std::size_t k = batch.First; k < batch.End; ++k) {
                    const std::size_t i = order[k];
                    const Item& item = items[i];
                    switch (item.Of) {
                    case Kind::Assigned:
                        Enumerate(assigned, s.Bases[std::size_t(item.Base)], item.First, found[i]);
                        break;
                    case Kind::PastAnOrder:
                        Enumerate(past, pastAnOrder[std::size_t(item.Base)], item.First, found[i]);
                        break;
                    case Kind::Oblique:
                        EnumerateOblique(oblique, uprightBases[std::size_t(item.Base)], item.First, found[i]);
                        break;
                    case Kind::Zones:
                        if (reused)
                            break;
                        if (s.System == CrystalSystem::Triclinic)
                            EnumerateZones(zones, triples[std::size_t(item.Base)], found[i]);
                        else
                            EnumerateMonoclinicZones(zones, triples[std::size_t(item.Base)], found[i]);
                        break;
                    case Kind::Planes:
                        if (reused)
                            break;
                        EnumerateAcrossZone(zones, planes[std::size_t(item.Base)], item.First, found[i]);
                        break;
                    }
                    // The waves after this one leave all its lattices alone, and of those only the best are kept.
                    if (deep && begun + count < items.size()) {
                        cellsOf[i].reserve(found[i].size());
                        for (const LatticeFit& fit : found[i])
                            cellsOf[i].push_back(fit.Reduced);
                    }
                    keepBest(found[i], mostOf(wayOf(item.Of)));
                }
            },
            [&](double share) {
                if (!proceed((weightBefore + share * waveWeight) / total))
                    stop = true; // the items under way end at once
                return !stop;
            },
            ReportInterval, [&](Batch batch) { return weights[order[batch.First]]; });
        if (!finished)
            return std::nullopt;
        begun += count;
        weightBefore += waveWeight;
        // The waves after this one leave its lattices alone. Those that the items of the zones took from the cache
        // are left alone by nothing: the zones are not searched again.
        if (deep && begun < items.size())
            for (int way = 0; way < Ways; ++way) {
                if (reused && way == ByZones)
                    continue;
                std::vector<CellConstants> cells;
                for (std::size_t i = first; i < first + count; ++i)
                    if (wayOf(items[i].Of) == way)
                        cells.insert(cells.end(), cellsOf[i].begin(), cellsOf[i].end());
                known[std::size_t(way)].AddAll(cells, s.Request.Threads);
            }
        for (std::size_t i = first; i < first + count; ++i)
            cellsOf[i] = {};
    }
    if (zoned && zoneFinds && !reused) {
        zoneFinds->Done = true;
        zoneFinds->Planes = planes.size();
        zoneFinds->Found.assign(found.begin() + std::ptrdiff_t(firstZone), found.end());
    }
    // Each way of solving keeps its best MostLattices, that past an order MostPastAnOrder. The more solutions a way
    // tries, the more lattices of chance it finds whose score passes that of the cell; over 22 or 28 trial reflections
    // six unknowns take some 10^8 of them, which would leave no room for those of the zones. The lattices that several
    // ways give are kept once.
    DistinctLattices distinct;
    for (int way = 0; way < Ways; ++way) {
        DistinctLattices ofWay;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (wayOf(items[i].Of) == way)
                for (const LatticeFit& fit : found[i])
                    ofWay.Keep(fit);
        std::vector<LatticeFit> best = BestFirst(ofWay);
        if (best.size() > mostOf(Way(way)))
            best.resize(mostOf(Way(way)));
        for (const LatticeFit& fit : best)
            distinct.Keep(fit);
    }
    return BestFirst(distinct);
}

/// The lattices of a search with, for each of the best, the lattices of twice and of half its edge along one axis, or
/// along the equal axes of its system, where they explain the lines better for their volume than every lattice that
/// the search found. The low lines of a cell with one long axis have indices along it beyond any trial reflection, and
/// what the trials find of it is the cell of half that axis, which its even lines make: that one leaves the other lines
/// unindexed, or meets them by chance, and scores below the lattices of chance that index the lines as well at a
/// smaller volume. A lattice of chance doubled meets the lines of something else with its spare reflections, and
/// scores better than the lattice it doubles, but not better than the cell.
std::vector<LatticeFit> WithEdgesDoubledOrHalved(const Search& s, const std::vector<LatticeFit>& lattices)
{
    constexpr std::size_t Doubled = 30; // of the best lattices
    // Each change is the reciprocal basis of the new lattice in the reciprocal axes of the old one: a lattice of twice
    // the cell holds the reciprocal points halfway between those of the old one along a direction, and one of half the
    // cell (where lines of something else lie among the first lines, a lattice of twice the cell meets them with its
    // spare reflections and is found in its place) only every other point along it.
    using Basis = std::array<std::array<double, 3>, 3>;
    // The directions: the axes, or the system's sets of equal axes; of a triclinic lattice, which has no axes of its
    // own and whose cell of twice the volume may hold the points halfway along any of seven directions of the reduced
    // axes, also their sums.
    std::vector<std::array<int, 3>> along;
    switch (s.System) {
    case CrystalSystem::Cubic:
        return lattices; // whose trials hold the indices of its low lines whatever its edge
    case CrystalSystem::Hexagonal:
    case CrystalSystem::Tetragonal:
        along = {{1, 1, 0}, {0, 0, 1}};
        break;
    case CrystalSystem::Triclinic:
        along = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
        break;
    default:
        along = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        break;
    }
    const bool equalAxes = s.System == CrystalSystem::Hexagonal || s.System == CrystalSystem::Tetragonal;
    std::vector<Basis> changes;
    std::vector<Basis> halvings;
    for (const std::array<int, 3>& v : along) {
        Basis doubled{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        Basis halved = doubled;
        if (equalAxes && v[0] != 0) {
            // Both equal axes at once, which keeps the form of the system.
            doubled[0][0] = doubled[1][1] = 0.5;
            halved[0][0] = halved[1][1] = 2;
        } else {
            // The first axis along v takes the half of v, and the points of an odd product with v drop out.
            const std::size_t first = std::size_t(std::ranges::find(v, 1) - v.begin());
            for (std::size_t j = 0; j < 3; ++j)
                doubled[first][j] = 0.5 * v[j];
            halved[first] = {0, 0, 0};
            halved[first][first] = 2;
            for (std::size_t j = first + 1; j < 3; ++j)
                if (v[j] != 0)
                    halved[j][first] = 1;
        }
        changes.push_back(doubled);
        halvings.push_back(halved);
    }
    changes.insert(changes.end(), halvings.begin(), halvings.end());
    // A triclinic form is taken on its shortest axes, as the limits of its angles ask.
    const bool reduce = s.System == CrystalSystem::Triclinic;
    // The lattices that the zone search took on the shortest axes of its solutions are many, most of them of chance,
    // and would push the lattices that lead to the cell out of the best: each is doubled where it ranks among the best
    // Doubled of the others, and takes the place of none of them.
    std::vector<std::size_t> sources;
    for (std::size_t i = 0, others = 0; i < lattices.size() && others < Doubled; ++i) {
        sources.push_back(i);
        others += lattices[i].OnShortestAxes ? 0 : 1;
    }
    const double best = lattices.empty() ? 0 : lattices.front().Score;
    std::vector<std::optional<LatticeFit>> doubled(sources.size() * changes.size());
    InParallel(doubled.size(), 4, s.Request.Threads,
               [&](Batch batch) {
                   for (std::size_t i = batch.First; i < batch.End; ++i) {
                       const LatticeFit& lattice = lattices[sources[i / changes.size()]];
                       FormTerms terms = ChangedBasis(lattice.Form.Terms, changes[i % changes.size()]);
                       if (reduce)
                           terms = ShortestBasis(terms);
                       if (const std::optional<QuadraticForm> form = MakeForm(terms, ShortestEdge, LongestEdge(s)))
                           if (std::optional<LatticeFit> fit = Develop(s, *form, {}); fit && fit->Score > best)
                               doubled[i] = std::move(fit);
                   }
               },
               {});
    if (std::ranges::none_of(doubled, [](const std::optional<LatticeFit>& fit) { return fit.has_value(); }))
        return lattices;
    DistinctLattices distinct;
    for (const LatticeFit& fit : lattices)
        distinct.Keep(fit);
    for (const std::optional<LatticeFit>& fit : doubled)
        if (fit)
            distinct.Keep(*fit);
    return BestFirst(distinct);
}

/// The lattices of a search on the first lines, each developed again from its form on every line of `whole`, best
/// first; those that the later lines do not take are left out, and of those that come out as one lattice the best
/// is kept.
std::vector<LatticeFit> DevelopedOnEveryLine(const Search& whole, const std::vector<LatticeFit>& lattices)
{
    std::vector<std::optional<LatticeFit>> again(lattices.size());
    InParallel(lattices.size(), 4, whole.Request.Threads,
               [&](Batch batch) {
                   for (std::size_t i = batch.First; i < batch.End; ++i)
                       again[i] = Develop(whole, lattices[i].Form, {});
               },
               {});
    DistinctLattices distinct;
    for (const std::optional<LatticeFit>& fit : again)
        if (fit)
            distinct.Keep(*fit);
    return BestFirst(distinct);
}

/// Adds to the candidates of the lowest fm, `reported`, some of the others: fm charges each reflection that meets no
/// line, so a cell of twice or more the volume of another that explains the same lines comes far below it, even where
/// it alone puts the lines within their errors and the other leaves some of them or meets them loosely. Reported too
/// are the candidates of the best figure of the search, which weighs the errors of the lines against the volume, where
/// it passes that of every reported one, and, of a reported cell that leaves lines unindexed, the best of its
/// multiples that leaves fewer. The order of the hits then tells a cell from its multiple by the lines that they
/// explain.
void WithCellsPastTheFm(std::vector<Candidate>& reported, std::vector<Candidate>& rest)
{
    constexpr std::size_t MostByScore = 5;
    constexpr int LargestMultiple = 6;         // a cell of a sixth of the volume still indexes the first lines loosely
    constexpr double MultipleTolerance = 0.02; // of edges refined apart, each on its own reflections
    std::ranges::stable_sort(rest, [](const Candidate& x, const Candidate& y) { return Better(x, y); });
    std::vector<bool> taken(rest.size(), false);
    const double bestReported = std::ranges::max(reported, {}, &Candidate::Score).Score;
    for (std::size_t i = 0; i < rest.size() && i < MostByScore && rest[i].Score > bestReported; ++i)
        taken[i] = true;
    for (const Candidate& cell : reported) {
        if (cell.Cell.Unindexed <= 0)
            continue;
        for (std::size_t i = 0; i < rest.size(); ++i)
            if (rest[i].Cell.Unindexed < cell.Cell.Unindexed &&
                SupercellMultiple(rest[i].Reduced, cell.Reduced, MultipleTolerance, LargestMultiple) > 0) {
                taken[i] = true;
                break;
            }
    }
    for (std::size_t i = 0; i < rest.size(); ++i)
        if (taken[i])
            reported.push_back(rest[i]);
}

} // namespace

std::uint64_t DevelopedForms::HashOf(const Key& key)
{
    // The bits of each number, mixed as they come; -0 as 0, which the comparison of keys takes for one.
    std::uint64_t h = std::uint64_t(std::uint32_t(key.Allowed));
    const auto mix = [&](std::uint64_t x) {
        h = (h ^ x) * 0xff51afd7ed558ccdULL;
        h ^= h >> 29;
    };
    for (const double t : key.Terms)
        mix(t == 0 ? 0 : std::bit_cast<std::uint64_t>(t));
    for (const int b : key.Base)
        mix(std::uint64_t(std::uint32_t(b)));
    return h ^ (h >> 32);
}

std::size_t DevelopedForms::Shard::SlotOf(const Key& key, std::uint64_t hash) const
{
    // The low bits of the hash choose the part; the next ones the first slot tried.
    const std::size_t mask = Slots.size() - 1;
    const std::uint64_t tag = hash >> SlotShift;
    for (std::size_t at = std::size_t(hash / Shards) & mask;; at = (at + 1) & mask) {
        const std::uint64_t slot = Slots[at];
        if (slot == 0 || ((slot >> SlotShift) == tag && Solutions[std::size_t(std::uint32_t(slot)) - 1].Of == key))
            return at;
    }
}

void DevelopedForms::Shard::Grow()
{
    Slots.assign(Slots.empty() ? FirstSlots : 2 * Slots.size(), 0);
    for (std::size_t i = 0; i < Solutions.size(); ++i) {
        const std::uint64_t hash = HashOf(Solutions[i].Of);
        Slots[SlotOf(Solutions[i].Of, hash)] = (hash >> SlotShift << SlotShift) | std::uint64_t(i + 1);
    }
}

bool DevelopedForms::Find(const Key& key, std::optional<LatticeFit>& fit) const
{
    const std::uint64_t hash = HashOf(key);
    const Shard& shard = m_shards[hash % Shards];
    const std::scoped_lock lock(shard.Lock);
    if (shard.Slots.empty())
        return false;
    const std::uint64_t slot = shard.Slots[shard.SlotOf(key, hash)];
    if (slot == 0)
        return false;
    fit = shard.Solutions[std::size_t(std::uint32_t(slot)) - 1].Fit;
    return true;
}

void DevelopedForms::Store(const Key& key, const std::optional<LatticeFit>& fit)
{
    if (m_kept >= MostSolutions)
        return;
    const std::uint64_t hash = HashOf(key);
    Shard& shard = m_shards[hash % Shards];
    const std::scoped_lock lock(shard.Lock);
    if (2 * (shard.Solutions.size() + 1) > shard.Slots.size())
        shard.Grow();
    const std::size_t at = shard.SlotOf(key, hash);
    if (shard.Slots[at] != 0)
        return;
    shard.Solutions.push_back({key, fit});
    shard.Slots[at] = (hash >> SlotShift << SlotShift) | std::uint64_t(shard.Solutions.size());
    ++m_kept;
}

IndexCache::Key IndexCache::Common(const Key& key)
{
    Key common = key;
    common.Lengths = {};
    common.Angles = {};
    common.Trials.clear();
    return common;
}

DevelopedForms& IndexCache::Developed(const Key& key)
{
    const Key common = Common(key);
    for (auto& [k, forms] : m_developed)
        if (k == common)
            return *forms;
    return *m_developed.emplace_back(common, std::make_unique<DevelopedForms>()).second;
}

IndexCache::ZoneFinds& IndexCache::Zones(const Key& key, std::size_t first)
{
    std::pair<Key, std::size_t> place{Common(key), first};
    for (auto& [k, finds] : m_zones)
        if (k == place)
            return finds;
    return m_zones.emplace_back(std::move(place), ZoneFinds{}).second;
}

int IndexCell(const std::function<void()>& callback, CellRec& control, const IndexRequest& request)
{
    const int cutoff = control.Fom;
    const auto stopped = [&](int stage, double share = 0) {
        if (request.Share)
            *request.Share = share;
        control.Fom = stage;
        if (callback)
            callback();
        return control.Fom < 0;
    };
    if (stopped(IndexStageBegin))
        return 1;
    if (control.CrystalSystem == CrystalSystem::Rhombohedral || request.Observed.empty()) {
        control.Fom = IndexStageBusy;
        return 0;
    }

    const CellRec prototype = control;
    Search s{.Control = prototype, .Request = request, .System = control.CrystalSystem, .Cutoff = cutoff};
    s.Unknowns = UnknownsOf(s.System);
    s.Width = Widths[DepthIndex(control)];
    const int trials = TrialCount(control, request.Trials.size());
    s.Trials.assign(request.Trials.begin(), request.Trials.begin() + trials);
    s.Changes = ChangesOf(s.System, s.Trials);
    for (std::size_t i = 0; i < request.Observed.size(); ++i) {
        const ObsLine& line = request.Observed[i];
        s.Used.push_back(i);
        s.Q.push_back(line.DStarSq);
        s.Tolerance.push_back(2 * line.DStar * DStarWindow(control.ErrWindow, line.DStar, request.Wavelength));
        if (request.Wavelength > 0)
            s.ZeroSlopes.push_back(ZeroSlope(s, line));
    }
    // The lines of something else that the search allows, besides those of its share of a long list.
    s.AllowedMisses = AllowedUnindexed(control.Depth, 0, s.System) + request.ExtraMisses;
    // A cubic search allows a quarter of its lines and more already.
    s.ForeignShare = request.ExtraMisses > 0 && s.System != CrystalSystem::Cubic;
    if (int(s.Q.size()) < s.Unknowns + 1) {
        control.Fom = IndexStageBusy;
        return 0;
    }
    // Every line judges the lattices; the search may take only the first.
    Search whole = s;
    if (request.Searched > 0) {
        const auto first = std::ranges::lower_bound(s.Used, request.Searched);
        const std::size_t searched = std::size_t(first - s.Used.begin());
        if (searched >= std::size_t(s.Unknowns + 1) && searched < s.Used.size()) {
            s.Used.resize(searched);
            s.Q.resize(searched);
            s.Tolerance.resize(searched);
            if (!s.ZeroSlopes.empty())
                s.ZeroSlopes.resize(searched);
        }
    }
    // The oblique term of a monoclinic cell is sought over half as many trial reflections again.
    Search so = s;
    const int obliqueTrials = std::min(int(request.Trials.size()), trials + trials / 2);
    so.Trials.assign(request.Trials.begin(), request.Trials.begin() + obliqueTrials);
    so.Changes = ChangesOf(so.System, so.Trials);
    // A line of something else among the first ones leaves no base set without it unless the sets reach past it:
    // where few unknowns make the sets cheap, they reach two lines further, and one for monoclinic cells; twice as far
    // in a search for many lines of something else.
    const int reach = (s.Unknowns <= 3 ? 2 : s.Unknowns == 4 ? 1 : 0) * (s.ForeignShare ? 2 : 1);
    s.Bases = BaseSets(s.Unknowns, s.Width + reach, int(s.Q.size()));
    if (s.System == CrystalSystem::Orthorhombic)
        s.Orders = DistinctOrders(control);
    whole.Orders = s.Orders;
    Search sz = s;
    // Where an earlier search's best cell left lines unindexed, a search of few constants solves lattices from the
    // other lines as well: the sets of base lines take their lines among the first few, so where most of those are
    // another's, the lattice of the cell may be built from none of them. Fm still judges every lattice on every line.
    // Kept as developed on the other lines, the lattices of three constants so solved hold cells of chance that met
    // those lines within their errors; only the search that keeps them so, which the run asks of systems of one or
    // two constants and of monoclinic cells, solves them for four.
    Search without = s;
    without.Q.clear();
    if (s.ForeignShare && s.Unknowns <= (request.DevelopWithoutLeft ? 4 : 3) && !request.Left.empty()) {
        without.Used.clear();
        without.Tolerance.clear();
        without.ZeroSlopes.clear();
        for (std::size_t k = 0; k < s.Used.size(); ++k)
            if (std::ranges::find(request.Left, s.Used[k]) == request.Left.end()) {
                without.Used.push_back(s.Used[k]);
                without.Q.push_back(s.Q[k]);
                without.Tolerance.push_back(s.Tolerance[k]);
                if (!s.ZeroSlopes.empty())
                    without.ZeroSlopes.push_back(s.ZeroSlopes[k]);
            }
        if (without.Q.size() == s.Q.size() || int(without.Q.size()) < 2 * (s.Unknowns + 1))
            without.Q.clear();
        else
            without.Bases = BaseSets(s.Unknowns, s.Width + reach, int(without.Q.size()));
    }
    IndexCache::Key key{s.System,
                        control.Lengths,
                        control.Angles,
                        control.Depth,
                        control.MaxCell,
                        control.ErrWindow,
                        s.Q.size(),
                        request.Observed.front().DStar,
                        request.Observed.back().DStar,
                        request.Wavelength,
                        {request.Trials.begin(),
                         request.Trials.begin() + (s.System == CrystalSystem::Monoclinic ? obliqueTrials : trials)},
                        request.ExtraMisses};
    // The lattices of the search on every line are those of the same search without Left, which an earlier call may
    // have found: only those without the lines left are then searched.
    const IndexCache::Key plainKey = key;
    if (!without.Q.empty()) {
        key.Left.assign(request.Left.begin(), request.Left.end());
        key.DevelopWithoutLeft = request.DevelopWithoutLeft;
    }
    // The solutions of the search without those lines are its own: the base lines are counted among fewer lines.
    IndexCache::Key withoutKey = key;
    withoutKey.Lines = without.Q.size();
    if (request.Cache) {
        DevelopedForms& developed = request.Cache->Developed(key);
        for (Search* each : {&s, &so, &sz})
            each->Developed = &developed;
        if (!without.Q.empty())
            without.Developed = &request.Cache->Developed(withoutKey);
    }
    const std::vector<LatticeFit>* cached = request.Cache ? request.Cache->Find(key) : nullptr;
    std::vector<LatticeFit> lattices;
    const std::vector<LatticeFit>* plain =
        !cached && request.Cache && !without.Q.empty() ? request.Cache->Find(plainKey) : nullptr;
    if (cached) {
        lattices = *cached;
    } else {
        // With the search without the lines left, each search is half of the call's work.
        const double part = without.Q.empty() || plain ? 1.0 : 0.5;
        if (plain) {
            lattices = *plain;
        } else {
            std::optional<std::vector<LatticeFit>> searched = SearchLattices(
                s, so, sz, [&](double share) { return !stopped(IndexStageBusy, part * share); }, request.Cache, key);
            if (!searched)
                return 1;
            lattices = std::move(*searched);
            lattices = WithEdgesDoubledOrHalved(s, lattices);
            if (whole.Q.size() > s.Q.size())
                lattices = DevelopedOnEveryLine(whole, lattices);
        }
        if (!without.Q.empty()) {
            std::optional<std::vector<LatticeFit>> others = SearchLattices(
                without, without, without,
                [&](double share) { return !stopped(IndexStageBusy, (plain ? 0.0 : part) + part * share); }, nullptr,
                withoutKey);
            if (!others)
                return 1;
            DistinctLattices distinct;
            for (const LatticeFit& fit : lattices)
                distinct.Keep(fit);
            // A lattice that the search on every line developed keeps its form: developed again from other base
            // lines, it may refine to another cell of the same edges, which the groups' conditions judge otherwise.
            // Kept as developed without the lines left, only the lattices that the search on every line did not
            // hold are judged: the others' cells are those of that search, judged already.
            const std::vector<LatticeFit> solved = WithEdgesDoubledOrHalved(without, *others);
            std::vector<LatticeFit> added;
            for (const LatticeFit& fit : request.DevelopWithoutLeft ? solved : DevelopedOnEveryLine(whole, solved)) {
                const std::size_t held = distinct.Fits().size();
                distinct.Keep(fit, false);
                if (distinct.Fits().size() > held)
                    added.push_back(fit);
            }
            if (request.DevelopWithoutLeft) {
                std::ranges::stable_sort(added,
                                         [](const LatticeFit& x, const LatticeFit& y) { return x.Score > y.Score; });
                lattices = std::move(added);
            } else {
                lattices = BestFirst(distinct);
            }
        }
        if (request.Cache)
            request.Cache->Store(key, lattices);
    }

    // The conditions of the group, for every lattice.
    std::vector<std::optional<Candidate>> evaluated(lattices.size());
    const bool finished = InParallel(
        lattices.size(), 4, request.Threads,
        [&](Batch batch) {
            for (std::size_t i = batch.First; i < batch.End; ++i)
                evaluated[i] = Evaluate(whole, lattices[i]);
        },
        [&](double share) { return !stopped(IndexStageBusy, cached ? share : 1.0); });
    if (!finished)
        return 1;
    std::vector<Candidate> kept;
    for (const std::optional<Candidate>& candidate : evaluated)
        if (candidate && candidate->Cell.Fom < cutoff)
            KeepBest(kept, *candidate);
    // Those that the run would keep first: the lowest fm, and of equal fm the best figure of the search.
    std::ranges::sort(kept, [](const Candidate& x, const Candidate& y) {
        return x.Cell.Fom != y.Cell.Fom ? x.Cell.Fom < y.Cell.Fom : Better(x, y);
    });
    if (int(kept.size()) > MostReportedByFm) {
        std::vector<Candidate> rest(kept.begin() + MostReportedByFm, kept.end());
        kept.resize(MostReportedByFm);
        if (s.System == CrystalSystem::Triclinic)
            WithCellsPastTheFm(kept, rest);
    }

    if (request.Choice != 0) {
        for (const Candidate& candidate : kept) {
            control = candidate.Cell;
            if (callback)
                callback();
            if (control.Fom < 0)
                return 1;
        }
        control = prototype;
        control.Fom = IndexStageBusy;
        return 0;
    }
    if (kept.empty()) {
        control.Fom = IndexStageBusy;
        return 0;
    }
    control = kept.front().Cell;
    return 0;
}

} // namespace kelo
