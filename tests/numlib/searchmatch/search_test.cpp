#include "numlib/searchmatch/baseline.h"
#include "numlib/searchmatch/bragg.h"
#include "numlib/searchmatch/isotypes.h"
#include "numlib/searchmatch/phasemodel.h"
#include "numlib/searchmatch/reflections.h"
#include "numlib/searchmatch/screening.h"
#include "numlib/searchmatch/search.h"
#include "numlib/searchmatch/statistics.h"
#include "numlib/searchmatch/subtraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <numeric>
#include <random>
#include <string>

namespace kelo::Sm {
namespace {

constexpr double Copper = 1.5406;
constexpr double Doublet = 1.002485;
constexpr double CopperBeta = 1.39222;
constexpr double TungstenAlpha = 1.47642; // L-alpha-1

// A tetragonal phase with a random cell and random intensities.
Card RandomCard(std::mt19937& random)
{
    std::uniform_real_distribution<float> edge(3.5F, 7.5F);
    std::exponential_distribution<float> amplitude;
    const float a = edge(random);
    const float c = 1.3F * edge(random);
    Card card{{}, {a, a, c, 90, 90, 90}};
    for (std::int16_t h = 0; h < 7; ++h) {
        for (std::int16_t k = 0; k <= h; ++k) {
            for (std::int16_t l = h == 0 ? 1 : 0; l < 9; ++l) {
                const float d = 1 / std::hypot(h / a, k / a, l / c);
                if (d > 1.15F && (h + k + l) % 2 == 0)
                    card.Lines.push_back({d, d * (0.2F + amplitude(random)), {h, k, l}});
            }
        }
    }
    return card;
}

const std::vector<Card>& Cards()
{
    static const std::vector<Card> cards = [] {
        std::mt19937 random(1);
        std::vector<Card> made(3000);
        std::ranges::generate(made, [&] { return RandomCard(random); });
        return made;
    }();
    return cards;
}

CardList Database(const std::vector<Card>& extra = {})
{
    CardList list;
    for (const Card& card : Cards())
        list.Add(card);
    for (const Card& card : extra)
        list.Add(card);
    return list;
}

struct Phase {
    std::size_t Card = 0;
    double Height = 5000;
    double Ratio = 1;
    double BasalGain = 1; // of the 00l lines
};

struct Specimen {
    std::vector<Phase> Phases;
    double Offset = 0;
    double Wavelength = Copper;
    double Alpha2 = 0.5;
    unsigned Seed = 7;       // 0 for no noise
    double From = 8;         // degrees, for copper
    double Width = 0.11;     // of the peaks, degrees for copper
    std::vector<Card> Own{}; // cards of its phases beyond those of the database, numbered after them
    double Beta = 0;         // what is left of K-beta, of K-alpha-1
    double Hump = 0;         // the height of an amorphous hump 9 degrees broad at 25, for copper
    double Tungsten = 0;     // what the anode's tungsten gives at its L-alpha-1, of K-alpha-1
};

const Card& CardOf(const Specimen& specimen, std::size_t number)
{
    return number < Cards().size() ? Cards()[number] : specimen.Own.at(number - Cards().size());
}

Pattern Measure(const Specimen& specimen)
{
    const double zoom = specimen.Wavelength / Copper;
    Curve counts{specimen.From * zoom, 0.02 * zoom, std::vector<double>(3600)};
    for (int i = 0; i < counts.Count(); ++i)
        counts.Values[i] = 80 + 600 * zoom / counts.Angle(i) +
                           specimen.Hump * std::exp2(-4 * Square((counts.Angle(i) / zoom - 25) / 9));
    for (const Phase& phase : specimen.Phases) {
        const std::vector<CardLine>& lines = CardOf(specimen, phase.Card).Lines;
        const double strongest = std::ranges::max(lines, {}, &CardLine::Intensity).Intensity;
        for (const CardLine& line : lines) {
            const double height = phase.Height * line.Intensity / strongest * (line.Hkl[0] == 0 ? phase.BasalGain : 1);
            for (const auto& [stretch, share] : {std::pair(1.0, 1.0),
                                                 {Doublet, specimen.Alpha2},
                                                 {CopperBeta / Copper, specimen.Beta},
                                                 {TungstenAlpha / specimen.Wavelength, specimen.Tungsten}}) {
                if (share == 0)
                    continue;
                const double angle = BraggAngle(line.D * phase.Ratio, specimen.Wavelength * stretch) + specimen.Offset;
                for (int i = 0; i < counts.Count(); ++i) {
                    const double u = (counts.Angle(i) - angle) / (specimen.Width * zoom);
                    counts.Values[i] += share * height * (0.6 * std::exp2(-4 * u * u) + 0.4 / (1 + 4 * u * u));
                }
            }
        }
    }
    std::mt19937 random(specimen.Seed);
    for (double& count : counts.Values)
        count = specimen.Seed == 0 ? count : std::poisson_distribution<int>(count)(random);
    return {counts, specimen.Wavelength, specimen.Wavelength * Doublet, specimen.Wavelength * CopperBeta / Copper};
}

std::vector<Hit> Search(const Specimen& specimen, const Options& options = {}, const std::vector<Card>& extra = {})
{
    std::vector<Card> cards = specimen.Own;
    cards.insert(cards.end(), extra.begin(), extra.end());
    return FullSM(Measure(specimen), Database(cards), options).value().Hits;
}

std::vector<std::size_t> Believed(const std::vector<Hit>& hits)
{
    std::vector<std::size_t> cards;
    for (const Hit& hit : hits) {
        if (hit.Believed)
            cards.push_back(hit.Card);
    }
    std::ranges::sort(cards);
    return cards;
}

std::optional<Hit> HitFor(std::size_t card, const std::vector<Hit>& hits)
{
    const auto hit = std::ranges::find(hits, card, &Hit::Card);
    return hit == hits.end() ? std::nullopt : std::optional(*hit);
}

using Numbers = std::vector<std::size_t>;
const Specimen Mixture{{{10, 8000}, {20, 1500}, {30, 150}}, 0.08};

TEST(FullSM, FindsAMixtureWithItsTraceOffsetAndScales)
{
    const std::vector<Hit> hits = Search(Mixture);
    ASSERT_EQ(Believed(hits), (Numbers{10, 20, 30}));
    for (const std::size_t card : {10, 20}) {
        EXPECT_LT(HitFor(card, hits)->Fom, 100);
        EXPECT_NEAR(HitFor(card, hits)->Offset, 0.08, 0.015);
        EXPECT_EQ(HitFor(card, hits)->Ratio, 1);
    }
    EXPECT_NEAR(HitFor(20, hits)->Scale / HitFor(10, hits)->Scale, 1500.0 / 8000, 0.05);
}

TEST(FullSM, WorksForOtherRadiationsAndWithoutTheDoubletThatItWasToldOf)
{
    for (const auto& [wavelength, alpha2] : {std::pair(1.78897, 0.5), {0.7093, 0.5}, {Copper, 0.0}})
        EXPECT_EQ(Believed(Search({{{11}, {21, 1500}}, 0, wavelength, alpha2})), (Numbers{11, 21})) << wavelength;
}

TEST(FullSM, TakesCalculatedPatternsAndThoseWithoutBackground)
{
    Specimen calculated = Mixture;
    calculated.Seed = 0;
    EXPECT_EQ(Believed(Search(calculated)), (Numbers{10, 20, 30}));

    Pattern pattern = Measure(Mixture);
    pattern.Counts = NetPatternOf(pattern).value().Counts;
    for (double& count : pattern.Counts.Values)
        count = std::max(std::round(count), 0.0);
    EXPECT_EQ(Believed(FullSM(pattern, Database(), {})->Hits), (Numbers{10, 20, 30}));
}

// Intensities scaled down, as a file of counts per second over long steps or one normalised to its tallest peak gives
// them, and read as whole counts: a background below half a count is flattened to 0, with no noise left in it to tell
// the counts' gain by. Their noise is the rounding's, not that of counts of their size.
TEST(FullSM, FindsThePhasesOfIntensitiesScaledDownAndFlattenedToWholeLevels)
{
    const struct {
        double Factor;
        Numbers Phases;
    } cases[] = {{1.0 / 100, {10, 20}}, {1.0 / 250, {10, 20}}, {1.0 / 400, {10, 20}},
                 {1.0 / 600, {10, 20}}, {1.0 / 800, {10}},     {1.0 / 1000, {10}}};
    for (const auto& [factor, phases] : cases) {
        Pattern pattern = Measure(Mixture);
        for (double& count : pattern.Counts.Values)
            count = std::round(count * factor);
        const std::vector<Hit> hits = FullSM(pattern, Database(), {})->Hits;
        for (const std::size_t phase : phases)
            EXPECT_TRUE(HitFor(phase, hits) && HitFor(phase, hits)->Believed) << factor << " " << phase;
        // Nor does the rounding's noise, trusted so, bring in a phase that is not there.
        for (const std::size_t card : Believed(hits))
            EXPECT_TRUE(card == 10 || card == 20 || card == 30) << factor << " " << card;
    }
}

TEST(FullSM, NoiseAndUnknownPhasesYieldNoHighlightedHit)
{
    for (unsigned seed = 1; seed <= 10; ++seed)
        EXPECT_TRUE(Search({.Phases = {}, .Seed = seed}).empty());

    // The same cards at another size are phases that the database does not have.
    int highlighted = 0;
    for (std::size_t card = 0; card < 10; ++card)
        highlighted += static_cast<int>(
            std::ranges::count_if(Search({{{card, 5000, 2.3}}}), [](const Hit& hit) { return hit.Fom <= 100; }));
    EXPECT_EQ(highlighted, 0);
}

TEST(FullSM, ASolidSolutionNeedsItsRangeBesideAPhaseOfTheCardsCell)
{
    // Without it, a chance card that explains the solid solution's peaks only at the most strain of one specimen
    // against another gives way to the solid solution's card, which the search then finds in the range of its own.
    const Specimen mixed{{{12, 5000, 1.015}, {22, 4000}}};
    EXPECT_EQ(Believed(Search(mixed)), (Numbers{12, 22}));

    const auto hit = HitFor(12, Search(mixed, {.RatioRange = 0.02}));
    ASSERT_TRUE(hit && hit->Believed);
    EXPECT_NEAR(hit->Ratio, 1.015, 0.0005);
    EXPECT_NEAR(hit->Offset, 0, 0.02);
}

TEST(FullSM, APatternThatNoCardExplainsAtItsCellIsSearchedAgainAsASolidSolution)
{
    CardList few;
    for (std::size_t card = 0; card < 100; ++card)
        few.Add(Cards()[card]);
    // Beyond the strain of one specimen against another, and within what a solid solution takes.
    for (const auto& [card, ratio] : {std::pair<std::size_t, double>(12, 0.988), {17, 1.015}, {31, 1.025}}) {
        const std::vector<Hit> hits = FullSM(Measure({{{card, 5000, ratio}}}), few, {}).value().Hits;
        EXPECT_EQ(Believed(hits), (Numbers{card})) << ratio;
        ASSERT_TRUE(HitFor(card, hits)) << ratio;
        EXPECT_NEAR(HitFor(card, hits)->Ratio, ratio, 0.0005) << ratio;
    }

    // A range that the user set is not widened.
    EXPECT_EQ(Believed(FullSM(Measure({{{31, 5000, 1.025}}}), few, {.RatioRange = 0.01}).value().Hits), Numbers{});

    // The same where another phase is found and the tallest peak is left.
    const std::vector<Hit> beside = FullSM(Measure({{{17, 5000, 1.015}, {22, 1500}}}), few, {}).value().Hits;
    EXPECT_EQ(Believed(beside), (Numbers{17, 22}));
    // A phase that only the wider range lets in must explain the pattern as well as one at its card's cell would, not
    // just its tallest peak: beside as strong a phase that no card has, it is not taken as found.
    for (const std::size_t unknown : {150, 1500}) {
        const Pattern pattern = Measure({{{17, 5000, 1.015}, {unknown, 4000}}});
        EXPECT_EQ(Believed(FullSM(pattern, few, {}).value().Hits), Numbers{}) << unknown;
        EXPECT_EQ(Believed(FullSM(pattern, few, {.RatioRange = 0.03}).value().Hits), Numbers{17}) << unknown;
    }

    // One line that no card has, as the strongest line of an impurity makes, does not keep out the phase, which
    // explains every other peak, whether it is taller than the phase's peaks or not; beside a second line it does.
    // Card 43 has few lines, so that a line of 0.6 of its tallest peak makes more than a tenth of the area.
    struct Impurity {
        std::size_t Card;
        double Height;
        std::vector<float> Lines;
        Numbers Found;
    };
    for (const auto& [card, height, lines, found] : {Impurity{17, 12000, {3.1F}, {17}},
                                                     {17, 12000, {3.1F, 2.3F}, {}},
                                                     {43, 3000, {3.4F}, {43}},
                                                     {43, 12000, {3.4F}, {43}}}) {
        Specimen impure{{{card, 5000, 1.015}, {Cards().size(), height}}};
        Card foreign{{}, {3, 3, 3, 90, 90, 90}};
        for (const float d : lines)
            foreign.Lines.push_back({d, 100, {1, 0, 0}});
        impure.Own = {foreign};
        const std::vector<Hit> hits = FullSM(Measure(impure), few, {}).value().Hits;
        EXPECT_EQ(Believed(hits), found) << card << " " << height << " " << lines.size();
        if (!found.empty()) {
            EXPECT_NEAR(HitFor(card, hits).value_or(Hit{}).Ratio, 1.015, 0.001) << card << " " << height;
        }
    }

    // A phase that no card has stays without a highlighted hit. The gauge goes on through the second search, and
    // never goes back; stopped there, the search is stopped.
    const Pattern unknown = Measure({{{12, 5000, 1.08}}});
    const auto watched = [&](const Options& options, std::size_t stopAt, std::vector<double>& gauge) {
        return FullSM(unknown, few, options, [&](double share) {
            gauge.push_back(share);
            return gauge.size() != stopAt;
        });
    };
    std::vector<double> gauge, wide;
    const auto result = watched({}, 0, gauge);
    ASSERT_TRUE(result && watched({.RatioRange = 0.03}, 0, wide));
    EXPECT_TRUE(std::ranges::none_of(result->Hits, [](const Hit& hit) { return hit.Fom <= 100; }));
    EXPECT_TRUE(std::ranges::is_sorted(gauge));
    ASSERT_GT(gauge.size(), wide.size());
    std::vector<double> stopped;
    EXPECT_FALSE(watched({}, gauge.size() - wide.size() + 1, stopped));
}

// What a filter leaves of the tube's K-beta, and tungsten from the filament settled on the anode, at its L-alpha-1,
// give each line a faint twin; a card whose lines fall just where they make their twins of card 10 is no phase. The
// twins of tungsten's line lie as far off at each anode as its wavelength is from tungsten's.
TEST(FullSM, APhaseWhosePeaksAreAllTwinsOfOthersAtKBetaOrTungstensLineIsNotFound)
{
    const std::size_t twins = Cards().size();
    const auto ghostAt = [](double shrink) {
        Card ghost = Cards()[10];
        for (CardLine& line : ghost.Lines)
            line.D /= static_cast<float>(shrink);
        return ghost;
    };
    constexpr double Cobalt = 1.78897;
    constexpr double Iron = 1.93604;
    const struct {
        double Anode;
        bool Tungsten;
    } tubes[] = {{Copper, false}, {Copper, true}, {Cobalt, true}, {Iron, true}};
    for (const auto& [anode, tungsten] : tubes) {
        Specimen specimen{{{10, 8000}}, 0, anode};
        (tungsten ? specimen.Tungsten : specimen.Beta) = tungsten ? 0.05 : 0.04;
        specimen.Own = {ghostAt(tungsten ? TungstenAlpha / anode : CopperBeta / Copper)};
        const std::vector<Hit> hits = Search(specimen);
        EXPECT_EQ(Believed(hits), Numbers{10}) << anode << " " << tungsten;
        EXPECT_TRUE(HitFor(twins, hits)) << anode << " " << tungsten;

        // A phase that is there makes peaks of its own beside any that lie on twins.
        Specimen both = specimen;
        both.Beta = both.Tungsten = 0;
        both.Phases.push_back({twins, 3000});
        EXPECT_EQ(Believed(Search(both)), (Numbers{10, twins})) << anode << " " << tungsten;
    }

    // Where the search is not told of K-beta, it cannot tell the twins from a phase.
    Specimen beta{{{10, 8000}}};
    beta.Beta = 0.04;
    beta.Own = {ghostAt(CopperBeta / Copper)};
    Pattern untold = Measure(beta);
    untold.WavelengthBeta = 0;
    EXPECT_EQ(Believed(FullSM(untold, Database(beta.Own), {}).value().Hits), (Numbers{10, twins}));

    // A faint phase whose lines lie where tungsten's twins of the fainter peaks would: the tallest have none, so the
    // tube shows no tungsten.
    Card fainter = ghostAt(TungstenAlpha / Copper);
    std::ranges::sort(fainter.Lines, std::greater{}, &CardLine::Intensity);
    fainter.Lines.erase(fainter.Lines.begin(), fainter.Lines.begin() + 5);
    Specimen faint{{{10, 8000}, {twins, 250}}};
    faint.Own = {fainter};
    EXPECT_EQ(Believed(Search(faint)), (Numbers{10, twins}));
}

TEST(FullSM, FindsAPhaseBesideOthersWhoseCellLiesAsFarFromItsCardsAsASolidSolutions)
{
    // The phase of card 17 is weaker than that of card 10, which explains the tallest peaks at its card's cell.
    for (const double ratio : {1.010, 1.012, 1.014}) {
        const Specimen specimen{{{10, 8000}, {17, 1500, ratio}}};
        const std::vector<Hit> hits = Search(specimen);
        EXPECT_EQ(Believed(hits), (Numbers{10, 17})) << ratio;
        ASSERT_TRUE(HitFor(17, hits)) << ratio;
        EXPECT_NEAR(HitFor(17, hits)->Ratio, ratio, 0.001) << ratio;
        EXPECT_NEAR(HitFor(10, hits)->Ratio, 1, 0.001) << ratio;
        // A range that the user set stands.
        EXPECT_EQ(Believed(Search(specimen, {.RatioRange = 0.002})), Numbers{10}) << ratio;
    }
}

TEST(FullSM, FindsALargeCellMeasuredFromBeyondAllItsStrongestLines)
{
    // A tetragonal cell of 14 by 20 Å whose lines fall steeply with the angle: more of its strongest than screen it
    // lie below 26 degrees, where the pattern begins, and what it shows there is at most a twentieth of its strongest.
    Card large{{}, {14, 14, 20, 90, 90, 90}};
    for (std::int16_t h = 0; h < 12; ++h) {
        for (std::int16_t k = 0; k <= h; ++k) {
            for (std::int16_t l = h == 0 ? 1 : 0; l < 16; ++l) {
                const float d = 1 / std::hypot(h / 14.0F, k / 14.0F, l / 20.0F);
                if (d > 1.3F && (h + k + l) % 2 == 0)
                    large.Lines.push_back({d, 1000 * std::exp(-3 / (d * d / 4)) * (d > 3.45F ? 1 : 0.1F), {h, k, l}});
            }
        }
    }
    const std::size_t card = Cards().size();
    const std::vector<Card> own{large};
    const std::vector<CardLine> lines = large.Lines;
    const auto inRange = std::ranges::count_if(lines, [](const CardLine& line) { return line.D < 3.42F; });
    const auto keysBelow = std::ranges::count_if(lines, [](const CardLine& line) { return line.D > 3.45F; });
    ASSERT_GE(keysBelow, KeyLines::Capacity);
    ASSERT_GE(inRange, 20);
    for (const double from : {8.0, 26.0}) {
        const Specimen specimen{{{card, 3e5}}, 0, Copper, 0.5, 7, from, 0.11, own};
        const std::vector<Hit> hits = Search(specimen);
        EXPECT_EQ(Believed(hits), (Numbers{card})) << from;
    }
}

// Clipping cuts an amorphous hump down to its chords and leaves the rest, a few bands broader than any line and, here,
// as tall as the phase's strongest line, which no card explains: the phase's own peaks were then measured against them
// and their width taken from them. The hump is background: what is left of it is a band or two of a few hundredths of
// the strongest line.
TEST(FullSM, FindsAPhaseOnAnAmorphousHumpTallerThanItsPeaks)
{
    for (const std::size_t card : {10U, 16U, 23U}) {
        Specimen specimen{{{card, 4000}}};
        specimen.Hump = 10000;
        const Pattern measured = Measure(specimen);
        const Evidence evidence = EvidenceOfPattern(measured, {});
        EXPECT_LT(evidence.Widths.LowAngleWidth, 0.2) << card;
        const double strongest = evidence.TallestPeak;
        EXPECT_TRUE(std::ranges::none_of(evidence.Peaks, [&](const Peak& peak) {
            return peak.Width > 1 && peak.Height > strongest / 10;
        })) << card;
        EXPECT_EQ(Believed(Search(specimen)), (Numbers{card})) << card;
    }
}

// The lines of crystallites of a few nanometres, a degree or more broad, stand above the clipped curve as a hump would,
// but no hump lies under them: the curve stays as clipped, their heights stay theirs and the weaker phase is found.
TEST(FullSM, BroadLinesWithNoHumpUnderThemKeepTheirHeights)
{
    for (const std::size_t card : {10U, 23U}) {
        Specimen specimen{{{card, 4000}, {card + 10, 1000}}};
        specimen.Width = 1.5;
        EXPECT_EQ(Believed(Search(specimen)), (Numbers{card, card + 10})) << card;
        EXPECT_GT(EvidenceOfPattern(Measure(specimen), {}).TallestPeak, 0.9 * 4000) << card;
    }
}

TEST(FullSM, AnOffsetNeedsItsWindow)
{
    // Large enough that no slight change of the cell can stand in for it.
    const Specimen displaced{{{13}}, 0.8};
    EXPECT_FALSE(HitFor(13, Search(displaced, {.OffsetWindow = 0.12})));
    const Hit hit = HitFor(13, Search(displaced, {.OffsetWindow = 1})).value();
    EXPECT_LT(hit.Fom, 100);
    EXPECT_NEAR(hit.Offset, 0.8, 0.02);
}

TEST(FullSM, SevereOrientationFindsAPlatyPhase)
{
    const Specimen platy{{{14, 40, 1, 300}, {24, 2000}}};
    const std::vector<Hit> hits = Search(platy, {.SevereOrientation = true});
    ASSERT_EQ(Believed(hits), (Numbers{14, 24}));
    EXPECT_LT(HitFor(14, hits)->Fom, HitFor(14, Search(platy)).value_or(Hit{}).Fom);
}

TEST(FullSM, LookAlikesShareAGroupAndCanBeExcluded)
{
    Card original = Cards()[10];
    original.Standing = {.Compound = 1, .Prior = 3};
    Card duplicate = original;
    duplicate.Standing.Prior = 1;
    Card isotype = original;
    isotype.Standing = {.Compound = 2, .Prior = 1};
    const std::vector extra{original, duplicate, isotype};
    const std::size_t first = Cards().size();

    const std::vector<Hit> all = Search(Mixture, {.ExcludeDuplicates = false}, extra);
    ASSERT_EQ(Believed(all), (Numbers{20, 30, first}));
    EXPECT_GT(HitFor(first, all)->Group, 0);
    EXPECT_EQ(HitFor(first + 1, all).value().Group, HitFor(first, all)->Group);
    // The isotype of a lower standing, which the pattern cannot tell from the phase, is listed as no surer.
    EXPECT_GE(HitFor(first + 2, all).value().Fom, HitFor(first, all)->Fom);

    const std::vector<Hit> usual = Search(Mixture, {}, extra);
    EXPECT_TRUE(!HitFor(first + 1, usual) && HitFor(first + 2, usual));
    EXPECT_FALSE(HitFor(first + 2, Search(Mixture, {.ExcludeIsotypes = true}, extra)));
    EXPECT_TRUE(HitFor(30, Search(Mixture, {.ExcludeDuplicates = false, .MaxHits = 3}, extra)));
}

TEST(FullSM, AmongCardsThatFitAlikeTakesTheCompoundThatMoreCardsBearOut)
{
    Card single = Cards()[10];
    single.Standing = {.Compound = 1};
    Card other = single;
    other.Standing = {.Compound = 2};
    const std::size_t first = Cards().size();
    // The pattern cannot tell the three cards apart, nor their order in the database; of a compound's equal cards the
    // later entry speaks for it.
    EXPECT_EQ(Believed(Search(Mixture, {}, {single, other, other})), (Numbers{20, 30, first + 2}));
    EXPECT_EQ(Believed(Search(Mixture, {}, {other, single, other})), (Numbers{20, 30, first + 2}));
}

// Card 10 with each line's intensity and spacing changed at random by up to `change` and a tenth of it.
Card Variant(double change, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> share(-change, change);
    Card card = Cards()[10];
    for (CardLine& line : card.Lines) {
        line.Intensity *= static_cast<float>(std::exp(share(random)));
        line.D *= static_cast<float>(1 + share(random) / 1000);
    }
    card.Standing = {.Compound = 1};
    return card;
}

TEST(FullSM, KeepsTheCardOfACompoundWhenThePowderIsMeasuredAgain)
{
    const std::size_t first = Cards().size();
    const std::vector extra{Variant(0.05, 1), Variant(0.05, 2), Variant(0.05, 3)};
    std::vector<Specimen> measurements;
    for (const unsigned seed : {7U, 8U, 9U}) {
        for (const double offset : {0.08, 0.04}) {
            Specimen specimen = Mixture;
            specimen.Seed = seed;
            specimen.Offset = offset;
            measurements.push_back(specimen);
        }
    }
    const auto chosen = [&](const std::vector<Hit>& hits) {
        Numbers cards = Believed(hits);
        std::erase_if(cards, [&](std::size_t card) { return card < first; });
        return cards;
    };
    for (const Specimen& specimen : measurements)
        EXPECT_EQ(chosen(Search(specimen, {}, extra)), Numbers{first + 2}) << specimen.Seed << " " << specimen.Offset;

    // Cards named alike are namesakes too, though what substitutes in them makes other compounds of them.
    std::vector named = extra;
    for (Card& card : named)
        card.Standing.Name = 7;
    named[2].Standing.Compound = 2;
    EXPECT_EQ(chosen(Search(Mixture, {}, named)), Numbers{first + 2});

    // A card that the pattern tells apart is no equal; a higher standing goes first.
    std::vector poor = extra;
    poor[2] = Variant(0.8, 3);
    EXPECT_EQ(chosen(Search(Mixture, {}, poor)).size(), 1U);
    EXPECT_NE(chosen(Search(Mixture, {}, poor)), Numbers{first + 2});
    std::vector standing = extra;
    standing[0].Standing.Prior = 1;
    EXPECT_EQ(chosen(Search(Mixture, {}, standing)), Numbers{first});

    // A card of the compound with an element substituted in small part is a card of another phase: the pattern's
    // better fit speaks for the phase, where between measurements of one phase the later card does.
    for (const double change : {0.05, 0.1, 0.15}) {
        Card exact = Cards()[10];
        exact.Standing = {.Compound = 1, .Elements = 1};
        Card substituted = Variant(change, 2);
        substituted.Standing.Elements = 1;
        EXPECT_EQ(chosen(Search(Mixture, {}, {exact, substituted})), Numbers{first + 1}) << change;
        substituted.Standing.Elements = 2;
        EXPECT_EQ(chosen(Search(Mixture, {}, {exact, substituted})), Numbers{first}) << change;
    }
}

// The card with each line weaker than `faint` of its strongest split in two of half its intensity, their spacings
// `split` apart, as a lower symmetry splits them.
Card Split(Card card, float faint, double split)
{
    const float strongest = std::ranges::max(card.Lines, {}, &CardLine::Intensity).Intensity;
    std::vector<CardLine> lines;
    for (CardLine line : card.Lines) {
        if (line.Intensity >= faint * strongest) {
            lines.push_back(line);
            continue;
        }
        line.Intensity /= 2;
        for (const double side : {-0.5, 0.5}) {
            lines.push_back(line);
            lines.back().D = static_cast<float>(line.D * (1 + side * split));
        }
    }
    card.Lines = std::move(lines);
    return card;
}

TEST(GiveOnePattern, TellsCardsOfOnePatternInAnyCellFromThoseWhoseLinesSplitOrAdd)
{
    const Card& card = Cards()[10];
    const auto scaled = [&](double factor) {
        Card other = card;
        for (CardLine& line : other.Lines)
            line.D = static_cast<float>(line.D * factor);
        return other.Lines;
    };
    EXPECT_TRUE(GiveOnePattern(card.Lines, card.Lines));
    EXPECT_TRUE(GiveOnePattern(card.Lines, scaled(1.012)));
    EXPECT_TRUE(GiveOnePattern(scaled(0.99), card.Lines));
    EXPECT_FALSE(GiveOnePattern(card.Lines, scaled(1.03)));
    EXPECT_FALSE(GiveOnePattern(card.Lines, Split(card, 0.3F, 0.006).Lines));
    EXPECT_FALSE(GiveOnePattern(Split(card, 0.3F, 0.006).Lines, card.Lines));
    EXPECT_TRUE(GiveOnePattern(card.Lines, Split(card, 0.3F, 0.002).Lines));
    // A line of its own of 2 % of the card's strongest or more is one that the other lacks; one below, as two
    // measurements of one powder differ in, is not compared, nor one beyond the spacings that the other card reaches.
    std::vector<CardLine> more = card.Lines;
    const float strongest = std::ranges::max(card.Lines, {}, &CardLine::Intensity).Intensity;
    const float shortest = std::ranges::min(card.Lines, {}, &CardLine::D).D;
    more.push_back({2.2222F, 0.03F * strongest, {}});
    EXPECT_FALSE(GiveOnePattern(card.Lines, more));
    more.back().Intensity = 0.015F * strongest;
    EXPECT_TRUE(GiveOnePattern(card.Lines, more));
    more.back() = {0.95F * shortest, strongest, {}};
    EXPECT_TRUE(GiveOnePattern(more, card.Lines));
    // Cards of a few lines whose strongest lines meet by chance are told apart by the others.
    const std::vector<CardLine> three{{3.1F, 100, {}}, {2.2F, 40, {}}, {1.8F, 30, {}}};
    const std::vector<CardLine> unlike{{3.12F, 100, {}}, {2.05F, 50, {}}, {1.63F, 20, {}}};
    std::vector<CardLine> widened = three;
    for (CardLine& line : widened)
        line.D *= 1.01F;
    EXPECT_FALSE(GiveOnePattern(three, unlike));
    EXPECT_TRUE(GiveOnePattern(three, widened));
}

TEST(FullSM, ACardOfTheCompoundThatSplitsThePhasesLinesIsAnotherPhaseThatSpeaksForItselfByItsFit)
{
    // The later card is of the same elements and composition. Given in a cell of twice the height its lines are the
    // phase's still, and it is another measurement of the phase that speaks for it; but where its weaker lines split,
    // as a lower symmetry splits them, it is another phase, and the card that the pattern bears out the better keeps
    // the place.
    const std::size_t first = Cards().size();
    Card exact = Cards()[10];
    exact.Standing = {.Compound = 1, .Elements = 1};
    Card other = Variant(0.1, 2);
    other.Standing.Elements = 1;
    other.Cell[2] *= 2;
    for (CardLine& line : other.Lines)
        line.Hkl[2] = static_cast<std::int16_t>(2 * line.Hkl[2]);
    EXPECT_EQ(Believed(Search(Mixture, {}, {exact, other})).back(), first + 1);
    // Its faintest lines, of 1.5 to 2.5 % of the strongest, split by half a percent and more.
    for (const double split : {0.0045, 0.006, 0.01})
        EXPECT_EQ(Believed(Search(Mixture, {}, {exact, Split(other, 0.025F, split)})).back(), first) << split;
    // A line of its own of 3 % of the strongest, where the pattern has none, makes it another phase too; cards of one
    // name are measurements of one phase whatever their lines.
    Card added = other;
    added.Lines.push_back({2.15F, 0.03F * std::ranges::max(other.Lines, {}, &CardLine::Intensity).Intensity, {}});
    EXPECT_EQ(Believed(Search(Mixture, {}, {exact, added})).back(), first);
    Card namedExact = exact;
    namedExact.Standing.Name = added.Standing.Name = 7;
    EXPECT_EQ(Believed(Search(Mixture, {}, {namedExact, added})).back(), first + 1);
}

// Card 10 as the specimen has it, stretched by `ratio`, for another compound of a lower standing.
Card Stretched(const Card& card, double ratio, CardStanding standing)
{
    Card stretched = card;
    for (CardLine& line : stretched.Lines)
        line.D *= static_cast<float>(ratio);
    stretched.Standing = standing;
    return stretched;
}

// The card with its cell as large as its lines make it, `ratio` times its own.
Card WithCell(Card card, double ratio)
{
    for (int edge = 0; edge < 3; ++edge)
        card.Cell[edge] *= static_cast<float>(ratio);
    return card;
}

// The specimen's cell is larger than that of the database's own card 10, and a rarer compound's card has the
// specimen's cell; a common compound's card `common` has it too. Of the two, the believed ones.
constexpr std::size_t Rare = 3000;
constexpr std::size_t Common = Rare + 1;
Numbers RareOrCommon(const Card& common)
{
    constexpr double Ratio = 1.008;
    Specimen specimen = Mixture;
    specimen.Phases[0].Ratio = Ratio;
    const std::vector extra{Stretched(Cards()[10], Ratio, {.Compound = 1, .Prior = -4.5}),
                            Stretched(common, Ratio, {.Compound = 2})};
    Numbers cards = Believed(Search(specimen, {}, extra));
    std::erase_if(cards, [&](std::size_t card) { return card < Cards().size(); });
    return cards;
}

TEST(FullSM, ARarerCardTakesThePlaceOfACommonerOneOnlyOnStrongEvidence)
{
    // The common card's intensities and spacings are a little off, each line's at random.
    ASSERT_EQ(Cards().size(), Rare);
    const auto chosen = [&](double change, unsigned seed) { return RareOrCommon(Variant(change, seed)); };
    // Fits that the pattern can hardly tell apart: the common card speaks for the phase, though the rare one fits a
    // little better.
    EXPECT_EQ(chosen(0.2, 2), Numbers{Common});
    EXPECT_EQ(chosen(0.2, 3), Numbers{Common});
    // The rare card fits so much better that it overcomes its standing, and leads the common one by less than strong
    // odds: the pattern tells them apart, and its standing is not counted against it twice.
    EXPECT_EQ(chosen(0.2, 1), Numbers{Rare});
    // A common card that the pattern tells apart gives way.
    EXPECT_EQ(chosen(1.5, 1), Numbers{Rare});
}

TEST(FullSM, ALookAlikeThatThePatternCannotTellFromThePhaseHasAFigureOfMeritNearlyAsGood)
{
    // The specimen is card 10 at a larger cell; a rarer compound's card has it, and a common compound's card too, its
    // intensities and spacings a little off at random, or far off.
    constexpr double Ratio = 1.008;
    Specimen specimen = Mixture;
    specimen.Phases[0].Ratio = Ratio;
    const auto hits = [&](double change, unsigned seed) {
        return Search(specimen, {},
                      {Stretched(Cards()[10], Ratio, {.Compound = 1, .Prior = -4.5}),
                       Stretched(Variant(change, seed), Ratio, {.Compound = 2})});
    };
    // The pattern can hardly tell the two apart: the common card speaks for the phase on its standing, and the rare
    // card, which fits a little better, is listed as nearly as sure.
    for (const unsigned seed : {2U, 3U}) {
        const std::vector<Hit> alike = hits(0.2, seed);
        const auto rare = HitFor(Rare, alike);
        const auto common = HitFor(Common, alike);
        ASSERT_TRUE(rare && common) << seed;
        EXPECT_TRUE(common->Believed && !rare->Believed) << seed;
        EXPECT_LE(rare->Fom, common->Fom + 10) << seed;
    }
    // A card that the pattern bears out far less stays far behind the one believed.
    const std::vector<Hit> apart = hits(1.5, 1);
    const auto rare = HitFor(Rare, apart);
    const auto common = HitFor(Common, apart);
    ASSERT_TRUE(rare && common);
    EXPECT_TRUE(rare->Believed && !common->Believed);
    EXPECT_GT(common->Fom, rare->Fom + 100);
}

// Which reflections other atoms on the sites add to: those of odd h, or, as atoms at a quarter of the diagonal do,
// those of even h, k and l whose sum is not a multiple of 4.
enum class Sites { OddH, QuarterDiagonal };
bool Stepped(const CardLine& line, Sites sites)
{
    const auto& [h, k, l] = line.Hkl;
    return sites == Sites::OddH ? h % 2 != 0 : h % 2 == 0 && k % 2 == 0 && l % 2 == 0 && (h + k + l) % 4 != 0;
}

// Card 10 as another compound of its structure gives it, with other atoms on the sites: the reflections that they add
// to weaker by `step` in ln intensity, and all falling off with angle by `fall` per 1/d².
Card Isotype(double step, double fall, Sites sites = Sites::OddH)
{
    Card card = Cards()[10];
    for (CardLine& line : card.Lines)
        line.Intensity *= static_cast<float>(std::exp(-(Stepped(line, sites) ? step : 0) - fall / Square(line.D)));
    card.Standing = {.Compound = 2};
    return card;
}

TEST(StructuredShare, TellsOtherAtomsOnTheSitesFromRandomDifferences)
{
    const Card& card = Cards()[10];
    const auto share = [&](const Card& other) { return StructuredShare(card.Lines, other.Lines); };
    // Differences at random, as two measurements of a compound have them, are no structure; differences at random far
    // beyond them are no measurement's, and count as other atoms do, as the more the further beyond.
    double randomShares = 0;
    double fartherShares = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const double random = share(Variant(seed % 2 == 0 ? 0.2 : 0.4, seed));
        EXPECT_LT(random, 0.3) << seed;
        randomShares += random / 20;
        const double far = share(Variant(1.2, seed));
        EXPECT_GT(far, 0.6) << seed;
        const double farther = share(Variant(2.4, seed));
        EXPECT_GT(farther, far) << seed;
        fartherShares += farther / 20;
    }
    EXPECT_LT(randomShares, 0.1);
    EXPECT_GT(fartherShares, 0.9);
    // Other atoms: a step between classes of reflections and a fall-off with angle, each with a little noise on it.
    const struct {
        double Step, Fall;
        Sites On;
    } differences[]{{0.25, 0, Sites::OddH},           {0, 0.3, Sites::OddH},
                    {0.15, 0.15, Sites::OddH},        {-0.4, -0.2, Sites::OddH},
                    {0.3, 0, Sites::QuarterDiagonal}, {-0.2, 0.1, Sites::QuarterDiagonal}};
    for (const auto& [step, fall, sites] : differences) {
        Card isotype = Isotype(step, fall, sites);
        std::mt19937 random(5);
        for (CardLine& line : isotype.Lines)
            line.Intensity *= static_cast<float>(std::exp(std::normal_distribution(0.0, 0.03)(random)));
        EXPECT_GT(share(isotype), 0.7) << step << " " << fall << " " << static_cast<int>(sites);
    }
    EXPECT_EQ(share(card), 0);
    // Without indices, or with too few lines in common, the cards do not tell.
    Card unindexed = Isotype(0.25, 0);
    for (CardLine& line : unindexed.Lines)
        line.Hkl = {};
    EXPECT_EQ(share(unindexed), 0);
    const std::vector<CardLine> few(card.Lines.begin(), card.Lines.begin() + 4);
    Card fewer = Isotype(0.25, 0);
    fewer.Lines.resize(4);
    EXPECT_EQ(StructuredShare(few, fewer.Lines), 0);
}

// A cubic face-centred phase with random intensities, as spinels and fluorites are.
std::vector<CardLine> FaceCentredLines(std::mt19937& random)
{
    constexpr float Edge = 8.3F;
    std::exponential_distribution<float> amplitude;
    std::vector<CardLine> lines;
    for (std::int16_t h = 1; h < 10; ++h) {
        for (std::int16_t k = 0; k <= h; ++k) {
            for (std::int16_t l = 0; l <= k; ++l) {
                const float d = Edge / std::hypot(h, k, l);
                if (d > 0.9F && h % 2 == k % 2 && k % 2 == l % 2)
                    lines.push_back({d, 0.2F + amplitude(random), {h, k, l}});
            }
        }
    }
    return lines;
}

// The sign with which atoms at an eighth of the diagonal of a face-centred cell, as on the tetrahedral sites of a
// spinel, add to a reflection: by the sum of h, k and l to 8.
int TetrahedralSign(const CardLine& line)
{
    const int sum = (line.Hkl[0] + line.Hkl[1] + line.Hkl[2]) % 8;
    return sum == 1 || sum == 7 || sum == 0 ? 1 : sum == 3 || sum == 5 || sum == 4 ? -1 : 0;
}

// That `card` and the same with the reflections to which `sign` gives +1 or -1 stronger by each step, those of 0 as
// they are, differ as other atoms on the sites make cards differ, with a little noise on each line; and that random
// differences are still no structure.
template <class Sign>
void ExpectOtherAtomsToldFromChance(const std::vector<CardLine>& card, const Sign& sign, std::mt19937& random,
                                    const std::string& what)
{
    for (const double step : {0.2, -0.3}) {
        std::vector<CardLine> isotype = card;
        for (CardLine& line : isotype)
            line.Intensity *=
                static_cast<float>(std::exp(step * sign(line) + std::normal_distribution(0.0, 0.03)(random)));
        EXPECT_GT(StructuredShare(card, isotype), 0.7) << what << " " << step;
    }
    double randomShares = 0;
    for (int seed = 1; seed <= 20; ++seed) {
        std::vector<CardLine> other = card;
        std::uniform_real_distribution<double> change(-0.4, 0.4);
        for (CardLine& line : other)
            line.Intensity *= static_cast<float>(std::exp(change(random)));
        const double share = StructuredShare(card, other);
        EXPECT_LT(share, 0.4) << what << " " << seed;
        randomShares += share / 20;
    }
    EXPECT_LT(randomShares, 0.12) << what;
}

TEST(StructuredShare, TellsOtherAtomsOnTheTetrahedralSitesOfAFaceCentredCell)
{
    std::mt19937 random(3);
    ExpectOtherAtomsToldFromChance(FaceCentredLines(random), TetrahedralSign, random, "face-centred");
}

// A body-centred phase with random intensities, as garnets are: cubic, or tetragonal with a longer c.
std::vector<CardLine> BodyCentredLines(std::mt19937& random, float c)
{
    constexpr float Edge = 11.5F;
    const bool cubic = c == Edge;
    std::exponential_distribution<float> amplitude;
    std::vector<CardLine> lines;
    for (std::int16_t h = 0; h < 9; ++h) {
        for (std::int16_t k = 0; k <= h; ++k) {
            for (std::int16_t l = 0; l < 9; ++l) {
                if (h + k + l == 0 || (h + k + l) % 2 != 0 || (cubic && l > k))
                    continue;
                const float d = 1 / std::sqrt(Square(std::hypot(h, k) / Edge) + Square(l / c));
                if (d > 1.3F)
                    lines.push_back({d, 0.2F + amplitude(random), {h, k, l}});
            }
        }
    }
    return lines;
}

// The sign with which atoms at a quarter of the diagonal of a body-centred cell add to a reflection.
int QuarterDiagonalSign(const CardLine& line)
{
    return (line.Hkl[0] + line.Hkl[1] + line.Hkl[2]) % 4 == 0 ? 1 : -1;
}

TEST(StructuredShare, TellsOtherAtomsOnTheSitesOfABodyCentredCell)
{
    // The steps fall on reflections of every parity, so that the parities alone do not tell them.
    std::mt19937 random(7);
    for (const float c : {11.5F, 12.4F})
        ExpectOtherAtomsToldFromChance(BodyCentredLines(random, c), QuarterDiagonalSign, random,
                                       "body-centred, c " + std::to_string(c));
}

// The first hundred cards, card 10 among them only as a rarer compound's, of `prior`, which comes last.
CardList WithCard10Rarer(double prior)
{
    CardList cards;
    for (std::size_t card = 0; card < 100; ++card) {
        if (card != 10)
            cards.Add(Cards()[card]);
    }
    Card rare = Cards()[10];
    rare.Standing = {.Compound = 1, .Prior = prior};
    cards.Add(rare);
    return cards;
}

TEST(FullSM, ACardOfACompoundThatThePatternBearsOutFarLessCannotTakeThePlaceThatItsBestCardMayNot)
{
    // The specimen is a rare compound's; a common compound has many cards of an isotype of other atoms, which give
    // way to the rare card, and one of another modification, a cell 0.9 % larger.
    CardList cards = WithCard10Rarer(-4.5);
    const std::size_t rareCard = 99;
    cards.Add(Stretched(Cards()[10], 1.009, {.Compound = 2}));
    Card isotype = Isotype(0.45, 0);
    isotype.Standing = {.Compound = 2};
    for (int copy = 0; copy < 5; ++copy)
        cards.Add(isotype);
    EXPECT_EQ(Believed(FullSM(Measure({{{10, 5000}}}), cards, {}).value().Hits), Numbers{rareCard});
}

TEST(FullSM, AnIsotypeOfOtherAtomsGivesWayToARarerCardWhoseIntensitiesThePatternBearsOut)
{
    // As in the test before, but the common card differs from the rare one as other atoms make it differ, by as much
    // as the common card there differs at random: the pattern's intensities now tell the compounds apart.
    EXPECT_EQ(RareOrCommon(Isotype(0.25, 0)), Numbers{Rare});
    EXPECT_EQ(RareOrCommon(Isotype(0.2, 0.15)), Numbers{Rare});
    // A difference that the pattern cannot see leaves the choice to the standing.
    EXPECT_EQ(RareOrCommon(Isotype(0.02, 0)), Numbers{Common});
}

TEST(FullSM, StrongEvidenceOfTheIntensitiesLetsAnIsotypeOfOtherAtomsGiveWayHoweverMuchRarerTheCard)
{
    // The specimen is card 10's; the database holds it only as an uncommon card and as a common isotype's.
    const auto chosen = [](const Card& common) {
        CardList cards = WithCard10Rarer(-7);
        cards.Add(common);
        return Believed(FullSM(Measure({{{10, 5000}}}), cards, {}).value().Hits);
    };
    constexpr std::size_t Uncommon = 99, Isotypic = 100;
    EXPECT_EQ(chosen(Isotype(0.25, 0)), Numbers{Uncommon});
    EXPECT_EQ(chosen(Isotype(0.2, 0.15)), Numbers{Uncommon});
    // A difference that the pattern cannot see leaves the choice to the standing.
    EXPECT_EQ(chosen(Isotype(0.02, 0)), Numbers{Isotypic});
}

TEST(FullSM, ACommonerCardThatFitsOnlyAtTheEdgeOfTheStrainGivesWayToARarerCardAtTheSpecimensCell)
{
    // The specimen is card 10's at its own cell; a common compound's card of the same intensities lies smaller, so
    // that it fits only as far stretched as one specimen may lie from another, or a little less far.
    const auto chosen = [](double smaller) {
        CardList cards = WithCard10Rarer(-4.5);
        cards.Add(Stretched(WithCell(Cards()[10], 1 - smaller), 1 - smaller, {.Compound = 2}));
        return Believed(FullSM(Measure({{{10, 5000}}}), cards, {}).value().Hits);
    };
    constexpr std::size_t RareCard = 99, CommonCard = 100;
    // Near the edge of the strain the pattern bears out the rare card by strong odds, and its standing does not buy
    // the common card back.
    EXPECT_EQ(chosen(0.0045), Numbers{RareCard});
    EXPECT_EQ(chosen(0.0048), Numbers{RareCard});
    // Well within the strain the pattern cannot tell them apart, and the standing speaks.
    EXPECT_EQ(chosen(0.002), Numbers{CommonCard});
}

TEST(FullSM, AnIsotypeOfOtherAtomsGivesWayToARarerCardWhoseLinesThePatternBearsOutByOddsOfFiveToOne)
{
    // Differences of the intensities that the pattern bears out by odds between 10 and 20 to 1, and smaller ones that
    // it bears out by odds between 5 and 10 to 1, with or without a fall-off with angle: the rarer card's lines agree
    // the better, as the specimen's own card's do, and a rare card, and an uncommon one, take the place of a common
    // isotype's card.
    constexpr std::size_t Uncommon = 99;
    for (const double step : {0.1, 0.085}) {
        for (const double fall : {0.0, 0.1}) {
            EXPECT_EQ(RareOrCommon(Isotype(step, fall)), Numbers{Rare}) << step << " " << fall;
            CardList cards = WithCard10Rarer(-7);
            cards.Add(Isotype(1.2 * step, fall));
            EXPECT_EQ(Believed(FullSM(Measure({{{10, 5000}}}), cards, {}).value().Hits), Numbers{Uncommon})
                << step << " " << fall;
        }
    }
}

TEST(FullSM, AnIsotypeOfOtherAtomsInManyCardsGivesWayToARarerCardWhoseIntensitiesThePatternBearsOut)
{
    // As there, the common isotype's card given once or many times, and the rarer card's standing further below or
    // nearer, so that its fit leads the isotype's by less than their standings differ or by more. The common
    // compound's many cards count for it as its standing does, and the pattern's strong odds for the rarer card's
    // intensities outweigh them either way.
    constexpr std::size_t Uncommon = 99;
    for (const double prior : {-4.5, -1.0}) {
        for (const int copies : {1, 60}) {
            CardList cards = WithCard10Rarer(prior);
            for (int copy = 0; copy < copies; ++copy)
                cards.Add(Isotype(0.16, 0));
            EXPECT_EQ(Believed(FullSM(Measure({{{10, 5000}}}), cards, {}).value().Hits), Numbers{Uncommon})
                << prior << ", " << copies;
        }
    }
}

TEST(FullSM, ARarerIsotypeOfOtherAtomsThatLeadsOnANearerCellAloneNeedsOddsOfTenToOne)
{
    // The specimen is card 10's; its common compound's card has card 10's own intensities at a cell a little smaller,
    // and a rarer isotype's card of other atoms has the specimen's cell. The rarer card leads on its cell, though its
    // lines agree worse: that lead takes odds of 10 to 1, which these cells do not give.
    constexpr std::size_t CommonCard = 100;
    for (const auto& [smaller, step] :
         std::vector<std::pair<double, double>>{{0.0023, 0.03}, {0.0027, 0.05}, {0.0035, 0.08}}) {
        CardList cards;
        for (std::size_t card = 0; card < 100; ++card) {
            if (card != 10)
                cards.Add(Cards()[card]);
        }
        Card isotype = Isotype(step, 0);
        isotype.Standing = {.Compound = 1, .Prior = -4.5};
        cards.Add(isotype);
        cards.Add(Stretched(WithCell(Cards()[10], 1 - smaller), 1 - smaller, {.Compound = 2}));
        EXPECT_EQ(Believed(FullSM(Measure({{{10, 5000}}}), cards, {}).value().Hits), Numbers{CommonCard})
            << smaller << " " << step;
    }
}

// The card with its axes taken in another order, c a b for a b c, as a cell of P n m a is one of P b n m.
Card InOtherSetting(Card card)
{
    card.Cell = {card.Cell[2], card.Cell[0], card.Cell[1], 90, 90, 90};
    for (CardLine& line : card.Lines)
        line.Hkl = {line.Hkl[2], line.Hkl[0], line.Hkl[1]};
    return card;
}

TEST(FullSM, AnIsotypeWhoseCardGivesItsCellInAnotherSettingIsToldFromARarerCardByTheIntensities)
{
    // As there, but the common isotype's card takes the axes of the cell in another order.
    const auto chosen = [](const Card& common) {
        CardList cards = WithCard10Rarer(-7);
        cards.Add(InOtherSetting(common));
        return Believed(FullSM(Measure({{{10, 5000}}}), cards, {}).value().Hits);
    };
    constexpr std::size_t Uncommon = 99, Isotypic = 100;
    EXPECT_EQ(chosen(Isotype(0.25, 0)), Numbers{Uncommon});
    EXPECT_EQ(chosen(Isotype(0.02, 0)), Numbers{Isotypic});
}

// Card 10 with its first two edges 0.3 % apart: each reflection h k l with h and k unequal has a twin k h l of a
// little other spacing and of other intensity, as a measurement's differ.
Card NearlySquare(std::size_t card = 10)
{
    Card nearly = Cards()[card];
    const float a = nearly.Cell[0];
    const float b = 1.003F * a;
    const float c = nearly.Cell[2];
    nearly.Cell = {a, b, c, 90, 90, 90};
    std::mt19937 random(7);
    std::normal_distribution<float> scatter(0, 0.3F);
    std::vector<CardLine> lines;
    for (const CardLine& line : nearly.Lines) {
        const auto& [h, k, l] = line.Hkl;
        const auto spacing = [&](int first, int second) { return 1 / std::hypot(first / a, second / b, l / c); };
        lines.push_back({spacing(h, k), line.Intensity, line.Hkl});
        if (h != k)
            lines.push_back({spacing(k, h), line.Intensity * std::exp(scatter(random)), {k, h, l}});
    }
    std::ranges::sort(lines, std::greater{}, &CardLine::D);
    nearly.Lines = lines;
    return nearly;
}

TEST(FullSM, AnIsotypeOfANearlySquareCellIsToldFromARarerCardInTheSettingInWhichTheCellsAgreeBest)
{
    // The rare card's cell is nearly square, and the common isotype's card gives its first two edges the other way
    // round: the two cells are alike in either order, but only one pairs the reflections as they are.
    const Card rare = NearlySquare();
    const auto chosen = [&](double step) {
        CardList cards;
        for (std::size_t card = 0; card < 100; ++card) {
            if (card != 10)
                cards.Add(Cards()[card]);
        }
        Card own = rare;
        own.Standing = {.Compound = 1, .Prior = -7};
        cards.Add(own);
        Card common = rare;
        common.Standing = {.Compound = 2};
        common.Cell = {rare.Cell[1], rare.Cell[0], rare.Cell[2], 90, 90, 90};
        for (CardLine& line : common.Lines) {
            line.Intensity *= static_cast<float>(std::exp(-(Stepped(line, Sites::OddH) ? step : 0)));
            line.Hkl = {line.Hkl[1], line.Hkl[0], line.Hkl[2]};
        }
        cards.Add(common);
        const Specimen specimen{.Phases = {{Cards().size()}}, .Own = {own}};
        return Believed(FullSM(Measure(specimen), cards, {}).value().Hits);
    };
    constexpr std::size_t Uncommon = 99, Isotypic = 100;
    EXPECT_EQ(chosen(0.25), Numbers{Uncommon});
    EXPECT_EQ(chosen(0.02), Numbers{Isotypic});
}

TEST(FullSM, AnIsotypeWhoseCardIsHalfAPercentSmallerGivesWayToARarerCardWhoseIntensitiesThePatternBearsOut)
{
    // As there, but the common isotype's card is 0.53 % smaller than the rare one's, and the specimen's cell lies
    // between them, 0.1 % below the rare card's: the cards' cells are not one within a half percent, and both are
    // within the strain's reach.
    constexpr double Ratio = 1.008;
    Specimen specimen = Mixture;
    specimen.Phases[0].Ratio = Ratio * 0.999;
    const auto chosen = [&](double step) {
        constexpr double Smaller = Ratio * 0.9947;
        const std::vector extra{WithCell(Stretched(Cards()[10], Ratio, {.Compound = 1, .Prior = -4.5}), Ratio),
                                WithCell(Stretched(Isotype(step, 0), Smaller, {.Compound = 2}), Smaller)};
        Numbers cards = Believed(Search(specimen, {}, extra));
        std::erase_if(cards, [&](std::size_t card) { return card < Cards().size(); });
        return cards;
    };
    EXPECT_EQ(chosen(0.25), Numbers{Rare});
    // Where the intensities differ by little, the nearer cell tells the two apart, the specimen's lying 0.1 % from the
    // rare card's and 0.43 % from the common one's; where it lies 0.2 % and 0.33 % from them, it does not, and the
    // standing decides.
    EXPECT_EQ(chosen(0.02), Numbers{Rare});
    specimen.Phases[0].Ratio = Ratio * 0.998;
    EXPECT_EQ(chosen(0.02), Numbers{Common});
}

TEST(FullSM, ACommonIsotypeThatOnlyAStrainOfSeveralTimesTheUsualFitsGivesWayToARarerCardAtTheSpecimensCell)
{
    // A rarer compound's card has the specimen's cell; a common compound's card, whose intensities the pattern cannot
    // tell from the rare one's, has a cell `below` smaller, within the strain of one specimen against another.
    constexpr double Ratio = 1.008;
    Specimen specimen = Mixture;
    specimen.Phases[0].Ratio = Ratio;
    const auto chosen = [&](double below) {
        const double smaller = Ratio * (1 - below);
        const std::vector extra{WithCell(Stretched(Cards()[10], Ratio, {.Compound = 1, .Prior = -3.5}), Ratio),
                                WithCell(Stretched(Isotype(0.02, 0), smaller, {.Compound = 2}), smaller)};
        Numbers cards = Believed(Search(specimen, {}, extra));
        std::erase_if(cards, [&](std::size_t card) { return card < Cards().size(); });
        return cards;
    };
    // Specimens of one compound seldom lie so far apart: the rare card speaks for the phase.
    EXPECT_EQ(chosen(0.0045), Numbers{Rare});
    // Within the usual strain the standing decides.
    EXPECT_EQ(chosen(0.001), Numbers{Common});
}

// Card 17 with its intensities changed at random by up to `change` in ln, at another compound's cell `ratio` times
// its own.
Card OtherCompoundOf17(double change, double ratio)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> share(-change, change);
    Card card = Stretched(Cards()[17], ratio, {.Compound = 1});
    for (CardLine& line : card.Lines)
        line.Intensity *= static_cast<float>(std::exp(share(random)));
    return WithCell(card, ratio);
}

