#include "engine/graphics/page/export.h"
#include "engine/surface/surface.h"
#include "xmlbrowser/metafileplayer.h"

#include <gtest/gtest.h>

namespace kelo {

// The program's own metafiles, as its reports embed them, show what was drawn where it was drawn.
TEST(XmlBrowserMetafile, ShowsWhatTheProgramDrew)
{
    const QSize size = MetafileSize();
    const QByteArray metafile = MetafileOf([&](Surface& surface) {
        const QRectF left(0, 0, size.width() / 2.0, size.height());
        surface.PlotRect(left, Pen::None(), Fill{Qt::red});
        surface.PlotLine({size.width() * 0.75, 0}, {size.width() * 0.75, double(size.height())}, Pen{Qt::blue, 8});
    });
    const QImage picture = PlayMetafile(metafile, 400);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), 400);
    EXPECT_NEAR(double(picture.height()) / picture.width(), double(size.height()) / size.width(), 0.01);
    const int middle = picture.height() / 2;
    EXPECT_EQ(picture.pixelColor(100, middle), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(250, middle), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(300, middle).blue(), 255);
    EXPECT_LT(picture.pixelColor(300, middle).red(), 100);

    EXPECT_TRUE(PlayMetafile("not a metafile").isNull());
    EXPECT_FALSE(PlayMetafile(metafile.left(metafile.size() / 2)).isNull()); // a cut file shows what it holds
}

} // namespace kelo
