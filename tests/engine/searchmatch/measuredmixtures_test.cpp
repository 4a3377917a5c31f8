// The search on measured mixtures of phases whose lines overlap, with the cards of the reference table.

#include "numlib/searchmatch/search.h"
#include "platform/numberparse.h"
#include "platform/textfile.h"
#include "support/shareddata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace kelo {
namespace {

constexpr double CopperAlpha1 = 1.54056;
constexpr double CopperAlpha2 = 1.54439;

struct Cards {
    Sm::CardList List;
    std::map<std::size_t, QString> Names;
};

/// The cards of the table whose names are given, with the spacings, intensities and indices that it lists.
Cards CardsNamed(const QStringList& names)
{
    Cards cards;
    for (const QString& row : ReadLines(SharedData("references.tsv"))) {
        const QStringList fields = row.split(u'\t');
        if (fields.size() < 10 || !names.contains(fields[1], Qt::CaseInsensitive))
            continue;
        Sm::Card card;
        const QStringList cell = fields[6].split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < 6 && i < cell.size(); ++i)
            card.Cell[i] = static_cast<float>(Val(cell[i]));
        for (const QString& line : fields[9].split(u' ', Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(u':');
            const QStringList hkl = parts.value(2).split(u',');
            Sm::CardLine cardLine{static_cast<float>(Val(parts[0])), static_cast<float>(Val(parts.value(1)))};
            for (qsizetype i = 0; i < 3 && i < hkl.size(); ++i)
                cardLine.Hkl[i] = static_cast<std::int16_t>(ValInt(hkl[i]));
            card.Lines.push_back(cardLine);
        }
        cards.Names[cards.List.Count()] = fields[1].toLower();
        cards.List.Add(std::move(card));
    }
    return cards;
}

Sm::Pattern MeasuredPattern(const QString& file, double zeroError)
{
    Sm::Pattern pattern{{}, CopperAlpha1, CopperAlpha2};
    std::vector<double> angles;
    for (const QString& line : ReadLines(SharedData(file))) {
        if (const std::vector<double> point = LeadingNumbers(line); point.size() >= 2) {
            angles.push_back(point[0]);
            pattern.Counts.Values.push_back(point[1]);
        }
    }
    pattern.Counts.Start = angles.front() + zeroError;
    pattern.Counts.Step = (angles.back() - angles.front()) / static_cast<double>(angles.size() - 1);
    return pattern;
}

QStringList BelievedNames(const Cards& cards, const Sm::Pattern& pattern)
{
    QStringList names;
    // As the shipped preset for an unknown specimen: a two-theta error of up to 0.36 degree.
    const Sm::Result result = Sm::FullSM(pattern, cards.List, {.OffsetWindow = 0.36}).value();
    for (const Sm::Hit& hit : result.Hits) {
        if (hit.Believed)
            names << cards.Names.at(hit.Card);
    }
    names.sort();
    names.removeDuplicates();
    return names;
}

TEST(SearchOfMeasuredMixtures, APhaseThatJoinedFirstDoesNotKeepTheLinesOfOneThatItOverlaps)
{
    SKIP_WITHOUT_SHARED_DATA();
    // A rock of feldspars and clays: microcline's sharp lines lie on illite's broader ones. With the pattern's zero
    // off by 0.1 degree microcline came first and took the shared peaks, and illite stayed out, though the two
    // together explain the pattern better.
    const Cards cards = CardsNamed({"Albite", "Corundum", "Kaolinite", "Illite", "Microcline", "Montmorillonite",
                                    "Labradorite", "Anorthite", "Quartz", "Muscovite", "Orthoclase"});
    ASSERT_GE(cards.List.Count(), 11U);
    const QStringList plain = BelievedNames(cards, MeasuredPattern("patterns/rockjock/mix1.xy", 0));
    const QStringList shifted = BelievedNames(cards, MeasuredPattern("patterns/rockjock/mix1.xy", 0.1));
    for (const char* phase : {"albite", "corundum", "kaolinite", "illite", "microcline", "montmorillonite"})
        EXPECT_TRUE(shifted.contains(phase)) << shifted.join(u' ').toStdString();
    EXPECT_EQ(shifted, plain);
}

// A faint phase whose lines explain most of the peaks that the others leave pays nothing for being faint; a chance
// card does not, that meets only a few of those peaks, or whose lines lie mostly on the other phases' peaks. Corundum
// meets some of the small peaks of the measured analcime that the lines of analcime and celadonite leave.
TEST(SearchOfMeasuredMixtures, AChanceCardAmongThePeaksThePhasesLeaveStaysOut)
{
    SKIP_WITHOUT_SHARED_DATA();
    const Cards cards = CardsNamed({"Analcime", "Celadonite", "Pollucite", "Corundum", "Quartz"});
    const QStringList names = BelievedNames(cards, MeasuredPattern("patterns/rockjock/analcime.xy", 0));
    EXPECT_TRUE(names.contains("analcime")) << names.join(u' ').toStdString();
    EXPECT_FALSE(names.contains("corundum")) << names.join(u' ').toStdString();
}

// Single points of noise look like narrow peaks. On patterns of few counts the smoothing that evens them out came to
// nothing at a step of 0.01 degree, and the width of the peaks came out as that of the noise, where a quarter of the
// step, which interpolates between the points, gave that of the peaks.
TEST(SearchOfMeasuredMixtures, TakesTheWidthOfThePeaksOnAPatternOfFewCountsAtAnyStep)
{
    SKIP_WITHOUT_SHARED_DATA();
    for (const char* file : {"patterns/rruff/alabandite_R070174.xy", "patterns/rruff/pyrargyrite_R050318.xy"}) {
        const Sm::Pattern plain = MeasuredPattern(file, 0);
        Sm::Pattern finer = plain;
        finer.Counts.Step /= 4;
        finer.Counts.Values.clear();
        for (std::size_t i = 0; i + 1 < plain.Counts.Values.size(); ++i) {
            for (int part = 0; part < 4; ++part)
                finer.Counts.Values.push_back(
                    std::lerp(plain.Counts.Values[i], plain.Counts.Values[i + 1], part / 4.0));
        }
        const double width = Sm::EvidenceOfPattern(plain, {}).Widths.LowAngleWidth;
        const double finerWidth = Sm::EvidenceOfPattern(finer, {}).Widths.LowAngleWidth;
        EXPECT_GT(width, 4 * plain.Counts.Step) << file;
        EXPECT_NEAR(finerWidth / width, 1, 0.15) << file << " " << width << " " << finerWidth;
    }
}

// A pattern of a phase that the cards lack, where the cards' own cells explain nothing, may meet a card of another
// compound of a like structure whose cell lies a per cent or two from the phase's. The search with a solid solution's
// cells finds such a card sure on most of the lines, but leaving more of the peaks' area than a tenth, as no phase that
// only so wide a search lets in may; it is no hit.
TEST(SearchOfMeasuredMixtures, APhaseThatTheCardsLackIsNotTakenForACompoundOfALikeCell)
{
    SKIP_WITHOUT_SHARED_DATA();
    const struct {
        const char* File;
        const char* Card;
    } cases[] = {{"patterns/rruff/danburite_R050602.xy", "Pekovite"},
                 {"patterns/rruff/diaboleite_R050270.xy", "Pirquitasite"}};
    for (const auto& [file, card] : cases) {
        const Cards cards = CardsNamed({card});
        ASSERT_GE(cards.List.Count(), 1U) << card;
        const QStringList names = BelievedNames(cards, MeasuredPattern(file, 0));
        EXPECT_TRUE(names.isEmpty()) << file << ": " << names.join(u' ').toStdString();
    }
}

} // namespace
} // namespace kelo
