/*
 * Checks that ConfirmQuantData asks about the anode and the slit only when the global PlotState
 * and Prefs depart from what the analysis assumes, with scripted answers standing in for the user.
 */
#include "engine/core/commands/later.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(ConfirmQuantData, AsksOnlyWhatTheDataDoNotMeet)
{
    PlotState.AnodeIndex = 0; // copper
    Prefs.OverlayVariableSlit = false;
    EXPECT_TRUE(Command::ConfirmQuantData());
    EXPECT_TRUE(User().Messages.isEmpty());

    PlotState.AnodeIndex = 1;
    User().Answers = {Answer::Cancel};
    EXPECT_FALSE(Command::ConfirmQuantData());
    EXPECT_EQ(User().LastMessage(), "RIR Quant Assumes Copper Radiation Data - Proceed?");

    // The anode index is still 1, so both questions are due: Ok to the first leads to the second,
    // whose Cancel alone makes the result false.
    Prefs.OverlayVariableSlit = true;
    User().Answers = {Answer::Ok, Answer::Cancel};
    EXPECT_FALSE(Command::ConfirmQuantData());
    EXPECT_EQ(User().LastMessage(), "RIR Quant Assumes 'Fix-Slit' Data - Proceed?");
    // Only Ok to both lets the analysis proceed.
    User().Answers = {Answer::Ok, Answer::Ok};
    EXPECT_TRUE(Command::ConfirmQuantData());
}

} // namespace
} // namespace kelo
