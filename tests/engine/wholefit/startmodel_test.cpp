/*
 * Runs two tables of cases through the choice of what a whole-pattern fit starts from and through
 * the handover of a profile fit's peak shape, each row standing on its own.
 */
#include "engine/wholefit/startmodel.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(WholeFitStartModel, AsksOnlyWhenOverlaysThatCanBePhasesMeetTheControlFile)
{
    struct Case {
        ShownOverlays Overlays;
        bool File;
        StartModel Expected;
    };
    // Ask is expected only where takeable overlays, 16 at most, meet a file; 16 and 17 sit on
    // either side of that limit, so a comparison off by one fails a row.
    const Case cases[] = {
        {{0, false}, false, StartModel::Empty},
        {{0, false}, true, StartModel::ControlFile},
        {{2, true}, true, StartModel::Ask},
        {{2, true}, false, StartModel::Overlays},
        // Overlays that cannot become phases leave the file unasked, and are still tried without one.
        {{2, false}, true, StartModel::ControlFile},
        {{2, false}, false, StartModel::Overlays},
        // More than 16 count as none.
        {{16, true}, true, StartModel::Ask},
        {{17, true}, true, StartModel::ControlFile},
        {{17, true}, false, StartModel::Empty},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseStartModel(c.Overlays, c.File), c.Expected)
            << c.Overlays.Count << " overlays, takeable " << c.Overlays.Takeable << ", file " << c.File;
}

TEST(WholeFitStartModel, TheProfileFitsShapeFunctionReplacesAllButTheGaussian)
{
    struct Case {
        WPFShape Model;
        ProfileShape Fit;
        WPFShape Expected;
        float Start; // of the first shape term, from an exponent of 1.5 and a mixing of 0.5
    };
    // The start value must follow the shape after the replacement: a pseudo-Voigt model given a
    // Pearson VII fit starts at the exponent 1.5, not at the mixing 0.5, while the Gaussian stays
    // and starts at 0.
    for (const Case& c : {Case{WPFShape::PseudoVoigt, ProfileShape::PearsonVII, WPFShape::PearsonVII, 1.5F},
                          Case{WPFShape::PearsonVII, ProfileShape::PseudoVoigt, WPFShape::PseudoVoigt, 0.5F},
                          Case{WPFShape::PearsonVII, ProfileShape::PearsonVII, WPFShape::PearsonVII, 1.5F},
                          Case{WPFShape::Gaussian, ProfileShape::PearsonVII, WPFShape::Gaussian, 0}}) {
        // A fresh record for each case keeps the shape taken in one row out of the next.
        WPFGlobalRec g;
        g.ShapeChoice = c.Model;
        TakeFitShape(g, c.Fit);
        EXPECT_EQ(g.ShapeChoice, c.Expected) << int(c.Model) << " " << int(c.Fit);
        EXPECT_EQ(DefaultShapeStart(g.ShapeChoice, 1.5F, 0.5F), c.Start);
    }
}

} // namespace
} // namespace kelo
