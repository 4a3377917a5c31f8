/*
 * Checks that a saved list of ICSD paths loses the tails of its entries and yields candidates by
 * file size, and that one entry is exported to a CSF and a CIF file. Both tests create the folder
 * of CsdFile("") before anything is saved or exported there.
 */
#include "engine/core/commands/refdb.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/structures/database/icsdlocation.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/scattering.h"
#include "platform/files.h"
#include "platform/safesave.h"
#include "platform/textfile.h"
#include "support/engine/smallicsd.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(IcsdLocation, KnownFilesAreKeptWithoutTheirTails)
{
    // The two files differ by one byte at the limit. The file of exactly SmallestIcsdFile bytes is
    // offered as a candidate; the one a byte shorter stays in the saved list but is not offered.
    const QString big = WriteScratch("big.mdb", QByteArray(SmallestIcsdFile, 'x'));
    const QString small = WriteScratch("small.mdb", QByteArray(SmallestIcsdFile - 1, 'x'));
    MakeFolder(CsdFile(""));
    SaveIcsdList({big + " <ICSD 2024>", small, "  "});
    EXPECT_EQ(ReadLines(CsdFile("icsd.fiz")), (QStringList{big, small, ""}));
    EXPECT_EQ(IcsdCandidates("/icsd/icsd.mde"), (QStringList{big, "/icsd/icsd.mde"}));
}

TEST(IcsdLocation, AnEntryIsExportedOnce)
{
    ASSERT_FALSE(LoadSGTables(true));
    MakeFolder(CsdFile(""));
    const QString icsd = SmallIcsdConversion().IcsdPath;
    const QString csf = ExportIcsdEntry(icsd, 60000, {});
    CloseIcsd();
    ASSERT_EQ(csf, IcsdExportPath(60000, "csf"));
    EXPECT_TRUE(FileExists(csf));
    EXPECT_TRUE(FileExists(IcsdExportPath(60000, "cif")));
    // The marker text shows whether a second export writes again: it survives, so a CSF already
    // present is returned as it stands.
    SaveBytes(csf, "kept");
    EXPECT_EQ(ExportIcsdEntry(icsd, 60000, {}), csf);
    EXPECT_EQ(ReadText(csf), "kept");
    EXPECT_TRUE(ExportIcsdEntry(icsd, 12345, {}).isEmpty());
    CloseIcsd();
}

} // namespace
} // namespace kelo
