#include "numlib/indexing/quadraticform.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

namespace kelo {
namespace {

/// The refinement of a lattice asks for the reflection nearest to a line within narrowing windows of one form and takes
/// the answer within a narrower window from that within a wider one: the one found there if it lies within the
/// narrower window, else none. So it must be for every form and line, ties and all.
TEST(QuadraticForm, TheNearestWithinANarrowerWindowIsTheNearestWithinAWiderOneIfItLiesWithin)
{
    struct Case {
        const char* Name;
        FormTerms Terms;
    };
    const std::vector<Case> cases{
        {"cubic, many equal reflections", {0.01, 0.01, 0.01, 0, 0, 0}},
        {"tetragonal", {0.02, 0.02, 0.005, 0, 0, 0}},
        {"monoclinic, the oblique term", {0.018, 0.0037, 0.0127, 0, 0.0021, 0}},
        {"monoclinic, long edges", {0.0021, 0.0017, 0.0011, 0, -0.0004, 0}},
        {"triclinic", {0.0212, 0.0094, 0.0088, 0.0021, -0.0063, 0.0011}},
    };
    std::mt19937 random(20261230);
    std::uniform_real_distribution<double> share(0, 1);
    int found = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<QuadraticForm> form = MakeForm(c.Terms, 2, 50);
        ASSERT_TRUE(form);
        // Lines at reflections and between them, as far as the twentieth line of a pattern reaches.
        std::vector<double> qs;
        for (int i = 0; i < 400; ++i)
            qs.push_back(0.25 * share(random));
        for (const Miller m : {Miller{1, 0, 0}, Miller{0, 1, 1}, Miller{1, 1, 1}, Miller{2, 0, -1}, Miller{1, -2, 3}})
            qs.push_back(form->Q(m));
        for (const double q : qs)
            for (const double wide : {4e-3, 1e-3, 2e-4}) {
                double wideError = 0;
                const std::optional<Miller> within = form->Nearest(q, wide, &wideError);
                found += within ? 1 : 0;
                for (const double part : {1.0, 0.8, 0.5, 0.1}) {
                    const double narrow = part * wide;
                    double error = 0;
                    const std::optional<Miller> nearest = form->Nearest(q, narrow, &error);
                    const bool inside = within && wideError < narrow;
                    EXPECT_EQ(nearest.has_value(), inside) << q << " " << narrow;
                    if (nearest && inside) {
                        EXPECT_EQ(*nearest, *within) << q << " " << narrow;
                        EXPECT_EQ(error, wideError) << q << " " << narrow;
                    } else {
                        EXPECT_EQ(error, narrow) << q << " " << narrow;
                    }
                }
            }
    }
    // The windows hold reflections often enough that the comparison says something.
    EXPECT_GT(found, 1000);
}

/// Compares the answer of a list of reflections with that of its form for one line and tolerance, asked from the place
/// `from` where one is given; counts the question, and the answer where a reflection gives one.
void ExpectTheSameAnswer(const FormReflections& reflections, const QuadraticForm& form, double at, double tolerance,
                         int& compared, int& found, std::size_t* from = nullptr)
{
    double expectedError = 0;
    double error = 0;
    const std::optional<Miller> expected = form.Nearest(at, tolerance, &expectedError);
    std::optional<Miller> listed;
    if (Miller hkl; from && reflections.Nearest(at, tolerance, hkl, error, *from))
        listed = hkl;
    else if (!from)
        listed = reflections.Nearest(at, tolerance, &error);
    ++compared;
    found += expected ? 1 : 0;
    ASSERT_EQ(listed.has_value(), expected.has_value()) << at << " " << tolerance;
    if (expected) {
        EXPECT_EQ(*listed, *expected) << at << " " << tolerance;
    }
    EXPECT_EQ(error, expectedError) << at << " " << tolerance;
}

/// Compares the answers of a list of reflections with those of its form for lines at random places, at reflections, and
/// at the ends of their windows; counts the questions asked and those answered by a reflection.
void ExpectAnswersAsTheForm(const FormReflections& reflections, const QuadraticForm& form, double highest,
                            std::mt19937& random, int& compared, int& found)
{
    std::uniform_real_distribution<double> share(0, 1);
    std::vector<double> qs;
    // The highest most of all, where a list that holds too few reflections lacks them.
    for (int i = 0; i < 30; ++i)
        qs.push_back(highest * (i < 20 ? share(random) : 1 - 0.05 * share(random)));
    for (const Miller m : {Miller{1, 0, 0}, Miller{0, 1, 0}, Miller{1, 1, 0}, Miller{1, -1, 1}, Miller{2, 1, -1}})
        if (form.Q(m) < highest)
            qs.push_back(form.Q(m));
    for (const double q : qs)
        for (const double tolerance : {1e-3, 3e-4, 1e-4}) {
            std::vector<double> asked{q};
            // Just within and just beyond the window of the reflection nearest to q.
            if (double error = 0; form.Nearest(q, 4 * tolerance, &error))
                asked.insert(asked.end(), {q + error - tolerance * (1 - 1e-12), q - error + tolerance});
            for (const double at : asked) {
                if (at <= 0 || at + tolerance > highest)
                    continue;
                ExpectTheSameAnswer(reflections, form, at, tolerance, compared, found);
            }
        }
}

/// Forms of edges of 2.5 to 50 angstrom, orthorhombic, monoclinic and triclinic in turn, with random cross terms within
/// the angles that MakeForm allows; first three of equal edges whose reflections coincide.
std::vector<FormTerms> SomeForms(std::mt19937& random, std::size_t count)
{
    std::uniform_real_distribution<double> share(0, 1);
    std::vector<FormTerms> terms{
        {0.01, 0.01, 0.01, 0, 0, 0}, {0.02, 0.02, 0.005, 0.02, 0, 0}, {0.02, 0.02, 0.005, 0, 0, 0}};
    while (terms.size() < count) {
        const auto square = [&] { return 1 / std::pow(2.5 + 47.5 * share(random) * share(random), 2); };
        FormTerms t{square(), square(), square(), 0, 0, 0};
        const int kind = int(terms.size()) % 3;
        if (kind >= 1)
            t[4] = 1.6 * (share(random) - 0.5) * std::sqrt(t[0] * t[2]);
        if (kind == 2) {
            t[3] = 1.6 * (share(random) - 0.5) * std::sqrt(t[0] * t[1]);
            t[5] = 1.6 * (share(random) - 0.5) * std::sqrt(t[1] * t[2]);
        }
        if (MakeForm(t, 2, 50))
            terms.push_back(t);
    }
    return terms;
}

/// The reflections up to this Q of forms of SomeForms are listed for the tests of their answers.
constexpr double ListedUpTo = 0.12;

/// Calls `ask` with each of `count` forms of SomeForms and the list of its reflections up to ListedUpTo.
template <class Ask>
void ForListsOfSomeForms(std::mt19937& random, std::size_t count, Ask ask)
{
    for (const FormTerms& t : SomeForms(random, count)) {
        const std::optional<QuadraticForm> form = MakeForm(t, 2, 50);
        ASSERT_TRUE(form);
        const FormReflections reflections(*form, ListedUpTo);
        ask(*form, reflections);
    }
}

/// The list of a form's reflections answers as the form itself does, ties and all: for cells of equal edges whose
/// reflections coincide, with and without cross terms, with edges up to 50 angstrom, and for lines at reflections,
/// between them and at the ends of their windows.
TEST(QuadraticForm, ShortestBasisOfAnyBasisOfALatticeIsItsShortestThreeVectors)
{
    // A reduced triclinic form, taken on other bases of its lattice: each gives back its three shortest vectors, the
    // same squares whatever the basis, and the same determinant.
    const FormTerms reduced{0.0213, 0.0297, 0.0355, 0.0071, -0.0042, 0.0125};
    const auto determinant = [](const FormTerms& t) {
        const double a = t[0], b = t[1], c = t[2], d = t[3] / 2, e = t[4] / 2, f = t[5] / 2;
        return a * (b * c - f * f) - d * (d * c - f * e) + e * (d * f - b * e);
    };
    using Basis = std::array<std::array<double, 3>, 3>;
    const std::vector<Basis> bases{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
                                   {{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}},
                                   {{{1, 0, 0}, {2, 1, 0}, {-1, 3, 1}}},
                                   {{{0, 0, 1}, {1, 1, 1}, {-1, 0, 2}}},
                                   {{{3, 1, -1}, {1, 0, 0}, {0, 1, 0}}}};
    std::array<double, 3> squares{reduced[0], reduced[1], reduced[2]};
    std::ranges::sort(squares);
    for (const Basis& basis : bases) {
        const FormTerms other = ChangedBasis(reduced, basis);
        EXPECT_NEAR(determinant(other), determinant(reduced), 1e-12);
        const FormTerms shortest = ShortestBasis(other);
        std::array<double, 3> found{shortest[0], shortest[1], shortest[2]};
        std::ranges::sort(found);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(found[i], squares[i], 1e-12) << i;
        EXPECT_NEAR(determinant(shortest), determinant(reduced), 1e-12);
    }
    // A basis with a half takes the lattice of twice the cell: a quarter of the determinant.
    EXPECT_NEAR(determinant(ChangedBasis(reduced, {{{0.5, 0.5, 0}, {0, 1, 0}, {0, 0, 1}}})), determinant(reduced) / 4,
                1e-12);
}

TEST(FormReflections, AnswerAsTheFormDoes)
{
    std::mt19937 random(7);
    int compared = 0;
    int found = 0;
    ForListsOfSomeForms(random, 300, [&](const QuadraticForm& form, const FormReflections& reflections) {
        ExpectAnswersAsTheForm(reflections, form, ListedUpTo, random, compared, found);
    });
    EXPECT_GT(compared, 20000);
    EXPECT_GT(found, compared / 4);
}

/// A list asked from a place of its own for each line, the one that an earlier answer left, or any other, answers as
/// the form does: the place only tells where the walk begins.
TEST(FormReflections, AnswerAsTheFormDoesFromAnyPlace)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<double> share(0, 1);
    int compared = 0;
    int found = 0;
    ForListsOfSomeForms(random, 60, [&](const QuadraticForm& form, const FormReflections& reflections) {
        // Lines in turn, down again and at random, each from the place that the answer before left; and from the
        // start, the middle of a list, a few steps in and beyond its end.
        std::vector<double> qs;
        for (int i = 0; i < 40; ++i)
            qs.push_back(ListedUpTo * 0.98 * (i < 20 ? (i + share(random)) / 20 : share(random)));
        std::size_t carried = 0;
        for (const double tolerance : {1e-3, 1e-4})
            for (const double q : qs)
                for (const std::size_t start :
                     {carried, std::size_t(0), std::size_t(3), std::size_t(150), std::size_t(1000000)}) {
                    std::size_t from = start;
                    ExpectTheSameAnswer(reflections, form, q, tolerance, compared, found, &from);
                    if (start == carried)
                        carried = from;
                }
    });
    EXPECT_GT(compared, 20000);
    EXPECT_GT(found, compared / 4);
}

