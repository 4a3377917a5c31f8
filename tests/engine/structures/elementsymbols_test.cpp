/*
 * Checks how element symbols and atomic numbers are taken from labels, how an atom finds its entry
 * among the scattering factors, and how f' and f'' follow the wavelength. ScatFactorTable is
 * shared by the program and has to be filled by ReadSFTable before entries are compared.
 * AssignScatFactors and ReadScatFactors give their results by changing the atoms passed in, so the
 * tests read the atoms again after each call.
 */
#include "engine/model/elements.h"
#include "engine/structures/anomalous.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/scattering.h"
#include "platform/error.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelo {
namespace {

TEST(ElementSymbols, ComeFromTheStartOfLabelsAndTypes)
{
    // A symbol comes back two characters wide, so carbon is C and a blank. Oh and Wat count as the
    // oxygen of water, and H2O1 as oxygen too, while H2 and H21 stay hydrogen.
    EXPECT_EQ(NormalizeSymbol(u"fe1"), "Fe");
    EXPECT_EQ(NormalizeSymbol(u"FE"), "Fe");
    EXPECT_EQ(NormalizeSymbol(u"Oh1"), "O ");
    EXPECT_EQ(NormalizeSymbol(u"Wat3"), "O ");
    EXPECT_EQ(NormalizeSymbol(u"C"), "C ");
    EXPECT_EQ(NormalizeSymbol(u"H2O1"), "O ");
    EXPECT_EQ(NormalizeSymbol(u"H2"), "H ") << "the second hydrogen";
    EXPECT_EQ(NormalizeSymbol(u"H21"), "H ");
    EXPECT_THROW(NormalizeSymbol(u""), Error);

    EXPECT_EQ(ElementFromLabel(u"Fe3+"), 26);
    EXPECT_EQ(ElementFromLabel(u"O2-"), 8);
    EXPECT_EQ(ElementFromLabel(u"Si1"), 14);
    EXPECT_EQ(ElementFromLabel(u"H2"), 1);
    EXPECT_EQ(ElementFromLabel(u"Xx1"), 0) << "an unknown element is not hydrogen";
    EXPECT_EQ(ElementFromLabel(u""), 0);
    // A vacancy is not vanadium, whose first letter it bears; vanadium's own labels stay its.
    for (const char16_t* vacancy : {u"Va", u"Va1", u"VAC", u"vac2", u"Va0+", u"\u25a1"})
        EXPECT_EQ(ElementFromLabel(vacancy), 0) << QString::fromUtf16(vacancy).toStdString();
    for (const char16_t* vanadium : {u"V", u"V1", u"V5+", u"V2a"})
        EXPECT_EQ(ElementFromLabel(vanadium), 23) << QString::fromUtf16(vanadium).toStdString();
}

TEST(ScatteringFactors, TakeTheEntryOfTheNearestCharge)
{
    ReadSFTable();
    ASSERT_FALSE(ScatFactorTable.empty());
    EXPECT_EQ(ScatCharge("Fe+3"), 3);
    EXPECT_EQ(ScatCharge("O -2"), -2);
    EXPECT_EQ(ScatCharge("Fe"), 0);

    ScatFactorFit fit = ScatFactorFit::Own;
    // The pair holds the atom's charge after the call, since the atom takes the charge of its
    // entry: iron asked for as +4 comes back as Fe+3 and 3. The label is the same in each call, so
    // element and charge alone decide. The check of fit must follow its own call, because the next
    // one overwrites it.
    const auto assigned = [&fit](int element, int charge) {
        AtomRec atom;
        atom.AtomicNumber = element;
        atom.Label = QStringLiteral("X1");
        atom.Charge = charge;
        fit = AssignScatFactors(atom);
        return std::pair(ScatFactorTable[atom.ScatIndex].Species, atom.Charge);
    };
    EXPECT_EQ(assigned(26, 3), std::pair(QStringLiteral("Fe+3"), 3));
    EXPECT_EQ(fit, ScatFactorFit::Own);
    EXPECT_EQ(assigned(26, 4), std::pair(QStringLiteral("Fe+3"), 3)) << "the nearest charge, which the atom takes";
    EXPECT_EQ(fit, ScatFactorFit::OtherCharge);
    EXPECT_EQ(assigned(99, 2), std::pair(ScatFactorTable[0].Species, ScatCharge(ScatFactorTable[0].Species)))
        << "einsteinium, of no entry, takes entry 0";
    EXPECT_EQ(fit, ScatFactorFit::OtherElement);
    EXPECT_EQ(assigned(26, 0).second, 0);
    EXPECT_EQ(assigned(8, -2), std::pair(QStringLiteral("O -2"), -2));
    EXPECT_EQ(assigned(Deuterium, 0).first, QStringLiteral("D"));

    AtomRec unnamed;
    // An index other than 0 is needed here, because entry 0 is what an element without an entry
    // falls back to.
    unnamed.ScatIndex = 5;
    EXPECT_NO_THROW(AssignScatFactors(unnamed));
    EXPECT_EQ(unnamed.ScatIndex, 5) << "an atom of neither element nor label keeps its entry";
}

TEST(AnomalousDispersion, FollowsTheWavelengthAndIsReadOncePerElement)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    Structure s;
    // Atoms count from 1, so 3 is oxygen, 4 uranium, 5 deuterium and 6 hydrogen. Iron stands twice
    // to compare two atoms of one element.
    for (int element : {26, 26, 8, 92, Deuterium, 1}) {
        AddAtom(s);
        s.Atoms.Last().AtomicNumber = element;
    }
    ReadScatFactors(s, 1.54056F);
    ASSERT_TRUE(user.Messages.isEmpty()) << user.LastMessage().toStdString();
    // Iron at copper K-alpha: f' near -1.1 and f'' near 3.2.
    EXPECT_NEAR(s.Atoms[1].FPrime, -1.1, 0.15);
    EXPECT_NEAR(s.Atoms[1].FDoublePrime, 3.2, 0.15);
    EXPECT_EQ(s.Atoms[2].FPrime, s.Atoms[1].FPrime);
    EXPECT_NEAR(s.Atoms[3].FDoublePrime, 0.032, 0.01);
    EXPECT_GT(s.Atoms[4].FDoublePrime, 10);
    // Deuterium disperses as hydrogen, not as the last element of the curves.
    EXPECT_EQ(s.Atoms[5].FPrime, s.Atoms[6].FPrime);
    EXPECT_LT(std::abs(s.Atoms[5].FPrime), 0.01);

