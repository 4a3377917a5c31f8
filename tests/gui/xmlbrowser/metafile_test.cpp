#include "engine/graphics/page/export.h"
#include "engine/surface/surface.h"
#include "xmlbrowser/metafileplayer.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <initializer_list>

namespace kelo {
namespace {

/// A placeable metafile of another writer: its frame, then records of a function and its words.
class ForeignMetafile {
public:
    /// A placeable one of that frame, or without a frame of its own for a width of 0.
    ForeignMetafile(int width, int height)
    {
        if (width > 0)
            Words({0xCDD7, 0x9AC6, 0, 0, 0, width, height, 1440, 0, 0, 0});
        Words({1, 9, 0x0300, 0, 0, 0, 0, 0, 0});
    }

    ForeignMetafile& Record(int function, std::initializer_list<int> words, const QByteArray& bytes = {})
    {
        const qsizetype size = 3 + qsizetype(words.size()) + (bytes.size() + 1) / 2;
        Words({int(size & 0xFFFF), int(size >> 16), function});
        Words(words);
        m_bytes += bytes;
        if (bytes.size() % 2 != 0)
            m_bytes += '\0';
        return *this;
    }

    QByteArray Bytes() const { return m_bytes + QByteArray("\3\0\0\0\0\0", 6); }

private:
    void Words(std::initializer_list<int> words)
    {
        for (const int word : words) {
            char two[2];
            qToLittleEndian<qint16>(qint16(word), two);
            m_bytes.append(two, 2);
        }
    }

    QByteArray m_bytes;
};

constexpr int SetWindowOrigin = 0x020B;
constexpr int SetWindowExtent = 0x020C;
constexpr int CreateBrush = 0x02FC;
constexpr int CreatePen = 0x02FA;
constexpr int SelectObject = 0x012D;
constexpr int Rectangle = 0x041B;
constexpr int StretchDib = 0x0F43;
constexpr int NullPen = 5;

/// A red brush and no pen, as objects 0 and 1.
ForeignMetafile& RedFill(ForeignMetafile& metafile)
{
    return metafile.Record(CreateBrush, {0, 0x00FF, 0, 0})
        .Record(SelectObject, {0})
        .Record(CreatePen, {NullPen, 0, 0, 0, 0})
        .Record(SelectObject, {1});
}

bool IsRed(const QColor& color)
{
    return color.red() > 200 && color.green() < 60 && color.blue() < 60;
}

bool IsWhite(const QColor& color)
{
    return color == QColor(Qt::white);
}

/// A bitmap of a header of 40 bytes, its palette of colours of four bytes each, and the bytes of its pixels.
QByteArray Dib(int width, int height, int bits, int compression, const QByteArray& palette, const QByteArray& pixels)
{
    QByteArray dib(40, '\0');
    qToLittleEndian<quint32>(40, dib.data());
    qToLittleEndian<qint32>(width, dib.data() + 4);
    qToLittleEndian<qint32>(height, dib.data() + 8);
    qToLittleEndian<quint16>(1, dib.data() + 12);
    qToLittleEndian<quint16>(quint16(bits), dib.data() + 14);
    qToLittleEndian<quint32>(quint32(compression), dib.data() + 16);
    qToLittleEndian<quint32>(quint32(palette.size() / 4), dib.data() + 32);
    return dib + palette + pixels;
}

/// The bitmap stretched over the whole of a square picture.
QImage PictureOfBitmap(const QByteArray& dib)
{
    ForeignMetafile metafile(100, 100);
    metafile.Record(StretchDib, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 100, 100, 0, 0}, dib);
    return PlayMetafile(metafile.Bytes(), 100);
}

int InkedPixels(const QImage& picture)
{
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            inked += QColor(picture.pixel(x, y)).lightness() < 128 ? 1 : 0;
    return inked;
}

} // namespace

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

// The program writes its texts in the Western code page, and Greek letters in the Symbol face: a dash or a euro sign
// shows as itself and not as a box, and a caption "ψ=45" does not read "y=45" where no Symbol face is installed.
TEST(XmlBrowserMetafile, ShowsTheCharactersOfTheProgramsTexts)
{
    auto text = [](const QString& caption) {
        return PlayMetafile(MetafileOf([&](Surface& surface) {
                                TextStyle style;
                                style.Face.Points = 40;
                                surface.PlotTextOut({200, 200}, caption, style);
                            }),
                            600);
    };
    for (const auto& [one, other] : {std::pair{"€", "–"}, {"ψ", "y"}, {"Δ", "D"}, {"θ", "q"}}) {
        SCOPED_TRACE(one);
        const QImage shown = text(QString::fromUtf8(one));
        EXPECT_GT(InkedPixels(shown), 0);
        EXPECT_NE(shown, text(QString::fromUtf8(other)));
    }
}