/// Where a line lies halfway between two indices l of one h and k, rounding alone tells which the search for the
/// nearest reflection weighs, and where q and the window reach just to an index h or k the walk's bounds do: the list
/// answers as the form there too, ties and all.
TEST(FormReflections, AnswerAsTheFormDoesAtTheEdgesOfTheWalk)
{
    std::mt19937 random(13);
    std::uniform_real_distribution<double> share(0, 1);
    int compared = 0;
    int found = 0;
    ForListsOfSomeForms(random, 150, [&](const QuadraticForm& form, const FormReflections& reflections) {
        const auto& [a, b, c, d, e, f] = form.Terms;
        std::vector<double> qs;
        for (int i = 0; i < 12; ++i) {
            // Q at l + 1/2 of a random h and k, and just beside it.
            const double h = std::floor(share(random) * 4);
            const double k = std::floor(share(random) * 7) - 3;
            const double l = std::floor(share(random) * 9) - 4 + 0.5;
            const double q = a * h * h + b * k * k + c * l * l + d * h * k + e * h * l + f * k * l;
            for (const double near : {-1e-12, 0.0, 1e-12})
                qs.push_back(q * (1 + near));
        }
        for (const double tolerance : {1e-3, 3e-4}) {
            std::vector<double> asked = qs;
            // q + tolerance at the square of an index over the edge: where the walk's last h or k begins.
            for (int i = 1; i < 5; ++i)
                for (const double edge : {form.Edges[0], form.Edges[1]})
                    for (const double near : {-1e-12, 0.0, 1e-12})
                        asked.push_back(i * i / (edge * edge) * (1 + near) - tolerance);
            for (const double at : asked) {
                if (at <= 0 || at + tolerance > ListedUpTo)
                    continue;
                ExpectTheSameAnswer(reflections, form, at, tolerance, compared, found);
            }
        }
    });
    EXPECT_GT(compared, 5000);
    EXPECT_GT(found, compared / 4);
}