TEST(FullSM, ThePhasesOfAPatternWhoseLinesAllMoveByOneFactorTakeThatFactorTogether)
{
    // A wavelength a little off, or a specimen measured warm, moves every line of both phases by one factor on d,
    // beyond the strain of one specimen against another. A card of another compound, whose intensities differ at
    // random from card 17's, lies where that factor puts card 17's cell and fits there without any strain. The
    // pattern's likeliest phase, card 10, needs the factor too, and with it card 17 fits at its own cell.
    constexpr double Factor = 1.006;
    const std::vector extra{OtherCompoundOf17(0.6, Factor)};
    constexpr std::size_t Other = 3000;
    const std::vector<Hit> hits = Search({{{10, 8000, Factor}, {17, 3000, Factor}}}, {}, extra);
    EXPECT_EQ(Believed(hits), (Numbers{10, 17}));
    for (const std::size_t card : {10, 17}) {
        ASSERT_TRUE(HitFor(card, hits)) << card;
        EXPECT_NEAR(HitFor(card, hits)->Ratio, Factor, 0.0005) << card;
    }
    // Where card 17's phase is alone, nothing says that its cell lies off the card's: the card at that cell is taken.
    EXPECT_EQ(Believed(Search({{{17, 3000, Factor}}}, {}, extra)), Numbers{Other});
    // Where card 10's phase lies at its card's cell, so does the other phase most likely.
    EXPECT_EQ(Believed(Search({{{10, 8000}, {17, 3000, Factor}}}, {}, extra)), (Numbers{10, Other}));
}

