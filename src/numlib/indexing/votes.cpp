#include "numlib/indexing/votes.h"

#include "numlib/indexing/sortbyplace.h"
#include "numlib/maths/scalar.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <span>
#include <vector>

namespace kelo::Ix {

namespace {

using Scalar::Square;

/// Where a reach of a vote begins or ends.
struct Edge {
    double At = 0;
    int Line = 0;
    int Ends = 0; // 1 where the reach ends, 0 where it begins
};

/// A value that several lines back.
struct Backing {
    double At = 0;
    double Excess = 0; // lines that back it beyond those expected by chance
};

/// A value moved to where the votes that hold it agree, and how well they agree there.
struct Settled {
    double At = 0;
    double Scatter = 1; // the mean square of the holding votes' offsets, each in its reach
};

/// What Backed works in, kept by each thread from one call to the next.
struct BackedScratch {
    std::vector<Edge> Edges;
    SortRoom<Edge> EdgesScratch;
    std::vector<Backing> Values; // at least as many as the values found, of which those first are meant
    std::vector<double> Sums;
    std::vector<std::uint32_t> Order;
    std::vector<Vote> Votes;
    SortRoom<Vote> VotesScratch;
    std::vector<double> Slots;
    std::vector<Settled> Kept;
};

/// Puts edges in order of their place, where reaches begin and end at one place those that begin first. Edges of one
/// kind at one place stay in no particular order. The reaches of the votes differ up to ninefold, so that edges lie
/// some places out of order: a sort by place takes fewer steps than moving each back into its place.
void Settle(std::vector<Edge>& edges, SortRoom<Edge>& room)
{
    SortByPlace(
        edges, room, [](const Edge& e) { return e.At; },
        [](const Edge& x, const Edge& y) { return x.At != y.At ? x.At < y.At : x.Ends < y.Ends; });
}

/// The thread's own, taken once by a call: each use of a thread's variable in a shared library asks for its address.
[[gnu::noinline]] BackedScratch& ScratchOfThread()
{
    thread_local BackedScratch scratch;
    return scratch;
}

/// Where the votes that hold `value`, the nearest of each line, agree: their mean, each weighed by the inverse square
/// of its reach, taken again from there until it stands. The middle of the span that most reaches share lies wherever
/// a vote of chance that shares it ends, as far as a reach off; the votes of the lines that back a true value lie
/// within their errors of it, a few hundredths of their reaches, and the precise ones tell it best. `votes` are by
/// rising value, and none reaches further than `widest`.
Settled SettledAt(std::span<const Vote> votes, double value, double widest)
{
    constexpr int Rounds = 3;
    static_assert(VotingLines <= 64, "the lines that hold a value are kept as the bits of one word");
    Settled settled{value};
    std::array<const Vote*, VotingLines> nearest{};
    for (int round = 0; round < Rounds; ++round) {
        std::uint64_t holders = 0; // the lines that hold a vote, each by its bit
        const auto from = std::ranges::lower_bound(votes, settled.At - widest, {}, &Vote::Value);
        for (auto v = from; v != votes.end() && v->Value <= settled.At + widest; ++v) {
            const double off = std::abs(v->Value - settled.At);
            if (off > v->Reach)
                continue;
            const std::uint64_t bit = std::uint64_t(1) << v->Line;
            const Vote*& line = nearest[std::size_t(v->Line)];
            if ((holders & bit) == 0 || off < std::abs(line->Value - settled.At))
                line = &*v;
            holders |= bit;
        }
        // The holding votes by line, as the sums go.
        const auto each = [&](auto take) {
            for (std::uint64_t rest = holders; rest != 0; rest &= rest - 1)
                take(*nearest[std::size_t(std::countr_zero(rest))]);
        };
        double weights = 0;
        double sum = 0;
        const int holding = std::popcount(holders);
        each([&](const Vote& v) {
            const double weight = 1 / Square(v.Reach);
            weights += weight;
            sum += weight * v.Value;
        });
        if (holding < 2)
            break;
        const double at = sum / weights;
        double scatter = 0;
        each([&](const Vote& v) { scatter += Square((v.Value - at) / v.Reach); });
        const bool stands = at == settled.At;
        settled = {at, scatter / holding};
        // From where it stands, a further round would take the same votes again.
        if (stands)
            break;
    }
    return settled;
}

} // namespace

std::vector<double> Backed(std::span<const Vote> votes, std::size_t most)
{
    constexpr int LeastBacking = 2;
    constexpr double Surroundings = 8; // half the wider window, in the widest reach
    if (votes.empty())
        return {};
    auto& [edges, edgesScratch, values, sums, order, sortedVotes, votesScratch, slots, settled] = ScratchOfThread();
    // The votes by value, and of one value by reach: the reaches seldom differ by more than the values lie apart, so
    // that where each reach begins and ends comes nearly in that order too.
    sortedVotes.assign(votes.begin(), votes.end());
    SortByPlace(
        sortedVotes, votesScratch, [](const Vote& v) { return v.Value; },
        [](const Vote& x, const Vote& y) { return x.Value != y.Value ? x.Value < y.Value : x.Reach < y.Reach; });
    // Where each reach begins and ends, in order of place.
    edges.clear();
    double widest = 0;
    for (const Vote& v : sortedVotes) {
        edges.push_back({v.Value - v.Reach, v.Line, 0});
        edges.push_back({v.Value + v.Reach, v.Line, 1});
        widest = std::max(widest, v.Reach);
    }
    Settle(edges, edgesScratch);
    // The values where most lines back: where a reach ends after the backing last grew. They come by rising place.
    // Every edge takes the same steps, whichever its kind, as the kinds follow one another unforeseeably: each is
    // written as a value, and taken where it is one.
    if (values.size() <= sortedVotes.size())
        values.resize(sortedVotes.size() + 1);
    std::size_t valueCount = 0;
    std::array<int, VotingLines> open{};
    int backing = 0;
    int rising = 0;
    double from = 0;
    for (const Edge& edge : edges) {
        const int ends = edge.Ends;
        int& opened = open[std::size_t(edge.Line)];
        const int was = opened;
        opened = was + 1 - 2 * ends;
        values[valueCount] = {(from + edge.At) / 2, double(backing)};
        valueCount += std::size_t(ends & rising & int(backing >= LeastBacking));
        backing += (int(was == 0) & (ends ^ 1)) - (int(was == 1) & ends);
        const std::array<double, 2> last{edge.At, from};
        from = last[std::size_t(ends)];
        rising = ends ^ 1;
    }
    const std::span<Backing> found(values.data(), valueCount);
    // The reaches of the votes by value, summed, so that the share of a window that they cover is at hand.
    const std::size_t count = sortedVotes.size();
    sums.resize(count + 1);
    sums[0] = 0;
    for (std::size_t i = 0; i < count; ++i)
        sums[i + 1] = sums[i] + sortedVotes[i].Reach;
    // The window is cut where the votes end, at the bounds of the term. As the values rise, so do both ends of their
    // windows.
    const double around = Surroundings * widest;
    const double lowest = sortedVotes.front().Value;
    const double highest = sortedVotes.back().Value;
    std::size_t first = 0;
    std::size_t last = 0;
    for (Backing& v : found) {
        const double low = std::max(v.At - around, lowest);
        const double high = std::min(v.At + around, highest);
        while (first < count && sortedVotes[first].Value < low)
            ++first;
        while (last < count && !(high < sortedVotes[last].Value))
            ++last;
        // Each vote covers twice its reach of the window.
        v.Excess -= 2 * (sums[last] - sums[first]) / std::max(high - low, widest);
    }
    // The values by falling excess, of equal excess by place, sorted only as far as they are kept: a few more than
    // are kept at first, and twice as many again each time those do not suffice.
    order.resize(found.size());
    std::iota(order.begin(), order.end(), 0U);
    const auto ahead = [&](std::uint32_t x, std::uint32_t y) {
        return values[x].Excess != values[y].Excess ? values[x].Excess > values[y].Excess : x < y;
    };
    // The values take the slots in that order, each slot the values within the widest reach of the first that took
    // it: where a value of chance and a true one lie that close, the span that most reaches share lies between them.
    // Each value is taken where its votes agree, and a slot gives the value whose holding votes agree best.
    settled.clear();
    slots.clear();
    std::size_t sorted = 0;
    for (std::size_t i = 0; i < order.size() && slots.size() < most; ++i) {
        if (i == sorted) {
            sorted = std::min(order.size(), std::max(2 * sorted, 2 * most));
            std::partial_sort(order.begin() + std::ptrdiff_t(i), order.begin() + std::ptrdiff_t(sorted), order.end(),
                              ahead);
        }
        const double at = values[order[i]].At;
        const Settled value = SettledAt(sortedVotes, at, widest);
        const auto slot = std::ranges::find_if(slots, [&](double first) { return std::abs(first - at) <= widest; });
        if (slot == slots.end()) {
            slots.push_back(at);
            settled.push_back(value);
        } else if (Settled& held = settled[std::size_t(slot - slots.begin())]; value.Scatter < held.Scatter) {
            held = value;
        }
    }
    std::vector<double> kept;
    for (const Settled& value : settled)
        kept.push_back(value.At);
    return kept;
}

} // namespace kelo::Ix
