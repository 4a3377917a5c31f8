#include "engine/core/errorhandler.h"
#include "engine/core/status.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/formula.h"
#include "platform/numbertext.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <QFile>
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
        // Members that all have counts of their own give their shares of the site; else they share it equally.
        {"(Fe0.5,Mg0.5)2", "Mg1 Fe1"},
        {"(Mg1.8,Fe0.2)SiO4", "O4 Mg1.8 Si1 Fe0.2"},
        {"(OH,F)2", "H1 O1 F1"},
        {"(Fe0.5,Mg)2", "Mg1 Fe0.5"},
        {"Ca(Mg,Fe(OH)2)", "H1 O1 Mg0.5 Ca1 Fe0.5"},
        // A group whose only commas are those of a group within it counts them as its members all the same.
        {"((Fe,Mg)2SiO4)3", "O6 Mg1.5 Si1.5 Fe1.5"},
        {"((Fe,Mg)2Si)3", "Mg1.5 Si1.5 Fe1.5"},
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
        // The dot of an adduct, in print or typed as "*", ends the multiplier of the part before it.
        {"CuSO4·5H2O", "H10 O9 S1 Cu1"},
        {"CuSO4*5H2O", "H10 O9 S1 Cu1"},
        {"5H2O·CuSO4", "H10 O9 S1 Cu1"},
        {"2CuO·CO2", "C1 O4 Cu2"},
        {"K4[Fe(CN)6]*3H2O", "H6 C6 N6 O3 K4 Fe1"},
        {"Fe₂O₃", "O3 Fe2"},
    };
    for (const auto& [formula, amounts] : cases)
        EXPECT_EQ(Parsed(formula), amounts) << formula;
}

TEST(Formula, AFormulaThatCannotBeReadToItsEndHoldsNothingAndIsLogged)
{
    const QString tooDeep = "Na" + QString(11, u'(') + "O" + QString(11, u')');
    const QString tooMany = "SiO2!" + QString(45, u'9') + "H2O";
    for (const QString& formula : {tooDeep, tooMany}) {
        QFile::remove(ErrLogPath());
        EXPECT_EQ(Parsed(formula), "") << formula;
        EXPECT_EQ(KnownFormulaWeight(formula), 0) << formula;
        EXPECT_TRUE(BytesOf(ErrLogPath()).contains("pcf")) << formula;

        // The density of the part read so far would pass for the compound's.
        ShowIdle();
        DensityFields fields{.Formula = formula, .Units = "2"};
        UpdateDensity(DensityMode::FromUnits, 100, fields);
        EXPECT_EQ(CellDensity, 0) << formula;
        EXPECT_EQ(User().LastStatus(), "Unable to Parse the Chemical Formula!") << formula;
    }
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

TEST(Formula, ASymbolThatIsNoElementGivesNoWeightOrDensity)
{
    EXPECT_NEAR(KnownFormulaWeight("CuSO4·5H2O"), 249.68, 0.02);
    EXPECT_EQ(KnownFormulaWeight("Fe2O3"), FormulaElems("Fe2O3"));
    QStringList unknown;
    ParseFormula("SiQ2O4", &unknown);
    EXPECT_EQ(unknown, QStringList{"Q"});

    // Weighed without the symbol, a mistyped silicate would pass for a density of oxygen alone.
    for (const char* typo : {"SiQ2O4", "Xx2O3", "Mg2SiO4!Hh2O"}) {
        EXPECT_EQ(KnownFormulaWeight(typo), 0) << typo;
        ShowIdle();
        DensityFields fields{.Formula = "Mg2SiO4", .Units = "4"};
        UpdateDensity(DensityMode::FromUnits, 290, fields);
        ASSERT_GT(CellDensity, 3);
        fields = {.Formula = typo, .Units = "4", .Density = "3.2"};
        UpdateDensity(DensityMode::FromUnits, 290, fields);
        EXPECT_EQ(CellDensity, 0) << typo;
        EXPECT_EQ(CellFormula, typo);
        EXPECT_EQ(User().LastStatus(), "Unable to Parse the Chemical Formula!") << typo;
        EXPECT_EQ(fields.Units, "4");
        EXPECT_EQ(fields.Density, "3.2");
    }
}

} // namespace
} // namespace kelo
