#include "numlib/indexing/quadraticform.h"

#include <gmock/gmock.h>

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

/// The list of a form's reflections answers as the form itself does, ties and all: for cells of equal edges whose
/// reflections coincide, with and without cross terms, with edges up to 50 angstrom, and for lines at reflections,
/// between them and at the ends of their windows.
TEST(FormReflections, AnswerAsTheFormDoes)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> share(0, 1);
    std::vector<FormTerms> terms{
        {0.01, 0.01, 0.01, 0, 0, 0}, {0.02, 0.02, 0.005, 0.02, 0, 0}, {0.02, 0.02, 0.005, 0, 0, 0}};
    while (terms.size() < 300) {
        // Edges of 2.5 to 50 angstrom, and random cross terms within the angles that MakeForm allows.
        const auto square = [&] { return 1 / std::pow(2.5 + 47.5 * share(random) * share(random), 2); };
        FormTerms t{square(), square(), square(), 0, 0, 0};
        const int kind = int(terms.size()) % 3; // orthorhombic, monoclinic, triclinic
        if (kind >= 1)
            t[4] = 1.6 * (share(random) - 0.5) * std::sqrt(t[0] * t[2]);
        if (kind == 2) {
            t[3] = 1.6 * (share(random) - 0.5) * std::sqrt(t[0] * t[1]);
            t[5] = 1.6 * (share(random) - 0.5) * std::sqrt(t[1] * t[2]);
        }
        if (MakeForm(t, 2, 50))
            terms.push_back(t);
    }
    int compared = 0;
    int found = 0;
    for (const FormTerms& t : terms) {
        const std::optional<QuadraticForm> form = MakeForm(t, 2, 50);
        ASSERT_TRUE(form);
        constexpr double Highest = 0.12;
        const FormReflections reflections(*form, Highest);
        std::vector<double> qs;
        for (int i = 0; i < 30; ++i)
            qs.push_back(0.1 * share(random));
        for (const Miller m : {Miller{1, 0, 0}, Miller{0, 1, 0}, Miller{1, 1, 0}, Miller{1, -1, 1}, Miller{2, 1, -1}})
            if (form->Q(m) < 0.1)
                qs.push_back(form->Q(m));
        for (const double q : qs)
            for (const double tolerance : {1e-3, 3e-4, 1e-4}) {
                std::vector<double> asked{q};
                // Just within and just beyond the window of the reflection nearest to q.
                if (double error = 0; form->Nearest(q, 4 * tolerance, &error))
                    asked.insert(asked.end(), {q + error - tolerance * (1 - 1e-12), q - error + tolerance});
                for (const double at : asked) {
                    if (at <= 0 || at + tolerance > Highest)
                        continue;
                    double expectedError = 0;
                    double error = 0;
                    const std::optional<Miller> expected = form->Nearest(at, tolerance, &expectedError);
                    const std::optional<Miller> listed = reflections.Nearest(at, tolerance, &error);
                    ++compared;
                    found += expected ? 1 : 0;
                    ASSERT_EQ(listed.has_value(), expected.has_value()) << at << " " << tolerance;
                    if (expected) {
                        EXPECT_EQ(*listed, *expected) << at << " " << tolerance;
                    }
                    EXPECT_EQ(error, expectedError) << at << " " << tolerance;
                }
            }
    }
    EXPECT_GT(compared, 20000);
    EXPECT_GT(found, compared / 4);
}

} // namespace
} // namespace kelo
