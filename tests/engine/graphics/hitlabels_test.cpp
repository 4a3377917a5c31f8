/*
 * Checks how a card's name and formula become the text of the legend and of a line label. Both
 * texts are built from a small made-up card and the shared RefDbOptions, which have to be set
 * first.
 */
#include "engine/graphics/match/hitsticks.h"
#include "engine/model/refdatabases.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

CardEntry Hit(int mineralGroup, const QString& name, const QString& formula)
{
    CardEntry hit;
    hit.MineralGroup = mineralGroup;
    hit.Name = name;
    hit.Formula = formula;
    // With a maximum of 100, a line's intensity is also its percentage.
    hit.MaxIntensity = 100;
    return hit;
}

TEST(HitLabels, TheLegendNamesEveryHitAndTheFormulaStandsForANameAllInBrackets)
{
    RefDbOptions.PDFNumLegends = false;
    RefDbOptions.FormulaMineralsOnly = false;
    const struct {
        int MineralGroup;
        const char* Name;
        const char* Formula;
        const char* Legend;
    } cases[] = {
        {0, "Zinc Oxide", "Zn O", "Zinc Oxide - Zn O"},
        {1, "Zincite, syn", "Zn O", "Zincite, syn"},
        {1, "Zincite (high pressure)", "Zn O", "Zincite"},
        {0, "(Cr.938V.062)N", "(Cr.938 V.062) N", "(Cr.938 V.062) N"},
        {1, "(Mg,Fe)2SiO4", "(Mg , Fe)2 Si O4", "(Mg , Fe)2 Si O4"},
        // The rare-earth species of one mineral stay apart.
        {1, "Monazite-(La)", "La P O4", "Monazite-(La)"},
        {1, "Monazite-(Ce) (syn)", "Ce P O4", "Monazite-(Ce)"},
    };
    for (const auto& [group, name, formula, legend] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(HitLegendText(Hit(group, name, formula)), QString(legend));
    }
}

TEST(HitLabels, ALineOfAMineralWithoutAShortNameIsLabelledByItsFormula)
{
    RefDbOptions.FormulaMineralsOnly = false;
    const LineRec line{.D = 2.5F, .Intensity = 50, .H = 1, .K = 1, .L = 0};
    const LineLabelItems items{.Phase = true, .Hkl = true, .Intensity = true};
    // The parts follow one another without spaces: name, indices in brackets, then 50 of 100 as a
    // percentage.
    EXPECT_EQ(LineLabelText(Hit(1, "Quartz, low", "Si O2"), line, items), QString("Quartz, low(110)=50%"));
    EXPECT_EQ(LineLabelText(Hit(1, "(Mg,Fe)2SiO4", "(Mg , Fe)2 Si O4"), line, items),
              QString("(Mg , Fe)2 Si O4(110)=50%"));
    EXPECT_EQ(LineLabelText(Hit(1, "Fluocerite-(Nd)", "Nd F3"), line, items), QString("Fluocerite-(Nd)(110)=50%"));
}

} // namespace
} // namespace kelo