TEST(FullSM, APhaseAtItsCardsCellKeepsItBesideAStrainedOne)
{
    // Only the likeliest phase, card 10's, is strained; card 17's lies at its own cell. Moved by card 10's strain, a
    // card of another compound whose cell lies that much below card 17's would fit card 17's lines without any strain
    // of its own, and card 17 only 0.6 % off: the pattern's phases do not share the strain, and card 17 stays.
    constexpr double Factor = 1.006;
    const std::vector extra{OtherCompoundOf17(0.6, 1 / Factor)};
    const std::vector<Hit> hits = Search({{{10, 8000, Factor}, {17, 3000}}}, {}, extra);
    EXPECT_EQ(Believed(hits), (Numbers{10, 17}));
    ASSERT_TRUE(HitFor(17, hits));
    EXPECT_NEAR(HitFor(17, hits)->Ratio, 1, 0.0005);
}

TEST(FullSM, APhaseFoundAtItsCardsCellKeepsItBesidePhasesThatShareAFactorFromACardThatOnlyTheFactorLetsIn)
{
    // Cards 10's, 20's and 30's phases share a factor on d, and are surer searched at it; card 17's lies at its own
    // cell.
    // Moved by the factor, a card of another compound fits card 17's lines better than card 17 does, but only with
    // a strain of its own: the factor speaks for the phases that share it, and card 17 keeps its place.
    constexpr double Factor = 1.006;
    const std::vector extra{OtherCompoundOf17(0.15, 0.9975)};
    const std::vector<Hit> hits =
        Search({{{10, 8000, Factor}, {20, 3000, Factor}, {30, 3000, Factor}, {17, 3000}}}, {}, extra);
    EXPECT_EQ(Believed(hits), (Numbers{10, 17, 20, 30}));
    ASSERT_TRUE(HitFor(17, hits));
    EXPECT_NEAR(HitFor(17, hits)->Ratio, 1, 0.0005);
}