    const float copperFPrime = s.Atoms[1].FPrime;
    ReadScatFactors(s, 0.70930F, 1); // molybdenum, atom 1 only
    EXPECT_NE(s.Atoms[1].FPrime, copperFPrime);
    EXPECT_EQ(s.Atoms[2].FPrime, copperFPrime);

    ReadScatFactors(s, 100.0F); // far below the first energy: the first point
    const float soft = s.Atoms[1].FDoublePrime;
    // With 12400 over the wavelength, 100 and 50 angstrom are 124 and 248 eV. Equal f'' at both
    // shows that the curve is held at its first point and not extended.
    ReadScatFactors(s, 50.0F);
    EXPECT_EQ(s.Atoms[1].FDoublePrime, soft);
}

TEST(AnomalousDispersion, TakesTheValuesOfItsOwnSideOfAnEdge)
{
    // f'' steps up at an absorption edge; a line just below an edge absorbs as the atom does below it.
    struct Case {
        int Element;
        float Wavelength;
        float FDoublePrime;
        const char* What;
    };
    // 12400 over an energy in eV gives the wavelength in angstrom: 8060 eV is 1.5385 and 8085 eV
    // is 1.5337. These differ by 0.3 %, yet f'' of holmium goes from 3.8 to 10.2 between them, so
    // interpolating across the edge would miss both.
    const Case cases[] = {
        {67, 1.54056F, 3.8F, "holmium at copper, 23 eV below its L3 edge"},
        {67, 12400 / 8060.0F, 3.8F, "holmium 11 eV below the L3 edge"},
        {67, 12400 / 8085.0F, 10.2F, "holmium 14 eV above the L3 edge"},
        {25, 1.93735F, 0.50F, "manganese at iron, 2 % below its K edge"},
        {23, 2.29100F, 0.48F, "vanadium at chromium, 1 % below its K edge"},
        {26, 1.54056F, 3.20F, "iron at copper, far above its K edge"},
    };
    for (const Case& c : cases) {
        Structure s;
        AddAtom(s);
        s.Atoms[1].AtomicNumber = c.Element;
        ReadScatFactors(s, c.Wavelength);
        // A tenth of the expected value is allowed: 3.8 admits 3.42 to 4.18, far from the 10.2
        // beyond the edge.
        EXPECT_NEAR(s.Atoms[1].FDoublePrime, c.FDoublePrime, 0.1F * c.FDoublePrime) << c.What;
    }
}

} // namespace
} // namespace kelo
