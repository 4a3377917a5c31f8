/*
 * Runs the CSD header count and the editorial lookup on small files written to a scratch folder.
 * The expected results come from the header bytes or text lines that each test writes just before
 * the call.
 */
#include "engine/model/refdatabases.h"
#include "engine/structures/files/csdentrypoints.h"
#include "platform/codec.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

QByteArray Header(const char* tag, int count, int second)
{
    Codec out;
    out.WriteRaw(tag).Write<qint32>(count).Write<qint32>(second);
    return out.Bytes();
}

TEST(CsdCountText, ChecksTheHeaderOfADatabaseFile)
{
    // The folder setting is shared state, so it must point at the scratch files before the first
    // count is asked for.
    RefDbPaths.CsdFolder = Scratch();
    WriteScratch("user.csd", Header("gcsd", 1234, 7));
    const CsdCount named = CsdCountText("user.csd");
    EXPECT_TRUE(named.Valid);
    EXPECT_EQ(named.Count, 1234);
    EXPECT_EQ(named.SecondCount, 7);
    EXPECT_TRUE(named.Description.startsWith("user.csd <1234 Structures @")) << named.Description.toStdString();
    const CsdCount byDefault = CsdCountText({});
    EXPECT_TRUE(byDefault.Valid);
    EXPECT_TRUE(byDefault.Description.isEmpty());

    WriteScratch("bad.csd", Header("xcsd", 1, 1));
    EXPECT_FALSE(CsdCountText("bad.csd").Valid);
    // The tag is right here, so the count alone makes the header invalid, yet -1 is still handed
    // back.
    WriteScratch("negative.csd", Header("gcsd", -1, 0));
    const CsdCount negative = CsdCountText("negative.csd");
    EXPECT_FALSE(negative.Valid);
    EXPECT_EQ(negative.Count, -1);
    EXPECT_FALSE(CsdCountText("missing.csd").Valid);
}

TEST(EditorialFromCsf, TakesTheEditLineAndItsContinuations)
{
    WriteScratch("db/q_001.csf", "KELO: x\nEDIT: first\n  second\n  third\nNOTE: n\n");
    EXPECT_EQ(EditorialFromCsf(Scratch("db"), "q"), "first second third");
    // The text ends without a newline or a following record, so the end of the file must close
    // EDIT too.
    WriteScratch("db/r_001.csf", "KELO: x\nEDIT: last");
    EXPECT_EQ(EditorialFromCsf(Scratch("db"), "r"), "last");
    EXPECT_FALSE(EditorialFromCsf(Scratch("db"), "s").has_value());
}

} // namespace
} // namespace kelo
