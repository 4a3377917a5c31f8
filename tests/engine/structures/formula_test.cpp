#include "engine/core/errorhandler.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/formula.h"
#include "platform/numbertext.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <set>

namespace kelo {
namespace {

/// The amounts in the order of the atomic numbers.
QString Parsed(const QString& formula)
{
    const PerElement<float> amounts = ParseFormula(formula);
    QStringList parts;
    for (int entry = 1; entry <= ElementEntries; ++entry)
        if (amounts[entry] != 0)
            parts << Element[entry].Symbol + NumText(amounts[entry]);
    return parts.join(u' ');
}

TEST(Elements, HaveTheirPlacesWeightsAndAbsorption)
{
    ASSERT_TRUE(LoadAtomData());
    const ElemRec& iron = Element[26];
    EXPECT_EQ(iron.Name, "Iron");
    EXPECT_EQ(QPoint(iron.Column, iron.Row), QPoint(8, 4));
    EXPECT_NEAR(iron.Weight, 55.845, 0.01);
    EXPECT_NEAR(iron.MAC[0], 302, 6); // Cu radiation lies above iron's edge,
    EXPECT_NEAR(iron.MAC[3], 56, 2);  // and Co below it

    std::set<std::pair<int, int>> places;
    for (int entry = 1; entry <= ElementEntries; ++entry)
        places.insert({Element[entry].Column, Element[entry].Row});
    EXPECT_EQ(places.size(), 106U);
}

TEST(Formula, Grammar)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Fe2O3", "O3 Fe2"},
        {"CaSO4!2H2O", "H4 O6 S1 Ca1"},
        {"CaSO4•2H2O", "H4 O6 S1 Ca1"},
        {"(Fe,Mg)2SiO4", "O4 Mg1 Si1 Fe1"},
        {"(Fe0.5,Mg0.5)2", "Mg0.5 Fe0.5"},
        {"[Fe(CN)6]3", "C18 N18 Fe3"},
        {"((OH)2Mg)3", "H6 O6 Mg3"},
        {"O 2", "O2"},
        {"Fe 2O", "O2 Fe1"},
        {"O0", "O1"},
        {"Fe1/2", "Fe1"},
        {"2NaCl 3KBr", "Na2 Cl2 K3 Br3"},
        {"2H2O 3NaCl", "H4 O6 Na2 Cl2"},
        {"2H2O?3NaCl", "H4 O2 Na3 Cl3"},
        {"O-2", "O2"},
        {"Fe+3O", "O1 Fe1"},
        {"(OH", "H1 O1"},
        {"Xx2O", "O2"},
        {"D2O", "O1 D2"},
    };
    for (const auto& [formula, amounts] : cases)
        EXPECT_EQ(Parsed(formula), amounts) << formula;
}

TEST(Formula, TooDeepANestingKeepsWhatCameBeforeAndIsLogged)
{
    EXPECT_EQ(Parsed("Na" + QString(11, u'(') + "O" + QString(11, u')')), "Na1");
    EXPECT_TRUE(BytesOf(ErrLogPath()).contains("pcf"));
}

TEST(Formula, DensityAndUnitsFollowFromEachOther)
{
    constexpr float QuartzVolume = 113.01F;
    DensityFields fields{.Formula = " SiO2 ", .Units = "3"};
    UpdateDensity(DensityMode::FromUnits, QuartzVolume, fields);
    EXPECT_EQ(fields.Density, "2.6484");

    fields.Density = "5.3";
    UpdateDensity(DensityMode::UnitsFromDensity, QuartzVolume, fields);
    EXPECT_EQ(fields.Units, "6.0");
    EXPECT_EQ(CellUnits, 3);

    fields.Formula = "quartz";
    UpdateDensity(DensityMode::FromUnits, QuartzVolume, fields);
    EXPECT_EQ(User().LastStatus(), "Unable to Parse the Chemical Formula!");
}

} // namespace
} // namespace kelo
