#include "engine/core/folders.h"
#include "engine/core/parameterfiles.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/textfile.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

void MakeFiles(const QStringList& names)
{
    for (const QString& name : names)
        SaveLines(UserFolder + name, {"x"});
}

TEST(ParameterFiles, MenusLeaveOutTheCurrentSettings)
{
    MakeFiles({"kelo6.ini", "R&D.ini", "Clays.INI", "kelo6.smp"});
    RegWrite("User", "AutoFind", "4"); // the file that stands in for the registry is no settings set
    ASSERT_TRUE(IsRegistryFile(UserFolder + "registry.ini"));
    const auto settings = ListSettingsMenu();
    ASSERT_EQ(settings.size(), 2U);
    EXPECT_EQ(settings[0].Caption, "&1  Clays");
    EXPECT_EQ(settings[1].Caption, "&2  R&&D");
    EXPECT_EQ(ListSearchPresets().at(0).Caption, "&0  Default Search_Match");
    EXPECT_EQ(ListSearchPresets().at(1).Caption, "&1  kelo6");
    // The preset that comes with the program is offered as the search set-up offers it, once.
    EXPECT_EQ(ListSearchPresets().at(2).Caption, "&2  Unknown Specimen");
    MakeFiles({"unknown specimen.smp"});
    EXPECT_EQ(ListSearchPresets().size(), 3U);
}

TEST(ParameterFiles, CuringAFailedStartKeepsTheMacros)
{
    MakeFiles({"kelo6.ini", "kelo6.pal", "kelo6.m07", "Clays.ini"});
    // The key that seals the program's saves is no setting, and stays.
    const auto settingsFiles = [] {
        QStringList files = ListFiles(UserFolder);
        files.removeAll("swap.key");
        return files;
    };
    ResetSettingsFiles(ResetScope::Settings);
    EXPECT_THAT(settingsFiles(), testing::ElementsAre("Clays.ini", "kelo6.m07"));
    ResetSettingsFiles(ResetScope::Everything);
    EXPECT_THAT(settingsFiles(), testing::ElementsAre("Clays.ini"));
}

} // namespace
} // namespace kelo
