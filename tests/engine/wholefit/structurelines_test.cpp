// The intensity derivatives that the fitting takes from the reflection calculator are those of the structure as the
// fitting holds it, in the axes of its own setting.

#include "engine/structures/atomdata.h"
#include "engine/structures/axissettings.h"
#include "engine/structures/scattering.h"
#include "engine/structures/support/teststructures.h"
#include "engine/wholefit/wholefit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelo {
namespace {

constexpr double CuKa1 = 1.5405929;
constexpr int Kinds = 5; // x, y, z, B, occupancy

// The scan starts at 1 and includes the last index, and the first entry with the symbol wins. A
// symbol that no entry has gives 0, an index the scan itself never yields.
int EntryOfSymbol(const QString& symbol)
{
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry)
        if (SpaceGroupTable[entry].Symbol == symbol)
            return entry;
    return 0;
}

/// Aragonite in Pnma, or the same atoms on the axes of Pbnm, whose table entry has the other axis setting.
Structure Aragonite(bool pbnm)
{
    Structure s = MakeStructure("Pnma (62)", {5.741F, 4.9616F, 7.9687F, 90, 90, 90},
                                {{"Ca", {0.7598F, 0.25F, 0.4150F}, 0.5F},
                                 {"C", {0.0853F, 0.25F, 0.7622F}, 0.6F},
                                 {"O", {0.0957F, 0.25F, 0.9225F}, 0.7F},
                                 {"O", {0.0873F, 0.4735F, 0.6803F}, 0.8F}});
    if (pbnm) {
        const int entry = EntryOfSymbol("Pbnm");
        // The setting passed is the opposite of the entry's: an entry with 1 gives 2, any other
        // gives 1. The cell's setting is then cleared before the space group is set from the Pbnm
        // entry, so nothing left by the swap is carried into that call.
        SwapSetting(s, SpaceGroupTable[entry].AxisSetting == 1 ? 2 : 1, true);
        s.Cell.AxisSetting = 0;
        SetSpaceGroup(s.Cell, entry);
    }
    return s;
}

TEST(StructureLines, TheDerivativesAreThoseOfTheStructuresOwnAxes)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    // With a setting of 0 here, the Pbnm pass would no longer test an entry that has an axis
    // setting of its own.
    ASSERT_NE(SpaceGroupTable[EntryOfSymbol("Pbnm")].AxisSetting, 0);
    for (const bool pbnm : {false, true}) {
        SCOPED_TRACE(pbnm ? "Pbnm" : "Pnma");
        const Structure s = Aragonite(pbnm);
        std::vector<ParamDescRec> params;
        // Atoms count from 1 and an owner is the negated atom number, so the four atoms with five
        // kinds each ask for 20 derivatives, the kind running fastest.
        for (int atom = 1; atom <= s.AtomCount(); ++atom)
            for (int kind = 0; kind < Kinds; ++kind)
                params.push_back({-atom, kind, 1});
        const StructureLines base = CalculateStructureLines(s, CuKa1, 10, 70, params);
        ASSERT_GT(base.Lines.size(), 20U);
        ASSERT_EQ(base.Derivs.size(), base.Lines.size() * params.size());
        // Each shift works on a copy, so steps never add up in the structure. The empty parameter
        // list asks for intensities alone.
        const auto moved = [&s](int atom, int kind, float step) {
            Structure t = s;
            AtomRec& a = t.Atoms[atom];
            if (kind < 3)
                a.Xyz.at(std::size_t(kind)) += step;
            else if (kind == 3)
                a.Biso += step;
            else
                a.Occupancy += step;
            return CalculateStructureLines(t, CuKa1, 10, 70, {});
        };
        int wrong = 0;
        for (std::size_t p = 0; p < params.size(); ++p) {
            constexpr float Step = 1e-4F;
            const StructureLines up = moved(-params[p].Owner, params[p].Code, Step);
            const StructureLines down = moved(-params[p].Owner, params[p].Code, -Step);
            // Lines are compared by index below, so a step that added or dropped a reflection
            // would pair different ones.
            ASSERT_EQ(up.Lines.size(), base.Lines.size());
            ASSERT_EQ(down.Lines.size(), base.Lines.size());
            for (std::size_t j = 0; j < base.Lines.size(); ++j) {
                const double numeric = (up.Lines[j].RawI - down.Lines[j].RawI) / (2 * Step);
                const double analytic = base.Derivs[j * params.size() + p];
                // The tolerance grows with the line and with the slope: an intensity of 100 and a
                // difference of 50 allow 0.2 + 1 + 0.001 = 1.201. The count rises only for a
                // mismatch, and the first three are printed while the rest still count towards the
                // final check.
                if (std::abs(analytic - numeric) > 2e-3 * base.Lines[j].RawI + 2e-2 * std::abs(numeric) + 1e-3 &&
                    ++wrong <= 3)
                    ADD_FAILURE() << "atom " << -params[p].Owner << " kind " << params[p].Code << " line " << j << ": "
                                  << analytic << " where the difference gives " << numeric;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
} // namespace kelo