TEST(FullSM, BetweenIsotypesOfOneStandingTheIntensitiesOutweighACellALittleNearer)
{
    // The specimen's cell is 0.3 % larger than that of card 10, and an isotype of the same standing has 0.35 %.
    Specimen specimen = Mixture;
    specimen.Phases[0].Ratio = 1.003;
    const auto chosen = [&](double step) {
        const Card isotype = Stretched(Isotype(step, 0), 1.0035, {.Compound = 2});
        const Numbers cards = Believed(Search(specimen, {}, {isotype}));
        for (const std::size_t card : {std::size_t{10}, Rare}) {
            if (std::ranges::binary_search(cards, card))
                return card;
        }
        return std::size_t{0};
    };
    // Other atoms on a site make a step between classes of reflections that the pattern does not have.
    EXPECT_EQ(chosen(0.4), 10U);
    // Where the intensities cannot tell the two, the nearer cell decides.
    EXPECT_EQ(chosen(0.01), Rare);
}

TEST(FullSM, AnIsotypeAtANearerCellGivesWayToACardWhoseIntensitiesThePatternBearsOutAtASolidSolutionsCell)
{
    // The specimen's cell is 1.1 % larger than that of card 10, beyond the strain of one measurement against another,
    // and an isotype of the same standing has a cell 0.3 % from the specimen's.
    Specimen specimen = Mixture;
    specimen.Phases[0].Ratio = 1.011;
    const auto hits = [&](double step, const Options& options = {}) {
        return Search(specimen, options, {Stretched(Isotype(step, 0), 1.008, {.Compound = 2})});
    };
    // Other atoms on a site make a step between classes of reflections that the pattern does not have: the card
    // without it takes the place, at the specimen's cell.
    for (const double step : {0.5, 0.8}) {
        const std::vector<Hit> told = hits(step);
        EXPECT_EQ(Believed(told), (Numbers{10, 20, 30})) << step;
        ASSERT_TRUE(HitFor(10, told)) << step;
        EXPECT_NEAR(HitFor(10, told)->Ratio, 1.011, 0.001) << step;
    }
    // Where the intensities cannot tell the two, the nearer cell decides; and so it does where the user set a range
    // of his own, which is not widened.
    EXPECT_EQ(Believed(hits(0.01)), (Numbers{20, 30, Rare}));
    EXPECT_EQ(Believed(hits(0.8, {.RatioRange = 0.002})), (Numbers{20, 30, Rare}));

    // A search for a single phase weighs the cards at such cells as well.
    specimen.Phases.resize(1);
    for (const double step : {0.5, 0.8})
        EXPECT_EQ(Believed(hits(step, {.SinglePhase = true})), Numbers{10}) << step;
}