/// A list of reflections listed again for the forms that refine its own, each a little larger or smaller than the one
/// before and up to a higher or lower Q, or for a form of another cell, answers as each of those forms does: none of
/// the reflections that a form brings below the bound is missing.
TEST(FormReflections, ListedAgainForRefinedFormsAnswerAsTheyDo)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> share(0, 1);
    int compared = 0;
    int found = 0;
    int steps = 0;
    const std::vector<FormTerms> forms = SomeForms(random, 120);
    FormReflections reflections;
    for (std::size_t f = 0; f < forms.size(); ++f) {
        FormTerms t = forms[f];
        for (int step = 0; step < 6; ++step) {
            // Steps of up to 1 %, 3 % and 10 %: the larger reach past the bound, and beyond it.
            const double size = std::array{0.01, 0.03, 0.1}[std::size_t(step % 3)];
            FormTerms next = t;
            for (std::size_t i = 0; i < next.size(); ++i)
                if (i < 3)
                    next[i] *= 1 + size * (2 * share(random) - 1);
                else if (next[i] != 0)
                    next[i] += size * (2 * share(random) - 1) * std::sqrt(next[0] * next[2]) / 4;
            const std::optional<QuadraticForm> form = MakeForm(next, 2, 50);
            if (!form)
                continue;
            t = next;
            const double highest = 0.11 + 0.01 * share(random);
            reflections.List(*form, highest);
            ++steps;
            ExpectAnswersAsTheForm(reflections, *form, highest, random, compared, found);
        }
    }
    EXPECT_GT(steps, 500);
    EXPECT_GT(compared, 30000);
    EXPECT_GT(found, compared / 4);
}

} // namespace
} // namespace kelo
