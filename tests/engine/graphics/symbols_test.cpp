/*
 * Draws plot markers on a recording surface and checks the recorded figures' fill, outline and
 * joint bounds, and that an unknown symbol number records none.
 */
#include "engine/graphics/plot/symbols.h"
#include "engine/services/view/coloritems.h"
#include "engine/surface/recordingsurface.h"

#include <gtest/gtest.h>

namespace kelo {

TEST(MarkerSymbols, EachFillsItsSquareAndIsFilledAsItsNameSays)
{
    const QStringList names = SymbolNames();
    ASSERT_EQ(names.size(), 10);
    for (int code = 0; code < names.size(); ++code) {
        SCOPED_TRACE(names[code].toStdString());
        RecordingSurface surface({1000, 1000});
        DrawMarker(surface, {MarkerSymbol(code), Qt::red, Qt::blue}, {500, 300}, 60);

        // With "-1" red fills and blue outlines; otherwise nothing fills and red outlines.
        const bool filled = names[code].endsWith("-1");
        QRectF covered;
        for (const DrawnFigure& figure : surface.Figures()) {
            covered |= figure.Bounds;
            EXPECT_EQ(figure.Inside, filled ? Fill{Qt::red} : Fill::None());
            EXPECT_EQ(figure.Outline, Pen{filled ? Qt::blue : Qt::red});
        }
        // The size is a half-width: 500 - 60 = 440, 300 - 60 = 240, side 2 * 60 = 120.
        EXPECT_EQ(covered, QRectF(440, 240, 120, 120));
    }
}

TEST(MarkerSymbols, AnUnknownNumberDrawsNothing)
{
    RecordingSurface surface({1000, 1000});
    // The ten names take codes 0 to 9, so 11 has none.
    DrawMarker(surface, {MarkerSymbol(11)}, {500, 300}, 60);
    EXPECT_TRUE(surface.Figures().empty());
}

} // namespace kelo
