#include "engine/model/scans.h"
#include "engine/services/work/loadedscans.h"
#include "engine/wholefit/refinetips.h"
#include "engine/wholefit/wholefit.h"
#include "support/engine/flatscan.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(WholeFitTips, AreGivenOnceForAPatternAsQuestionsOrInTheLog)
{
    InstallPattern(LevelScan("fine.xy", 10, 0.01F, 9001, 100));
    ForgetRefinementTips();
    CurrentWPFModel = NewWPFModel();
    CurrentWPFModel.Global.From2T = 10;
    CurrentWPFModel.Global.To2T = 100;
    CurrentWPFModel.Global.BackOrder = 0;
    SetParam(CurrentWPFModel.Global.BackCoef[0], 3000);

    // Declined, the step stays; the high background is accepted with OK.
    User().Answers = {Answer::No, Answer::Ok};
    QStringList log;
    EXPECT_TRUE(OfferRefinementTips(true, log));
    ASSERT_EQ(User().Messages.size(), 2);
    EXPECT_EQ(User().Messages[0], "Tip: You can speed up refinement by changing the scan stepsize to 0.02?");
    EXPECT_EQ(User().Messages[1], "Tip: high background pattern could be difficult to fit. Fixed background model or "
                                  "CPS data is recommended.");
    EXPECT_FLOAT_EQ(CurrentScan.StepSize, 0.01F);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(OfferRefinementTips(true, log)) << "once for a pattern";
    EXPECT_EQ(User().Messages.size(), 2);

    // Without questions they go to the log; cancelled, the refinement does not start.
    ForgetRefinementTips();
    EXPECT_TRUE(OfferRefinementTips(false, log));
    EXPECT_EQ(log.size(), 2);
    ForgetRefinementTips();
    User().Answers = {Answer::No, Answer::Cancel};
    EXPECT_FALSE(OfferRefinementTips(true, log));

    // Accepted, the scans are resampled to the coarser step.
    ForgetRefinementTips();
    User().Answers = {Answer::Yes, Answer::Yes, Answer::Ok}; // and the adjacent points averaged
    EXPECT_TRUE(OfferRefinementTips(true, log));
    EXPECT_FLOAT_EQ(CurrentScan.StepSize, 0.02F);
}

} // namespace
} // namespace kelo
