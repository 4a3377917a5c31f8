// Indexing a measured pattern of a phase whose crystal system the defaults leave out.

#include "engine/core/windows.h"
#include "engine/indexing/indexinghits.h"
#include "engine/indexing/indexingrun.h"
#include "engine/model/indexing.h"
#include "engine/model/reflections.h"
#include "engine/processing/peaks/peaklist.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(SystemHint, HitsOfTheTickedSystemsThatAllFitPoorlySaySo)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/rockjock/barite.xy"));
    PeakFind();
    Cell = {};
    ASSERT_TRUE(ShowWindow(WindowId::xSHKL));
    Settle();
    Click("IndexOK");
    Settle();
    ASSERT_FALSE(Indexing.Hits.Empty());
    // A tetragonal cell of 3.5 times baryte's volume, at fm 41 and F(N) 7.
    EXPECT_FALSE(IsConvincingHit(Indexing.Hits[1]));
    EXPECT_TRUE(Find<QWidget>("SystemHint").isVisible());
    EXPECT_TRUE(TextOf("SystemHint").startsWith("No Ticked Crystal System Fits Well (Best fm = "));
    Shoot("xSHKL-hint");
    // The reports of the hits say so too, as does the window: the text and the XML report.
    const QString hint = TextOf("SystemHint");
    EXPECT_EQ(IndexingReportLines(Indexing, Indexing.AngleLimit, false).last(), hint);
    ASSERT_TRUE(SaveIndexingReport(Scratch("poor.xml"), Indexing, Indexing.AngleLimit, false));
    EXPECT_TRUE(BytesOf(Scratch("poor.xml")).contains(hint.toUtf8()));

    Click("CellType(3)"); // orthorhombic
    Click("IndexOK");
    Settle();
    // An orthorhombic cell at fm 14, which convinces: 8.55 by 7.45 by 5.40 angstrom, of nearly baryte's volume, 344
    // cubic angstrom, but not baryte's cell (8.87 by 5.45 by 7.15), which the Rapid search of the defaults does not
    // reach.
    EXPECT_EQ(Indexing.Hits[1].CrystalSystem, CrystalSystem::Orthorhombic);
    EXPECT_NEAR(Indexing.Hits[1].Volume, 346, 5);
    EXPECT_TRUE(IsConvincingHit(Indexing.Hits[1]));
    EXPECT_FALSE(Find<QWidget>("SystemHint").isVisible());
    EXPECT_TRUE(IndexingReportLines(Indexing, Indexing.AngleLimit, false).filter("Fits Well").isEmpty());
}

} // namespace
} // namespace kelo
