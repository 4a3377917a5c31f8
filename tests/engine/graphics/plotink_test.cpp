/*
 * Encodes a pattern as a thumbnail, decodes it and checks that a screen's ink recolours it without
 * changing its size.
 */
#include "engine/graphics/plot/plotink.h"
#include "engine/services/formats/thumbfile.h"

#include <QImage>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(PlotInk, DrawsAThumbnailInThePatternColoursOfEachScreenPalette)
{
    std::vector<int> counts(30000);
    // One peak among zeros leaves a known place for each colour: pixel (66, 3) is on its line,
    // black before recolouring, and (60, 3) is background.
    counts[15100] = 1000;
    const QImage thumbnail = DecodeThumbImage(EncodeThumbnail(counts, {}));
    ASSERT_EQ(thumbnail.pixelColor(66, 3), QColor(Qt::black));

    for (const PlotPalette& palette : {DarkScreenPalette(), SystemScreenPalette()}) {
        PlotInk ink = PlotInk::Screen();
        ink.Palette = palette;
        const QImage shown = ink.InPatternColors(thumbnail);
        EXPECT_EQ(shown.size(), thumbnail.size());
        EXPECT_EQ(shown.pixelColor(66, 3), ink[PlotColor::Pattern]);
        EXPECT_EQ(shown.pixelColor(60, 3), ink[PlotColor::PatternBackground]);
    }
    EXPECT_TRUE(PlotInk::Screen().InPatternColors(QImage()).isNull());
}

} // namespace
} // namespace kelo
