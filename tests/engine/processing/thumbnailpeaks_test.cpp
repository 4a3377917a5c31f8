/*
 * Draws two Gaussian peaks on a flat background into the current scan, writes its thumbnail and
 * checks the peak list read back from it.
 */
#include "engine/services/files/thumbnails.h"
#include "support/engine/samplescan.h"

#include <gtest/gtest.h>

using namespace kelo;

TEST(Thumbnail, ListsThePatternsPeaksWhateverTheUsersSearchParameters)
{
    ShowSampleScan();
    for (int i = 0; i < CurrentScan.NumPoints(); ++i) {
        const auto peak = [&](double centre) {
            return std::exp(-std::pow((CurrentScan.AngleAt(i) - centre) / 0.1, 2));
        };
        WorkCounts[i] = int(100 + 10000 * peak(26.64) + 2500 * peak(50.14));
    }
    CurrentScan.UpdateExtent();
    // Set before writing, so the two peaks expected below must be listed despite this user
    // setting.
    PeakHeader.Sigmas = 99;
    ASSERT_TRUE(WriteThumbnail());

    const ThumbTrailer trailer = ReadThumbPeaks(CurrentScan.Path()).value();
    ASSERT_EQ(trailer.Peaks.size(), 2U);
    // Angles are stored in hundredths of a degree: 26.64 reads back as 2664.
    EXPECT_NEAR(trailer.Peaks[0].Angle, 2664, 1);
    // Height relative to the strongest peak, above background: 2500 / 10000 = 25 %.
    EXPECT_NEAR(trailer.Peaks[1].Pct, 25, 1);
    EXPECT_NEAR(trailer.PeakToNoise, 50, 2);
    EXPECT_EQ(trailer.FormatCode, PatternFormat::DiffracPlus);
}