TEST(FullSM, ASolidSolutionsCardTakesThePlaceOfAnIsotypeWhoseCellLiesNearlyTwoPercentFromIts)
{
    // The specimen's cell is 1.8 % larger than that of card 10, and an isotype of the same standing has a card 0.2 %
    // below the specimen's cell: the two cards lie 1.6 % apart, as those of a solid solution's end members may.
    Specimen specimen = Mixture;
    specimen.Phases[0].Ratio = 1.018;
    const auto hits = [&](double step) {
        return Search(specimen, {}, {WithCell(Stretched(Isotype(step, 0), 1.016, {.Compound = 2}), 1.016)});
    };
    // Other atoms on a site make a step between classes of reflections that the pattern does not have.
    const std::vector<Hit> told = hits(0.8);
    EXPECT_EQ(Believed(told), (Numbers{10, 20, 30}));
    ASSERT_TRUE(HitFor(10, told));
    EXPECT_NEAR(HitFor(10, told)->Ratio, 1.018, 0.001);
    // A smaller step tells them apart too: what the two fits' intensities say line by line outweighs the cost of the
    // solid solution's cell, though the evidence of each fit is tempered.
    EXPECT_EQ(Believed(hits(0.3)), (Numbers{10, 20, 30}));
    // Where the intensities hardly tell the two apart, or not at all, the nearer cell decides.
    for (const double step : {0.1, 0.01})
        EXPECT_EQ(Believed(hits(step)), (Numbers{20, 30, Rare})) << step;
}

TEST(FullSM, ARarerCardWhoseIntensitiesThePatternBearsOutAtASolidSolutionsCellTakesThePlaceOfACommonerIsotype)
{
    // Card 10 is a rare compound's, and the specimen's cell lies 1.15 or 1.3 % beyond the card's; a common compound of
    // other atoms on the sites has a card 0.1 % below the specimen's cell. The two cards are further apart than the
    // strain of one specimen against another reaches on either side, but not than the rare card's reach as a solid
    // solution; and at 1.3 % the rare card's lines lie too far from the peaks to be found at its own cell.
    constexpr std::size_t CommonIsotype = 3000;
    const auto hits = [&](double ratio, double step) {
        CardList cards;
        for (std::size_t card = 0; card < Cards().size(); ++card) {
            Card added = Cards()[card];
            if (card == 10)
                added.Standing = {.Compound = 1, .Prior = -4.5};
            cards.Add(added);
        }
        const double nearer = ratio - 0.001;
        cards.Add(WithCell(Stretched(Isotype(step, 0), nearer, {.Compound = 2}), nearer));
        Specimen specimen = Mixture;
        specimen.Phases[0].Ratio = ratio;
        return FullSM(Measure(specimen), cards, {}).value().Hits;
    };
    for (const double ratio : {1.0115, 1.013}) {
        // Other atoms on a site make a step between classes of reflections that the pattern does not have: the rare
        // card takes the place, at the specimen's cell, though the common card's standing is the higher.
        for (const double step : {0.5, 0.8}) {
            const std::vector<Hit> told = hits(ratio, step);
            EXPECT_EQ(Believed(told), (Numbers{10, 20, 30})) << ratio << " " << step;
            ASSERT_TRUE(HitFor(10, told)) << ratio << " " << step;
            EXPECT_NEAR(HitFor(10, told)->Ratio, ratio, 0.001) << ratio << " " << step;
        }
        // Where the intensities cannot tell the two, the standing and the nearer cell decide.
        EXPECT_EQ(Believed(hits(ratio, 0.01)), (Numbers{20, 30, CommonIsotype})) << ratio;
    }
}

TEST(FullSM, ACommonerCardAtASolidSolutionsCellTakesThePlaceOfARarerIsotypeThatThePatternBearsOutLess)
{
    // The specimen's cell lies 1.3 % beyond that of card 10, a common compound's; a rarer compound's card of other
    // atoms on the sites lies 0.1 % below the specimen's cell. By their fits alone the pattern does not bear the
    // commoner card out strongly over the rarer one, as its cell as a solid solution's costs about as much as what the
    // intensities say for it; with their standings it does.
    constexpr double Ratio = 1.013;
    constexpr std::size_t RareIsotype = 3000;
    const auto hits = [&](double step, double prior = -4.5) {
        CardList cards;
        for (const Card& card : Cards())
            cards.Add(card);
        const double nearer = Ratio - 0.001;
        cards.Add(WithCell(Stretched(Isotype(step, 0), nearer, {.Compound = 2, .Prior = prior}), nearer));
        Specimen specimen = Mixture;
        specimen.Phases[0].Ratio = Ratio;
        return FullSM(Measure(specimen), cards, {}).value().Hits;
    };
    for (const double step : {0.15, 0.2}) {
        const std::vector<Hit> told = hits(step);
        EXPECT_EQ(Believed(told), (Numbers{10, 20, 30})) << step;
        ASSERT_TRUE(HitFor(10, told)) << step;
        EXPECT_NEAR(HitFor(10, told)->Ratio, Ratio, 0.001) << step;
    }
    // Where the intensities cannot tell the two, the rarer card keeps the place at its own cell; and so it does where
    // the two are of one standing, as the pattern bears the commoner card out less.
    EXPECT_EQ(Believed(hits(0.01)), (Numbers{20, 30, RareIsotype}));
    EXPECT_EQ(Believed(hits(0.15, 0)), (Numbers{20, 30, RareIsotype}));
}

TEST(FullSM, ACardThatThePatternCannotTellFromThePhaseAtASolidSolutionsCellIsListedThereAsSure)
{
    // The specimen's cell lies `ratio` beyond that of card 10, a common compound's, and a rarer compound's card of
    // other atoms on the sites has a cell 0.1 % below the specimen's. The intensities and the cost of a solid
    // solution's cell leave the two cards' fits within odds of 20 to 1 of each other, and the rarer card keeps the
    // place at its own cell.
    constexpr std::size_t RareIsotype = 3000;
    for (const auto& [ratio, step] : {std::pair(1.008, 0.09), {1.013, 0.12}}) {
        CardList cards;
        for (const Card& card : Cards())
            cards.Add(card);
        const double nearer = ratio - 0.001;
        cards.Add(WithCell(Stretched(Isotype(step, 0), nearer, {.Compound = 2, .Prior = -4.5}), nearer));
        Specimen specimen = Mixture;
        specimen.Phases[0].Ratio = ratio;
        const std::vector<Hit> hits = FullSM(Measure(specimen), cards, {}).value().Hits;
        EXPECT_EQ(Believed(hits), (Numbers{20, 30, RareIsotype})) << ratio;
        const auto rare = HitFor(RareIsotype, hits);
        const auto own = HitFor(10, hits);
        ASSERT_TRUE(rare && own) << ratio;
        // Card 10 is listed at the specimen's cell, not as far as the strain of one specimen against another stretches
        // it, and no further behind than the pattern puts it.
        EXPECT_NEAR(own->Ratio, ratio, 0.001) << ratio;
        EXPECT_LE(own->Fom, rare->Fom + 20) << ratio;
    }
}

TEST(FullSM, APhaseWhosePeaksAChanceCardOnlyPartlyExplainsIsSearchedAgainAsASolidSolution)
{
    // The specimen's cell is 2.5 % larger than that of card 10, beyond the reach of a solid solution's end member; a
    // chance card has lines on its strongest peaks, and none on the others.
    constexpr double Ratio = 1.025;
    const Pattern pattern = Measure({{{10, 5000, Ratio}}});
    for (const int strongest : {3, 5, 8}) {
        CardList cards;
        for (std::size_t card = 0; card < 100; ++card)
            cards.Add(Cards()[card]);
        Card chance = Stretched(Cards()[10], Ratio, {.Compound = 2});
        std::ranges::sort(chance.Lines, std::greater{}, &CardLine::Intensity);
        chance.Lines.resize(static_cast<std::size_t>(strongest));
        std::ranges::sort(chance.Lines, std::greater{}, &CardLine::D);
        cards.Add(WithCell(chance, Ratio));
        const std::vector<Hit> hits = FullSM(pattern, cards, {}).value().Hits;
        EXPECT_EQ(Believed(hits), Numbers{10}) << strongest;
        ASSERT_TRUE(HitFor(10, hits)) << strongest;
        EXPECT_NEAR(HitFor(10, hits)->Ratio, Ratio, 0.001) << strongest;
    }
}

TEST(FullSM, APhaseWhoseStrongLinesAloneAChanceCardMeetsIsSearchedAgainAsASolidSolution)
{
    // The specimen's cell is 2.5 % larger than its card's, and the card's five strongest lines are so strong that a
    // chance card with just those lines at the specimen's cell explains nearly all of the peaks' area, though not most
    // of the peaks: the search with cells as far off as a solid solution's finds the card that explains them all.
    constexpr double Ratio = 1.025;
    Card phase = Cards()[10];
    std::ranges::sort(phase.Lines, std::greater{}, &CardLine::Intensity);
    for (std::size_t line = 0; line < 5; ++line)
        phase.Lines[line].Intensity *= 20;
    Card chance = Stretched(phase, Ratio, {.Compound = 2});
    chance.Lines.resize(5);
    std::ranges::sort(phase.Lines, std::greater{}, &CardLine::D);
    std::ranges::sort(chance.Lines, std::greater{}, &CardLine::D);
    CardList cards;
    for (std::size_t card = 0; card < 100; ++card)
        cards.Add(Cards()[card]);
    cards.Add(phase);
    cards.Add(WithCell(chance, Ratio));
    Specimen specimen{{{Cards().size(), 5000, Ratio}}};
    specimen.Own = {phase};
    const std::vector<Hit> hits = FullSM(Measure(specimen), cards, {}).value().Hits;
    EXPECT_EQ(Believed(hits), Numbers{100});
    ASSERT_TRUE(HitFor(100, hits));
    EXPECT_NEAR(HitFor(100, hits)->Ratio, Ratio, 0.001);
}

TEST(FullSM, APhaseSoughtAmongThePeaksThatTheOthersLeaveStaysNearerItsCardThanAMembersSolidSolution)
{
    // Beside a phase at its card's cell, the specimen's cell is 2.2 or 2.5 % larger than that of card 10, and an
    // isotype of other atoms has a card 1.6 or 1.8 % below the specimen's cell, within what a member's solid solution
    // reaches but not a new phase's. The isotype is not taken for the phase: the search with cells as far off as a
    // solid solution's finds card 10, whose intensities the pattern bears out, at the specimen's cell.
    const auto hits = [](double ratio, double apart, double step) {
        const double nearer = ratio / (1 + apart);
        return Search({{{22, 8000}, {10, 3000, ratio}}}, {},
                      {WithCell(Stretched(Isotype(step, 0), nearer, {.Compound = 2}), nearer)});
    };
    for (const double ratio : {1.022, 1.025}) {
        for (const double apart : {0.016, 0.018}) {
            const std::vector<Hit> found = hits(ratio, apart, 0.8);
            EXPECT_EQ(Believed(found), (Numbers{10, 22})) << ratio << " " << apart;
            ASSERT_TRUE(HitFor(10, found)) << ratio << " " << apart;
            EXPECT_NEAR(HitFor(10, found)->Ratio, ratio, 0.001) << ratio << " " << apart;
        }
    }
    // Where the intensities cannot tell the two, the nearer cell decides.
    const std::size_t isotype = Cards().size();
    EXPECT_EQ(Believed(hits(1.025, 0.018, 0.01)), (Numbers{22, isotype}));
}

