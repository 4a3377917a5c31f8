#include "engine/core/settings/databasepaths.h"
#include "engine/core/windows.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/databases.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/scattering.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/smallicsd.h"
#include "support/gui/driver.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

class IcsdWindow : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(LoadSGTables(true)); }
    void TearDown() override
    {
        DiscardWindows();
        CloseIcsd();
    }
};

TEST_F(IcsdWindow, AFileChosenByHandIsKeptAndItsReferencePatternsAreBuilt)
{
    const IcsdConversion small = SmallIcsdConversion(); // its database opens with any password
    RefDbPaths.IcsdPath.clear();
    ShowWindow(WindowId::xICSD);
    Settle();
    EXPECT_FALSE(IsEnabled("CalcOK")) << "no file yet";

    User().Files = {small.IcsdPath};
    Click("ReadOK");
    Settle();
    EXPECT_EQ(RefDbPaths.IcsdPath, small.IcsdPath);
    EXPECT_TRUE(TextOf("fList").startsWith(small.IcsdPath + " <"));
    EXPECT_TRUE(IsEnabled("CalcOK"));
    Shoot("xICSD");

    User().Answers = {Answer::Cancel};
    Click("CalcOK");
    Settle();
    EXPECT_TRUE(User().LastMessage().startsWith("You are about to create PDF subfiles [ICSD-ALL] && [ICSD-MIN]"));
    EXPECT_FALSE(FindDB("ICSD-ALL"));
    EXPECT_TRUE(FormOpen(WindowId::xICSD)) << "a refusal leaves the window";

    User().Answers = {Answer::Ok};
    Click("CalcOK");
    Settle();
    EXPECT_FALSE(FormOpen(WindowId::xICSD));
    EXPECT_TRUE(FileExists(CsdFile("ICSD-ALL.csd")));
    const std::optional<int> all = FindDB("ICSD-ALL");
    ASSERT_TRUE(all);
    EXPECT_EQ(RefDB[*all].Count, 2);
    EXPECT_EQ(ReadLines(CsdFile("icsd.fiz")), QStringList{small.IcsdPath});
}

TEST_F(IcsdWindow, ASearchThatFindsNothingSaysSo)
{
    RefDbPaths.IcsdPath.clear();
    ShowWindow(WindowId::xICSD);
    Settle();
    User().EscapeAfterPolls = 0; // the walk of the machine's drives stops at its first folder
    Click("FindOK");
    Settle();
    EXPECT_EQ(User().LastStatus(), "Unable to Find [FIZ Crystal Structure Database File]");
    EXPECT_TRUE(IsEnabled("FindOK"));
}

} // namespace
} // namespace kelo