// A metafile of another writer, whose window is not its frame or which has no frame but its window, fills the
// picture as it does in any other viewer; its bitmaps show whatever their depth.
TEST(XmlBrowserMetafile, ShowsOtherWritersPicturesAtTheirWindowsScale)
{
    struct Case {
        const char* Name;
        int FrameWidth;
        int OriginX;
        int RectangleLeft;
    };
    for (const Case& each : {Case{"window of ten times the frame", 100, 0, 0},
                             Case{"window moved right", 100, 500, 500}, Case{"no frame but the window", 0, 0, 0}}) {
        SCOPED_TRACE(each.Name);
        ForeignMetafile metafile(each.FrameWidth, each.FrameWidth / 2);
        metafile.Record(SetWindowOrigin, {0, each.OriginX}).Record(SetWindowExtent, {500, 1000});
        RedFill(metafile).Record(Rectangle, {500, each.RectangleLeft + 500, 0, each.RectangleLeft});
        const QImage picture = PlayMetafile(metafile.Bytes(), 200);
        ASSERT_EQ(picture.size(), QSize(200, 100));
        EXPECT_TRUE(IsRed(picture.pixelColor(50, 50)));
        EXPECT_TRUE(IsWhite(picture.pixelColor(150, 50))); // the rectangle fills half the window, not all the frame
    }

    // A bitmap of 8 bits with a palette of two colours: red above, white below.
    const QImage picture = PictureOfBitmap(Dib(2, 2, 8, 0, QByteArray("\xFF\xFF\xFF\0\0\0\xFF\0", 8), // white, red
                                               QByteArray("\0\0\0\0\1\1\0\0", 8))); // rows from the bottom
    EXPECT_TRUE(IsRed(picture.pixelColor(50, 25)));
    EXPECT_TRUE(IsWhite(picture.pixelColor(50, 75)));
}

// A bitmap is drawn only where its bytes hold all of it: one whose header claims more rows than follow, or a picture
// of runs larger than any page, draws nothing rather than taking memory for what is not there.
TEST(XmlBrowserMetafile, DrawsOnlyTheBitmapsThatItsBytesHold)
{
    const QByteArray redWhite("\0\0\xFF\0\xFF\xFF\xFF\0", 8); // red, white (blue, green, red, 0)
    const QByteArray redRow("\0\0\xFF\0\0\xFF\0\0", 8);       // two pixels of 24 bits and the row's filling
    const QByteArray whiteRow("\xFF\xFF\xFF\xFF\xFF\xFF\0\0", 8);
    struct Case {
        const char* Name;
        QByteArray Dib;
        bool Shown; // red above, white below
    };
    const Case cases[] = {
        {"rows from the bottom", Dib(2, 2, 24, 0, {}, whiteRow + redRow), true},
        {"rows from the top", Dib(2, -2, 24, 0, {}, redRow + whiteRow), true},
        {"runs of 8 bits", Dib(2, 2, 8, 1, redWhite, QByteArray("\2\1\0\0\2\0\0\1", 8)), true},
        {"one row of two", Dib(2, 2, 24, 0, {}, whiteRow), false},
        {"a million pixels claimed, four given", Dib(1000, 1000, 24, 0, {}, whiteRow + redRow), false},
        {"runs of 17 million pixels", Dib(4100, 4100, 8, 1, redWhite, QByteArray("\0\1", 2)), false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.Name);
        const QImage picture = PictureOfBitmap(each.Dib);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(IsRed(picture.pixelColor(50, 25)), each.Shown);
        EXPECT_TRUE(IsWhite(picture.pixelColor(50, 75)));
    }
}

// A frame far taller than wide, or a width asked for far beyond a screen's, gives a smaller picture of that shape.
TEST(XmlBrowserMetafile, DrawsAPictureOfAnyShapeInBoundedMemory)
{
    for (const auto& [frame, width] : {std::pair{QSize(10, 1000), 1200}, {QSize(1000, 500), 100000}}) {
        SCOPED_TRACE(width);
        ForeignMetafile metafile(frame.width(), frame.height());
        RedFill(metafile).Record(Rectangle, {frame.height(), frame.width(), 0, 0});
        const QImage picture = PlayMetafile(metafile.Bytes(), width);
        ASSERT_FALSE(picture.isNull());
        EXPECT_LE(qint64(picture.width()) * picture.height(), qint64(1) << 24);
        EXPECT_NEAR(double(picture.height()) * frame.width() / picture.width() / frame.height(), 1, 0.01);
        EXPECT_TRUE(IsRed(picture.pixelColor(picture.width() / 2, picture.height() / 2)));
    }
}

// Letters stand upright in their shape, as tall as the window's units downwards make them, whichever way the window
// counts and however much more it stretches one way than the other.
TEST(XmlBrowserMetafile, DrawsLettersUprightInTheirShape)
{
    constexpr int CreateFont = 0x02FB;
    constexpr int TextOut = 0x0521;
    auto picture = [](QPoint origin, QSize extent, QPoint place) {
        ForeignMetafile metafile(1000, 1000);
        QByteArray text("Kelo");
        for (const int word : {place.y(), place.x()})
            text += QByteArray(1, char(word & 0xFF)) + char(word >> 8);
        metafile.Record(SetWindowOrigin, {origin.y(), origin.x()})
            .Record(SetWindowExtent, {extent.height(), extent.width()})
            .Record(CreateFont, {100, 0, 0, 0, 400, 0, 0, 0, 0}, QByteArray("Sans\0", 6))
            .Record(SelectObject, {0})
            .Record(TextOut, {4}, text);
        return PlayMetafile(metafile.Bytes(), 200);
    };
    const QImage plain = picture({0, 0}, {1000, 1000}, {100, 500});
    EXPECT_GT(InkedPixels(plain), 50);
    EXPECT_EQ(picture({0, 0}, {100, 1000}, {10, 500}), plain);       // ten times as many units across
    EXPECT_EQ(picture({0, 1000}, {1000, -1000}, {100, 500}), plain); // counting upwards
    EXPECT_EQ(picture({1000, 0}, {-1000, 1000}, {900, 500}), plain); // counting leftwards
}

} // namespace kelo