TEST(FullSM, APhaseThatTheCardsExplainOnlyAtTheMostStrainIsSearchedAgainAsASolidSolution)
{
    // The specimen's cell is 1.6 % larger than that of card 10, and an isotype of other atoms has one 0.8 % larger: at
    // its card's cell the search can take only the isotype, stretched as far as one specimen's strain against
    // another's.
    CardList cards;
    for (std::size_t card = 0; card < 100; ++card)
        cards.Add(Cards()[card]);
    cards.Add(Stretched(Isotype(0.8, 0), 1.008, {.Compound = 2}));
    const Pattern pattern = Measure({{{10, 5000, 1.016}}});
    const std::vector<Hit> hits = FullSM(pattern, cards, {}).value().Hits;
    EXPECT_EQ(Believed(hits), Numbers{10});
    ASSERT_TRUE(HitFor(10, hits));
    EXPECT_NEAR(HitFor(10, hits)->Ratio, 1.016, 0.0005);
    // A range that the user set stands.
    EXPECT_EQ(Believed(FullSM(pattern, cards, {.RatioRange = 0.005}).value().Hits), Numbers{100});
    // A phase of its own card at the most strain is found as well at its card's cell: the search with wider cells gives
    // it no more certainty, and it is not listed as a solid solution.
    for (const double ratio : {1.0048, 1.005}) {
        const std::vector<Hit> own = FullSM(Measure({{{10, 5000, ratio}}}), cards, {}).value().Hits;
        EXPECT_EQ(Believed(own), Numbers{10}) << ratio;
        ASSERT_TRUE(HitFor(10, own)) << ratio;
        EXPECT_EQ(HitFor(10, own)->Ratio, 1) << ratio;
    }
}

TEST(FullSM, APhaseThatTheFirstSearchTookAtASolidSolutionsCellBuysNoFreedomOfItsCellAgain)
{
    // The specimen's cell is 2.5 % larger than that of card 31, beyond a solid solution's reach. One chance card has
    // its four strongest lines at the specimen's cell, another its other lines at a cell 1.2 % beyond its own, as a new
    // solid solution may lie; the intensities of both are off at random, up to e times either way. The first search
    // takes the two, one of them at a solid solution's cell already, and the second card 31 alone, which explains the
    // pattern far better.
    constexpr double Ratio = 1.025;
    constexpr double Beyond = 1.012;
    CardList cards;
    for (std::size_t card = 0; card < 100; ++card)
        cards.Add(Cards()[card]);
    Card strongest = Cards()[31];
    std::ranges::sort(strongest.Lines, std::greater{}, &CardLine::Intensity);
    Card others = strongest;
    strongest.Lines.resize(4);
    others.Lines.erase(others.Lines.begin(), others.Lines.begin() + 4);
    std::mt19937 random(1);
    std::uniform_real_distribution<double> change(-1, 1);
    for (Card* part : {&strongest, &others}) {
        std::ranges::sort(part->Lines, std::greater{}, &CardLine::D);
        for (CardLine& line : part->Lines)
            line.Intensity *= static_cast<float>(std::exp(change(random)));
    }
    cards.Add(WithCell(Stretched(strongest, Ratio, {.Compound = 2}), Ratio));
    cards.Add(WithCell(Stretched(others, Ratio / Beyond, {.Compound = 3}), Ratio / Beyond));
    const std::vector<Hit> hits = FullSM(Measure({{{31, 5000, Ratio}}}), cards, {}).value().Hits;
    EXPECT_EQ(Believed(hits), Numbers{31});
    ASSERT_TRUE(HitFor(31, hits));
    EXPECT_NEAR(HitFor(31, hits)->Ratio, Ratio, 0.0005);
}

// A cubic card of the cell `edge`, primitive or face-centred, with intensities that fall with the angle and differ
// from line to line as `seed` has them.
Card CubicCard(float edge, bool faceCentred, unsigned seed, std::uint64_t compound)
{
    std::mt19937 random(seed);
    std::exponential_distribution<float> spread;
    Card card{{}, {edge, edge, edge, 90, 90, 90}, {.Compound = compound}};
    for (std::int16_t h = 0; h < 9; ++h) {
        for (std::int16_t k = 0; k <= h; ++k) {
            for (std::int16_t l = 0; l <= k; ++l) {
                const bool mixed = (h + k) % 2 != 0 || (k + l) % 2 != 0;
                const float d = edge / std::sqrt(static_cast<float>(h * h + k * k + l * l));
                if (h > 0 && d > 1.15F && !(faceCentred && mixed))
                    card.Lines.push_back({d, (0.2F + spread(random)) * d * d, {h, k, l}});
            }
        }
    }
    std::ranges::sort(card.Lines, std::greater{}, &CardLine::D);
    return card;
}

TEST(FullSM, FindsAPhaseWhoseLinesAllLieOnThoseOfAnother)
{
    // Every line of the primitive cell lies on one of the face-centred cell twice its size, which has lines of its own
    // too and so is the likelier on its own, though the primitive one makes most of the pattern.
    const std::size_t primitive = Cards().size();
    const std::size_t centred = primitive + 1;
    const std::vector own{CubicCard(3.45F, false, 1, 101), CubicCard(6.9F, true, 2, 102)};
    for (const auto& [heights, seed] : {std::pair(std::array{8000.0, 1500.0}, 7U), {{8000.0, 3000.0}, 8U}}) {
        const Specimen specimen{
            .Phases = {{primitive, heights[0]}, {centred, heights[1]}}, .Offset = 0.05, .Seed = seed, .Own = own};
        EXPECT_EQ(Believed(Search(specimen)), (Numbers{primitive, centred})) << heights[1];
    }
    // Alone, the primitive cell does not bring in the other.
    EXPECT_EQ(Believed(Search({.Phases = {{primitive, 8000}}, .Own = own})), Numbers{primitive});
}

// A card of lines at the given angles for copper and of the given heights, of no known cell.
Card LinesCard(const std::vector<std::pair<double, float>>& lines)
{
    Card card;
    for (const auto& [angle, height] : lines)
        card.Lines.push_back({static_cast<float>(BraggSpacing(angle, Copper)), height, {}});
    return card;
}

TEST(FullSM, FindsAFaintPhaseThatExplainsNearlyAllThatTheOthersLeaveThoughMostOfItsLinesLieUnderTheirs)
{
    // The faint phase's three strongest lines lie a quarter of a peak's width from the strong phase's three strongest,
    // and its four weaker lines stand alone. Most of what it explains the strong phase explains too, but it explains
    // nearly all that the strong phase leaves; an uncommon card, it is let in only when it pays nothing for being
    // faint.
    constexpr std::size_t Major = 10;
    std::vector<std::pair<double, float>> strong;
    for (const CardLine& line : Cards()[Major].Lines) {
        if (const double angle = BraggAngle(line.D, Copper); angle > 20 && angle < 80)
            strong.emplace_back(angle, line.Intensity);
    }
    std::ranges::sort(strong, std::greater{}, &std::pair<double, float>::second);
    for (const float own : {20.0F, 30.0F}) {
        std::vector<std::pair<double, float>> faint;
        for (int i = 0; i < 3; ++i)
            faint.emplace_back(strong[i].first + 0.03, 100.0F);
        for (double angle = 22; angle < 78 && faint.size() < 7; angle += 0.1) {
            if (std::ranges::all_of(strong, [&](const auto& line) { return std::abs(line.first - angle) > 0.8; }) &&
                std::ranges::all_of(faint, [&](const auto& line) { return std::abs(line.first - angle) > 2; }))
                faint.emplace_back(angle, own);
        }
        Card card = LinesCard(faint);
        card.Standing.Prior = -7;
        const std::size_t minor = Cards().size();
        const Specimen specimen{.Phases = {{Major, 8000}, {minor, 250}}, .Own = {card}};
        EXPECT_EQ(Believed(Search(specimen)), (Numbers{Major, minor})) << own;
    }
}

TEST(FullSM, TheFocusChoosesAmongThePhases)
{
    EXPECT_EQ(Believed(Search(Mixture, {.SinglePhase = true})), Numbers{10});
    EXPECT_EQ(Search(Mixture, {.Sought = Abundance::Minor}).front().Card, 20U);
    EXPECT_EQ(Search(Mixture, {.Sought = Abundance::Trace}).front().Card, 30U);

    const double angle = BraggAngle(std::ranges::max(Cards()[20].Lines, {}, &CardLine::Intensity).D, Copper) + 0.08;
    EXPECT_EQ(Believed(Search(Mixture, {.Focus = {{angle - 0.1, angle + 0.1}}, .StrongestLineInFocus = true})),
              Numbers{20});
    for (const Hit& hit : Search(Mixture, {.Focus = {{angle - 0.1, angle + 0.1}}, .IgnoreOutsideFocus = true}))
        EXPECT_EQ(hit.MatchedLines, 1);

    Options upperHalf{.Focus = {{angle + 0.5, 80}}, .IgnoreOutsideFocus = true};
    EXPECT_TRUE(HitFor(20, Search(Mixture, upperHalf)));
    upperHalf.StrongestLineInFocus = true;
    EXPECT_FALSE(HitFor(20, Search(Mixture, upperHalf)));
}

TEST(FullSM, LenientMatchingForgivesWhatStrictMatchingDoesNot)
{
    Card poor = Cards()[15];
    for (int i = 0; CardLine & line : poor.Lines) {
        line.D *= i % 2 == 0 ? 1.0015F : 0.9985F;
        line.Intensity *= i++ % 3 == 0 ? 3.0F : 1.0F;
    }
    CardList cards;
    cards.Add(poor);
    const auto fom = [&](int positions, int intensities) {
        const Options options{.PositionMatching = positions, .IntensityMatching = intensities, .FomCutoff = WorstFom};
        return HitFor(0, FullSM(Measure({{{15}}}), cards, options)->Hits).value_or(Hit{}).Fom;
    };
    EXPECT_LT(fom(2, 5), fom(10, 5));
    EXPECT_LT(fom(5, 3), fom(5, 10));
}

TEST(FullSM, IsTheSameOnAnyNumberOfThreadsAndStopsWhenTold)
{
    const auto summary = [](unsigned threads) {
        std::vector<std::tuple<std::size_t, int, double>> rows;
        for (const Hit& hit : Search(Mixture, {.FomCutoff = 900, .Threads = threads}))
            rows.emplace_back(hit.Card, hit.Fom, hit.Scale);
        return rows;
    };
    EXPECT_EQ(summary(1), summary(3));

    int calls = 0;
    EXPECT_FALSE(FullSM(Measure(Mixture), Database(), {.Threads = 1}, [&](double) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
}

TEST(FullSM, SurvivesDegenerateInput)
{
    CardList cards;
    cards.Add({});
    cards.Add({{{0, 5}, {-1, 5}, {3, 0}, {1e9F, 1}}, {1, 1, 1, 0, 0, 0}});
    cards.Add(Cards()[10]);
    std::vector<double> spike(500);
    spike[250] = 1e9;
    for (const std::vector<double>& counts : {{}, {1, 2, 3}, std::vector(500, 0.0), std::vector(500, -7.0), spike})
        EXPECT_EQ(Believed(FullSM({{0, 0.1, counts}, Copper, Copper * Doublet}, cards, {}).value().Hits), Numbers{});
    EXPECT_EQ(Believed(FullSM(Measure(Mixture), cards, {})->Hits), Numbers{2});
}

// The counts at `parts` times as many points, on the straight lines between the measured ones.
Curve Interpolated(const Curve& counts, int parts)
{
    Curve finer{counts.Start, counts.Step / parts, {}};
    for (int i = 0; i + 1 < counts.Count(); ++i) {
        for (int part = 0; part < parts; ++part)
            finer.Values.push_back(std::lerp(counts.Values[i], counts.Values[i + 1], double(part) / parts));
    }
    finer.Values.push_back(counts.Values.back());
    return finer;
}

TEST(NoiseVariance, CountsWhatNeighboursShareOnlyOnceInSums)
{
    std::mt19937 random(3);
    std::vector<double> counts(8000);
    for (double& count : counts)
        count = std::poisson_distribution<int>(400)(random);
    const Curve measured{10, 0.02, counts};
    const auto mean = [](const std::vector<double>& values) {
        return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    };
    // Independent counts: their own variance. At a quarter of the step the interpolated points hold no more than the
    // measured ones, so each counts for a quarter of a measured point in a sum: four times the variance.
    EXPECT_NEAR(mean(NoiseVariance(measured.Values, 20)), 400, 30);
    EXPECT_NEAR(mean(NoiseVariance(Interpolated(measured, 4).Values, 20)), 1600, 250);
    // Unless the correlation may not be told from the peaks.
    EXPECT_LT(mean(NoiseVariance(Interpolated(measured, 4).Values, 2)), 1000);
}

// 8000 points, each the mean of `points` independent counts of 400 on average.
Curve SmoothedNoise(unsigned seed, int points)
{
    std::mt19937 random(seed);
    std::vector<double> independent(8000 + points - 1);
    for (double& count : independent)
        count = std::poisson_distribution<int>(400)(random);
    Curve smoothed{10, 0.02, {}};
    for (std::size_t i = 0; i + points <= independent.size(); ++i)
        smoothed.Values.push_back(std::accumulate(independent.begin() + i, independent.begin() + i + points, 0.0) /
                                  points);
    return smoothed;
}

double MeanOf(const std::vector<double>& values)
{
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

TEST(NoiseVariance, CountsNoiseThatTheDetectorSpreadOverItsNeighboursAtAnyStep)
{
    // Each point the mean of three independent counts: a third of their variance, whose sums hold all of it.
    const Curve smoothed = SmoothedNoise(5, 3);
    const auto mean = MeanOf;
    EXPECT_NEAR(mean(NoiseVariance(smoothed.Values, 5)), 400, 60);
    EXPECT_NEAR(mean(NoiseVariance(Interpolated(smoothed, 4).Values, 20)), 1600, 250);
}

// Noise that a detector or a program spread over more points than half a peak's width cannot be told from the peaks,
// and only the part of it within a third of a width is counted. That part reaches as many degrees at a quarter of the
// step as at the step, and grows smoothly with the width, where whole numbers of points made it jump.
TEST(NoiseVariance, CountsAsFarInDegreesAtAnyStepWhereTheNoiseCorrelatesAcrossThePeaks)
{
    const Curve smoothed = SmoothedNoise(9, 7);
    const Curve finer = Interpolated(smoothed, 4);
    const auto mean = MeanOf;
    double last = 0;
    for (double halfWidth = 3; halfWidth < 6.05; halfWidth += 0.1) {
        const double plain = mean(NoiseVariance(smoothed.Values, halfWidth));
        const double quarter = mean(NoiseVariance(finer.Values, 4 * halfWidth));
        EXPECT_GT(quarter / plain, 2.5) << halfWidth << ": " << plain << " " << quarter;
        EXPECT_LT(quarter / plain, 5) << halfWidth << ": " << plain << " " << quarter;
        if (last > 0) {
            EXPECT_LT(plain / last, 1.2) << halfWidth;
        }
        last = plain;
    }
}

// Every `times`th point of the counts.
Curve Coarser(const Curve& counts, int times)
{
    Curve coarser{counts.Start, counts.Step * times, {}};
    for (int i = 0; i < counts.Count(); i += times)
        coarser.Values.push_back(counts.Values[i]);
    return coarser;
}

// The median variance of the points over their counts, of Poisson noise 1, at every `times`th point of a pattern whose
// peaks are `width` wide, as the search asks for it: with a correlation of half a peak's width.
double NoiseOverCounts(double width, int times)
{
    const Pattern measured = Measure({.Phases = {{10, 2000}, {20, 800}, {30, 400}, {40, 300}}, .Width = width});
    const Curve coarse = Coarser(measured.Counts, times);
    const std::vector<double> variance = NoiseVariance(coarse.Values, width / 2 / coarse.Step);
    std::vector<double> ratios;
    for (int i = 0; i < coarse.Count(); ++i)
        ratios.push_back(variance[i] / std::max(coarse.Values[i], 1.0));
    return Quantile(ratios, 0.5);
}

// A step so coarse that three steps span a whole peak keeps the points' own noise: the curvature of the peaks' tails
// between them is no noise. The peaks are 0.11 degrees wide, 5.5 steps of the pattern, 1.8 at three times its step.
TEST(NoiseVariance, KeepsThePointsOwnNoiseAtACoarseStep)
{
    EXPECT_NEAR(NoiseOverCounts(0.11, 1), 1, 0.3);
    for (const int times : {2, 3})
        EXPECT_LT(NoiseOverCounts(0.11, times), 1.75) << times;
}

// Points compared for the noise lie no further apart than half a peak's width, also where that is not a whole number of
// steps: two steps and a half would reach three, and take the curvature of the peaks' flanks for noise.
TEST(NoiseVariance, ComparesPointsWithinHalfAPeaksWidth)
{
    const struct {
        double Width;
        int Times;
    } cases[] = {{0.11, 1}, {0.13, 2}, {0.15, 2}, {0.18, 2}, {0.22, 2}, {0.18, 3}, {0.22, 3}};
    for (const auto [width, times] : cases)
        EXPECT_LT(NoiseOverCounts(width, times), 1.35) << width << " " << times;
}

TEST(EvidenceOfPattern, FindsTheSamePeaksAtAQuarterOfTheStep)
{
    const Pattern measured = Measure(Mixture);
    Pattern finer = measured;
    finer.Counts = Interpolated(measured.Counts, 4);
    const Evidence plain = EvidenceOfPattern(measured, {});
    const Evidence quarter = EvidenceOfPattern(finer, {});
    ASSERT_GT(plain.Peaks.size(), 10U);
    EXPECT_NEAR(double(quarter.Peaks.size()), double(plain.Peaks.size()), 0.1 * double(plain.Peaks.size()));
    const auto strongest = [](const Evidence& evidence) { return std::ranges::max(evidence.Peaks, {}, &Peak::Height); };
    EXPECT_NEAR(strongest(quarter).Significance / strongest(plain).Significance, 1, 0.2);
    EXPECT_EQ(Believed(FullSM(finer, Database(), {}).value().Hits),
              Believed(FullSM(measured, Database(), {}).value().Hits));
}

// The weights of the parabolic least-squares filter of 2 `reach` + 1 points, from the centre out.
std::vector<double> ParabolicFilter(int reach)
{
    double s2 = 0, s4 = 0;
    for (int k = -reach; k <= reach; ++k) {
        s2 += k * k;
        s4 += k * k * k * k;
    }
    std::vector<double> weights;
    for (int k = 0; k <= reach; ++k)
        weights.push_back((s4 - s2 * k * k) / ((2 * reach + 1) * s4 - s2 * s2));
    return weights;
}

// The counts through the filter of `weights` (from the centre out), rounded to whole counts as a smoothing leaves them;
// the ends that it does not reach as they are.
Curve Smoothed(const Curve& counts, const std::vector<double>& weights)
{
    const int reach = static_cast<int>(weights.size()) - 1;
    Curve smoothed = counts;
    for (int i = reach; i + reach < counts.Count(); ++i) {
        double sum = weights[0] * counts.Values[i];
        for (int k = 1; k <= reach; ++k)
            sum += weights[k] * (counts.Values[i - k] + counts.Values[i + k]);
        smoothed.Values[i] = std::round(sum);
    }
    return smoothed;
}

// Smoothed noise makes peaks where the pattern has none, more of them the weaker the counts, where the search takes the
// noise from the smoothed counts themselves. With the counts that the smoothing was made from beside, whose noise in
// sums is the smoothed counts', it finds the peaks that it finds in the counts as measured, and the same phases; so it
// does where the measured counts' own noise is shared by neighbours, as a program that wrote them at a finer step than
// it measured leaves it.
TEST(EvidenceOfPattern, FindsNoPeaksInTheNoiseOfSmoothedCountsWithTheCountsTheyWereMadeFrom)
{
    const Specimen specimen{{{10, 2000}, {20, 400}, {30, 60}}, 0.08};
    std::vector<double> lines;
    for (const Phase& phase : specimen.Phases) {
        for (const CardLine& line : CardOf(specimen, phase.Card).Lines) {
            for (const double stretch : {1.0, Doublet})
                lines.push_back(BraggAngle(line.D, Copper * stretch) + specimen.Offset);
        }
    }
    const auto falsePeaks = [&](const Evidence& evidence) {
        return std::ranges::count_if(evidence.Peaks, [&](const Peak& peak) {
            return std::ranges::none_of(lines, [&](double angle) { return std::abs(peak.TwoTheta - angle) < 0.2; });
        });
    };
    Pattern interpolated = Measure(specimen);
    interpolated.Counts = Interpolated(Coarser(interpolated.Counts, 2), 2);
    for (const Pattern& measured : {Measure(specimen), interpolated}) {
        Pattern smoothed = measured;
        smoothed.Counts = Smoothed(measured.Counts, ParabolicFilter(4));
        const Evidence plain = EvidenceOfPattern(measured, {});
        const Evidence unknown = EvidenceOfPattern(smoothed, {});
        smoothed.Unsmoothed = measured.Counts.Values;
        const Evidence beside = EvidenceOfPattern(smoothed, {});
        EXPECT_GE(falsePeaks(unknown), falsePeaks(plain) + 3);
        EXPECT_LE(falsePeaks(beside), falsePeaks(plain) + 1);
        EXPECT_NEAR(double(beside.Peaks.size()), double(plain.Peaks.size()), 0.15 * double(plain.Peaks.size()));
        EXPECT_EQ(Believed(FullSM(smoothed, Database(), {}).value().Hits),
                  Believed(FullSM(measured, Database(), {}).value().Hits));
    }
}

TEST(LineSM, MatchesAPeakList)
{
    const Evidence evidence = EvidenceOfPattern(Measure(Mixture), {});
    EXPECT_EQ(Believed(LineSM(evidence.Peaks, {8, 80}, Copper, Database(), {})->Hits), (Numbers{10, 20, 30}));
}

TEST(ShareOfPhase, TakesAPhaseOutAndLeavesTheOther)
{
    Pattern pattern = Measure({{{10, 8000}, {20, 1500}}});
    const double scale = HitFor(10, FullSM(pattern, Database(), {})->Hits)->Scale;
    const double strongest = std::ranges::max(Cards()[10].Lines, {}, &CardLine::Intensity).Intensity;
    std::vector<Stick> sticks;
    for (const CardLine& line : Cards()[10].Lines)
        sticks.push_back({BraggAngle(line.D, Copper), scale * line.Intensity / strongest});

    std::ranges::transform(pattern.Counts.Values, ShareOfPhase(pattern, sticks), pattern.Counts.Values.begin(),
                           std::minus{});
    EXPECT_EQ(Believed(FullSM(pattern, Database(), {})->Hits), Numbers{20});
}

// A sheet silicate: layers of 5.2 by 9.0 Å, stacked every `spacing` Å, each on the last or moved along a by the angle
// `beta`. `basal` holds the intensities of its orders 1 to 5; the lines of its layers are those of the bands 02, 11,
// 13, 20, 06 and 33.
Card SheetSilicate(float spacing, std::array<float, 5> basal, float beta = 90)
{
    constexpr float A = 5.2F, B = 9.0F;
    const float sine = std::sin(beta * std::numbers::pi_v<float> / 180);
    const float cosine = std::cos(beta * std::numbers::pi_v<float> / 180);
    const float c = spacing / sine;
    Card card{{}, {A, B, c, 90, beta, 90}};
    const auto d = [&](int h, int k, int l) {
        return 1 / std::sqrt((h * h / (A * A) + l * l / (c * c) - 2 * h * l * cosine / (A * c)) / (sine * sine) +
                             k * k / (B * B));
    };
    for (std::int16_t l = 1; l <= 5; ++l) {
        if (basal[l - 1] > 0)
            card.Lines.push_back({d(0, 0, l), basal[l - 1], {0, 0, l}});
    }
    for (const auto& [h, k, strength] : {std::tuple<std::int16_t, std::int16_t, float>{0, 2, 40},
                                         {1, 1, 30},
                                         {1, 3, 25},
                                         {2, 0, 15},
                                         {0, 6, 12},
                                         {3, 3, 10}}) {
        for (std::int16_t l = 0; l <= 4; ++l)
            card.Lines.push_back({d(h, k, l), strength / (1 + l), {h, k, l}});
    }
    std::ranges::sort(card.Lines, std::greater{}, &CardLine::D);
    return card;
}

const Card Smectite = SheetSilicate(15, {1000, 5, 30, 9, 11});

TEST(ReflectionsOf, GivesSwellingLayersTheirSpacingAndBands)
{
    const Reflections clay = ReflectionsOf(Smectite);
    EXPECT_NEAR(clay.LayerSpacing, 15, 1e-4);
    // A cell of two layers has the spacing of one, that of its strongest basal line, 002.
    const Reflections twoLayers = ReflectionsOf(SheetSilicate(28.6F, {0, 1000, 0, 30, 0}));
    EXPECT_NEAR(twoLayers.LayerSpacing, 14.3, 1e-4);
    EXPECT_EQ(std::ranges::count(clay.Lines, true, &Reflection::Basal), 5);
    EXPECT_EQ(clay.Lines.size(), 5 + 3 * 3) << "02 and 11, 13 and 20, 06 and 33 are one band each, in three parts";
    std::vector<double> bands;
    for (const Reflection& line : clay.Lines) {
        EXPECT_GT(line.Spread, 0);
        if (!line.Basal) {
            EXPECT_NEAR(std::hypot(line.Direction[0], line.Direction[1]), 1, 1e-9) << "in the plane of the layers";
            bands.push_back(line.D);
        }
    }
    // Each band's parts lie at and below the spacing of its layer reflection, as its rod is cut further out.
    EXPECT_LT(bands[0], 4.5);
    EXPECT_GT(bands[0], bands[1]);
    EXPECT_GT(bands[2], 2.6);

    // Layers moved along a at each step of the stack make the same bands: they are those of one layer.
    const Reflections moved = ReflectionsOf(SheetSilicate(15, {1000, 5, 30, 9, 11}, 100));
    ASSERT_EQ(moved.Lines.size(), clay.Lines.size());
    for (std::size_t i = 0; i < clay.Lines.size(); ++i) {
        EXPECT_NEAR(moved.Lines[i].D, clay.Lines[i].D, 1e-4) << i;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(moved.Lines[i].Direction[axis], clay.Lines[i].Direction[axis], 1e-5) << i;
    }

    // Neither a mica, whose layers hold no water, nor a chlorite, whose basal orders are all strong, swells; nor a
    // card without a cell.
    const Card mica = SheetSilicate(10, {1000, 400, 300, 200, 100});
    const Card chlorite = SheetSilicate(14.3F, {600, 1000, 900, 800, 200});
    Card unknown = Smectite;
    unknown.Cell = {};
    for (const Card& card : {mica, chlorite, unknown}) {
        const Reflections reflections = ReflectionsOf(card);
        EXPECT_EQ(reflections.LayerSpacing, 0);
        EXPECT_EQ(reflections.Lines.size(), card.Lines.size());
        EXPECT_FALSE(ScreeningKeys(card).Strongest.Swells);
    }
    EXPECT_TRUE(ScreeningKeys(Smectite).Strongest.Swells);
}

// A fit goes on from the placement of the last: every line must start where the last fit left it, the basal orders of
// swelling layers too.
TEST(PhaseModel, StartsWhereTheLastFitLeftItsLines)
{
    const Evidence evidence{Copper, {0.1}, {}, {4, 0.05, std::vector<double>(1600, 100.0)}, 1000};
    const Options options;
    const Reflections clay = ReflectionsOf(Smectite);
    PhaseModel model(clay, {.Area = 1000}, evidence, std::nullopt, std::nullopt, options);
    // A peak at 14.7 Å draws the first order from the card's 15 Å.
    const ModelLine& first = model.Lines().front();
    ASSERT_TRUE(first.Source->Basal);
    PhaseModel::Equations equations = model.NoEquations();
    equations.Positions.Observe(first.PositionSlopes, BraggAngle(14.7, Copper) - model.Angle(first), 1e6);
    model.Step(equations, PhaseModel::Grip::Firm);
    ASSERT_NEAR(model.Angle(first), BraggAngle(14.7, Copper), 0.01);

    const PhaseModel again(clay, model.Place(), evidence, std::nullopt, std::nullopt, options);
    ASSERT_EQ(again.Lines().size(), model.Lines().size());
    for (const ModelLine& line : again.Lines()) {
        const auto before = std::ranges::find(model.Lines(), line.Source, &ModelLine::Source);
        ASSERT_NE(before, model.Lines().end());
        EXPECT_NEAR(again.Angle(line), model.Angle(*before), 0.01) << line.Source->D;
    }
}

// However strained the card, the spacing of its swelling layers stays within the bounds of clays.
TEST(PhaseModel, KeepsTheSpacingOfSwellingLayersWithinItsBounds)
{
    const Evidence evidence{Copper, {0.1}, {}, {4, 0.05, std::vector<double>(1600, 100.0)}, 1000};
    Options options;
    options.RatioRange = 0.1;
    const Reflections clay = ReflectionsOf(Smectite);
    for (const double strain : {-0.05, 0.05}) {
        for (const double spacing : {8.0, 20.0}) {
            PhaseModel model(clay, {.Strain = strain, .Area = 1000}, evidence, std::nullopt, std::nullopt, options);
            const ModelLine& first = model.Lines().front();
            PhaseModel::Equations equations = model.NoEquations();
            equations.Positions.Observe(first.PositionSlopes, BraggAngle(spacing, Copper) - model.Angle(first), 1e6);
            model.Step(equations, PhaseModel::Grip::Firm);
            const Placement place = model.Place();
            const double reached = clay.LayerSpacing * std::exp(place.Strain + place.Layer);
            EXPECT_GE(reached, LeastLayerSpacing - 1e-9) << strain << " " << spacing;
            EXPECT_LE(reached, MostLayerSpacing + 1e-9) << strain << " " << spacing;
            EXPECT_NEAR(reached, std::clamp(spacing, LeastLayerSpacing, MostLayerSpacing), 0.2) << strain;
        }
    }
}

// Clays lie on their layers. Where no basal order falls within the pattern, a band that is stronger than the card
// has it is no face either, whose gain would be taken for that of the basal orders in the next fit.
TEST(PhaseModel, TakesNoBandOfSwellingLayersForAFace)
{
    const Reflections clay = ReflectionsOf(Smectite);
    std::vector<Peak> peaks;
    for (const Reflection& line : clay.Lines) {
        if (!line.Basal)
            peaks.push_back({BraggAngle(line.D, Copper), 1000 * line.Intensity * (line.D < 1.6 ? 12 : 1), 0.3});
    }
    const Evidence evidence = EvidenceOfPeaks(peaks, {31, 80}, Copper);
    const PeakCrowding crowding(evidence);
    const Explanation nothing(evidence, crowding, {}, std::nullopt);
    const PhaseFit fit = MatchHit(clay, {.Area = 1000 * 0.3}, Capture::Near, evidence, nothing, {});
    EXPECT_GE(fit.MatchedLines, 3);
    EXPECT_EQ(fit.Place.FaceGain, 0);
}

// A goniometer's zero error shifts the lines alike at all angles, a displaced specimen's less as the angle grows: once
// the other phases have shown which it is, a phase's cell is not bent to make up the difference.
TEST(MatchHit, TakesTheZeroErrorThatTheOtherPhasesShow)
{
    const Reflections card = ReflectionsOf(Cards()[10]);
    std::vector<Peak> peaks;
    for (const Reflection& line : card.Lines)
        peaks.push_back({BraggAngle(line.D, Copper) + 0.1, 1000 * line.Intensity, 0.1});
    const Evidence evidence = EvidenceOfPeaks(peaks, {10, 140}, Copper);
    const PeakCrowding crowding(evidence);
    const Placement start{.Offset = 0.1, .Area = 1000 * card.Lines.front().Intensity};
    const auto strainOf = [&](std::optional<Prior> zero) {
        const Explanation others(evidence, crowding, {}, Prior{0.1, 0.005}, zero);
        const PhaseFit fit = MatchHit(card, start, Capture::Near, evidence, others, {});
        EXPECT_GE(fit.MatchedLines, 10);
        return fit.Place.Strain;
    };
    const double unknown = strainOf(std::nullopt);
    const double known = strainOf(Prior{0.1, 0.005});
    EXPECT_LT(std::abs(known), std::abs(unknown) / 3) << known << " " << unknown;
}

TEST(MatchHit, WhatALineBetweenTwoPeaksIsWorthDoesNotJumpAsOneOfThemMoves)
{
    const Reflections card = ReflectionsOf(Cards()[10]);
    // A weaker line in the middle of the range, between a broad peak below it and a narrow one above, which comes
    // nearer to it than the broad one as it moves; both stay within its reach.
    const auto between = std::ranges::find_if(card.Lines, [](const Reflection& line) {
        return line.Intensity > 0.1 && line.Intensity < 0.5 && BraggAngle(line.D, Copper) > 40;
    });
    ASSERT_NE(between, card.Lines.end());
    const double angle = BraggAngle(between->D, Copper);
    const auto evidenceWith = [&](double above) {
        std::vector<Peak> peaks;
        for (const Reflection& line : card.Lines) {
            if (&line != &*between)
                peaks.push_back({BraggAngle(line.D, Copper), 1000 * line.Intensity, 0.1});
        }
        peaks.push_back({angle - 0.2, 1000 * between->Intensity * 0.4, 0.45});
        peaks.push_back({angle + above, 1000 * between->Intensity * 0.6, 0.18});
        const Evidence evidence = EvidenceOfPeaks(peaks, {10, 140}, Copper);
        const PeakCrowding crowding(evidence);
        const Explanation others(evidence, crowding, {}, std::nullopt);
        const Placement start{.Area = 1000 * card.Lines.front().Intensity};
        return MatchHit(card, start, Capture::Near, evidence, others, {}).Evidence;
    };
    double largestJump = 0;
    double last = evidenceWith(0.08);
    for (double above = 0.0825; above < 0.13; above += 0.0025) {
        const double next = evidenceWith(above);
        largestJump = std::max(largestJump, std::abs(next - last));
        last = next;
    }
    EXPECT_LT(largestJump, 0.3);
}

// The measured range ends where the search's upper limit falls, often on a peak of the specimen.
TEST(MatchHit, ALineWhosePeakTheEndOfThePatternCutsCountsNeitherWay)
{
    const Specimen specimen{{{10, 8000}}};
    const Reflections card = ReflectionsOf(CardOf(specimen, 10));
    // A strong line with no other line of the card within a degree below it or a few tenths above.
    const auto cut = std::ranges::find_if(card.Lines, [&](const Reflection& line) {
        const double angle = BraggAngle(line.D, Copper);
        return line.Intensity > 0.3 && angle > 40 && angle < 75 &&
               std::ranges::none_of(card.Lines, [&](const Reflection& other) {
                   const double below = angle - BraggAngle(other.D, Copper);
                   return &other != &line && below > -0.3 && below < 1;
               });
    });
    ASSERT_NE(cut, card.Lines.end());
    const double angle = BraggAngle(cut->D, Copper);
    const Pattern measured = Measure(specimen);
    const auto evidenceEndingAt = [&](double end) {
        Pattern pattern = measured;
        pattern.Counts.Values.resize(static_cast<std::size_t>(pattern.Counts.Index(end)) + 1);
        const Evidence evidence = EvidenceOfPattern(pattern, {});
        const PeakCrowding crowding(evidence);
        const Explanation others(evidence, crowding, {}, std::nullopt);
        const double strongest = BraggAngle(card.Lines.front().D, Copper);
        const Peak& peak = *std::ranges::min_element(evidence.Peaks, {},
                                                     [&](const Peak& p) { return std::abs(p.TwoTheta - strongest); });
        return MatchHit(card, {.Area = peak.Area()}, Capture::Near, evidence, others, {}).Evidence;
    };
    const double before = evidenceEndingAt(angle - 0.5);
    for (const double past : {0.0, 0.02, 0.05})
        EXPECT_GT(evidenceEndingAt(angle + past), before - 0.5) << past;
}

// Adds a smectite whose layers stand `spacing` Å apart: broad basal orders, and bands that rise at d(hk) and tail off.
void AddSmectite(Pattern& pattern, double spacing, double height, double offset = 0)
{
    Curve& counts = pattern.Counts;
    const auto add = [&](double d, double peakHeight, double width) {
        const double angle = BraggAngle(d, pattern.Wavelength) + offset;
        for (int i = 0; i < counts.Count(); ++i) {
            const double u = (counts.Angle(i) - angle) / width;
            counts.Values[i] += peakHeight * (0.6 * std::exp2(-4 * u * u) + 0.4 / (1 + 4 * u * u));
        }
    };
    add(spacing, height, 0.9);
    add(spacing / 3, height * 0.04, 0.5);
    for (const auto& [inPlane, strength] : {std::pair(1 / 4.5, 0.5), {1 / 2.58, 0.3}, {1 / 1.5, 0.15}}) {
        constexpr int Steps = 60;
        for (int step = 0; step < Steps; ++step) {
            const double zeta = 0.15 * (step + 0.5) / Steps;
            add(1 / std::hypot(inPlane, zeta), height * strength * 12 / Steps * (1 - zeta / 0.15), 0.15);
        }
    }
}

// Its key lines are the bands, but screening places a swelling clay by the area of its strongest line, as every card;
// and clays lie on their layers, so that no band is taken for a face, even where one band is three times as far out
// as another and both are strong.
TEST(Screen, PlacesASwellingClayByItsStrongestLine)
{
    const Reflections clay = ReflectionsOf(Smectite);
    for (const double gain : {1.0, 12.0}) {
        Pattern pattern = Measure({{}, 0, Copper, 0, 0, 4});
        const double strongest = 3000; // the area of the first order, in degrees times counts
        for (const Reflection& line : clay.Lines) {
            const double angle = BraggAngle(line.D, Copper);
            const double width = std::hypot(0.11, line.Spread * Dispersion(angle));
            const double area = strongest * line.Intensity * (!line.Basal && (line.D > 4 || line.D < 1.6) ? gain : 1);
            for (int i = 0; i < pattern.Counts.Count(); ++i) {
                const double u = (pattern.Counts.Angle(i) - angle) / width;
                pattern.Counts.Values[i] += area / width / (1 + 4 * u * u);
            }
        }
        std::mt19937 random(5);
        for (double& count : pattern.Counts.Values)
            count = std::poisson_distribution<int>(count)(random);

        const Options options;
        const Evidence evidence = EvidenceOfPattern(pattern, options);
        const PeakCrowding crowding(evidence);
        CardList cards;
        cards.Add(Smectite);
        const auto leads = Screen(cards, 10, evidence, {evidence, crowding, {}, std::nullopt}, options, {});
        ASSERT_TRUE(leads && leads->size() == 1);
        const Placement& place = leads->front().Place;
        const auto first = std::ranges::min(
            evidence.Peaks, {}, [&](const Peak& peak) { return std::abs(peak.TwoTheta - BraggAngle(15, Copper)); });
        EXPECT_EQ(place.FaceGain, 0) << gain;
        if (gain == 1) {
            EXPECT_NEAR(std::log(place.Area / first.Area()), 0, 0.5);
        }
    }
}

// A Lorentzian of that height and width at half height.
void AddLorentzian(Pattern& pattern, double angle, double height, double width)
{
    for (int i = 0; i < pattern.Counts.Count(); ++i)
        pattern.Counts.Values[i] += height / (1 + 4 * Square((pattern.Counts.Angle(i) - angle) / width));
}

void AddNoise(Pattern& pattern)
{
    std::mt19937 random(3);
    for (double& count : pattern.Counts.Values)
        count = std::poisson_distribution<int>(count)(random);
}

// A phase with a single line in the range makes the tallest peak, while a crowd of weak peaks, as noise or the lines
// of small crystallites give, lets more cards than are kept place several lines each on them and score above it. It is
// screened all the same, placed on its peak.
TEST(Screen, KeepsTheCardsOfTheTallestPeak)
{
    const Card lone{{{2.03F, 1000, {1, 1, 0}}, {1.01F, 150, {2, 2, 0}}}, {2.87F, 2.87F, 2.87F, 90, 90, 90}};
    Specimen specimen{{}, 0, Copper, 0.5, 0, 8, 0.11, {lone}};
    specimen.Phases.push_back({Cards().size(), 20000});
    Pattern pattern = Measure(specimen);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> place(12, 78);
    for (int weak = 0; weak < 40; ++weak)
        AddLorentzian(pattern, place(random), 200, 0.12);
    AddNoise(pattern);

    const Options options;
    const Evidence evidence = EvidenceOfPattern(pattern, options);
    const PeakCrowding crowding(evidence);
    constexpr std::size_t Count = 1;
    const auto leads = Screen(Database({lone}), Count, evidence, {evidence, crowding, {}, std::nullopt}, options, {});
    ASSERT_TRUE(leads);
    const auto found = std::ranges::find(*leads, Cards().size(), &Lead::Card);
    ASSERT_NE(found, leads->end());
    EXPECT_NEAR(found->Place.Offset, 0, 0.03);
    EXPECT_NEAR(found->Place.Strain, 0, 0.002);
    // The best of all is a card whose lines the weak peaks bear out: the cards placed on the tallest come after it.
    EXPECT_GE(found - leads->begin(), static_cast<std::ptrdiff_t>(Count));
}

TEST(FullSM, FindsAClayWhoseLayersHoldLessWaterThanItsCard)
{
    // Its first order lies 7 % below the card's, far beyond the strain that a solid solution of range 0 allows.
    Pattern pattern = Measure({{{10, 3000}, {20, 2000}}, 0, Copper, 0, 0, 4});
    AddSmectite(pattern, 14, 1500);
    AddNoise(pattern);
    const std::size_t clay = Cards().size();
    const std::vector<Hit> hits = FullSM(pattern, Database({Smectite}), {}).value().Hits;
    EXPECT_EQ(Believed(hits), (Numbers{10, 20, clay}));
    EXPECT_LT(HitFor(clay, hits)->Fom, 100);
    // The ratio that the user is told is that of the layers' bands, which the water leaves as they are.
    EXPECT_NEAR(HitFor(clay, hits)->Ratio, 1, 0.003);
}

// The first order is tried on a peak where the pattern's offset puts it. Begun off the broad peak, the fit would be
// held there by the weak higher orders that lie on the sharp peaks of other phases.
TEST(FullSM, FindsAClayWhoseLayersHoldLessWaterInAPatternWithAnOffset)
{
    Options options;
    options.OffsetWindow = 0.24;
    for (const double offset : {-0.2, 0.2}) {
        Pattern pattern = Measure({{{10, 3000}, {20, 2000}}, offset, Copper, 0, 0, 4});
        AddSmectite(pattern, 12.5, 1500, offset);
        for (const double order : {3.0, 4.0, 5.0}) {
            AddLorentzian(pattern, BraggAngle(12.5 / order, Copper) + offset + 0.04, 600, 0.11);
        }
        AddNoise(pattern);
        const std::size_t clay = Cards().size();
        const std::vector<Hit> hits = FullSM(pattern, Database({Smectite}), options).value().Hits;
        ASSERT_TRUE(HitFor(clay, hits)) << offset;
        EXPECT_TRUE(HitFor(clay, hits)->Believed) << offset;
        EXPECT_LT(HitFor(clay, hits)->Fom, 100) << offset;
    }
}

// A clay is tried with its first order on each open peak where it could lie: an unknown peak there is one such start,
// and the worse start must not speak for the clay in the list of hits.
TEST(FullSM, ListsAClayByItsBestStart)
{
    for (const double unknown : {11.0, 16.5}) {
        Pattern pattern = Measure({{{10, 3000}, {20, 2000}}, 0, Copper, 0, 0, 4});
        AddSmectite(pattern, 14, 1500);
        AddLorentzian(pattern, BraggAngle(unknown, Copper), 800, 0.2);
        AddNoise(pattern);
        const std::size_t clay = Cards().size();
        const std::vector<Hit> hits = FullSM(pattern, Database({Smectite}), {}).value().Hits;
        ASSERT_TRUE(HitFor(clay, hits)) << unknown;
        EXPECT_LT(HitFor(clay, hits)->Fom, 400) << unknown;
    }
}

} // namespace
} // namespace kelo::Sm
