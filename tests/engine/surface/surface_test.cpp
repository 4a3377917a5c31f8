/*
 * Checks the drawing surfaces, which take coordinates in twips, and the helpers they rest on: text
 * measuring and wrapping, picture comparison and the sharing out of work among threads. Screen
 * drawing is tested by painting into images and reading pixels back, often against a second
 * picture made by a plainer route. Metafile output is tested by walking its binary records, and
 * PDF output by searching the written files. Random curves use fixed seeds, and painters are ended
 * before their pictures are compared where a block encloses them, since the pixels must be
 * complete by then.
 */
#include "engine/surface/crew.h"
#include "engine/surface/metafilesurface.h"
#include "engine/surface/paintersurface.h"
#include "engine/surface/pdfprinter.h"
#include "engine/surface/picturediff.h"
#include "engine/surface/typeface.h"
#include "platform/error.h"
#include "platform/files.h"
#include "support/sandbox.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>

namespace kelo {
namespace {

// One metafile record without its six leading bytes, so that offsets into Parameters count from
// the first parameter.
struct Record {
    MetafileFunction Function;
    QByteArray Parameters;
};

// Reads an unsigned 16-bit word, so a coordinate that may be negative has to be cast to qint16 by
// the caller. The offset is not checked and must leave two bytes to read.
int WordAt(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

// Walks the file from record to record and keeps those of the wanted function, in file order. Each
// record opens with a 32-bit length and a 16-bit function number.
std::vector<Record> RecordsOf(const QByteArray& file, MetafileFunction wanted)
{
    std::vector<Record> records;
    // The records start after the 22 bytes of the placeable header and the 18 bytes of the
    // standard one.
    qsizetype at = 22 + 18;
    while (at < file.size()) {
        // The length counts 16-bit words and includes the record's own six leading bytes. A length
        // of 5 thus means 10 bytes, 4 of them parameters.
        const qsizetype length = 2 * qFromLittleEndian<quint32>(file.constData() + at);
        if (WordAt(file, at + 4) == static_cast<int>(wanted))
            records.push_back({wanted, file.mid(at + 6, length - 6)});
        at += length;
    }
    // The walk ends exactly at the end of the file only if the stored lengths add up, so each call
    // also checks the record chain.
    EXPECT_EQ(at, file.size());
    return records;
}

} // namespace

TEST(Style, ScaleColorLightensPureColours)
{
    // Brightening takes blue to 200 * 1.2 = 240 and lifts the two empty channels to 150, whereas
    // darkening by half leaves empty channels at 0.
    EXPECT_EQ(ScaleColor({0, 0, 200}, 1.2), QColor(150, 150, 240));
    EXPECT_EQ(ScaleColor({100, 0, 0}, 0.5), QColor(50, 0, 0));
}

TEST(Typeface, AnchorAndAngleDecideTheBounds)
{
    const TextStyle style{.Face = {.Points = 10}};
    const double width = PlotTextWidth("Intensity", style.Face);
    const double height = PlotTextHeight(style.Face);
    // Ten points are 200 twips, and a line with its ascent and descent is somewhat higher. The
    // tolerance leaves room for different installed fonts.
    EXPECT_NEAR(height, 230, 20);
    EXPECT_EQ(TextBounds({1000, 500}, "Intensity", style.AnchoredAt(Qt::AlignHCenter | Qt::AlignBottom)),
              QRectF(1000 - width / 2, 500 - height, width, height));
    // Turned by 90 degrees the text runs upwards from its anchor: width and height change places,
    // and the top lies one text width above 5000.
    EXPECT_EQ(TextBounds({1000, 5000}, "Intensity", style.Turned(90)), QRectF(1000, 5000 - width, height, width));
}

TEST(Typeface, AWrappedLineEndsInAWordOfOneLetterOnlyAtTheStartAndBeginsWithNoPercentSignOrDash)
{
    const Font face{.Points = 9};
    // The extra twip keeps a text that just fits from being pushed out by rounding.
    const auto room = [&](const QString& text) { return PlotTextWidth(text, face) + 1; };
    struct Case {
        QString Text;
        double Width;
        QStringList Lines;
    };
    // In "is a pH" the room would take "is a", but the lone letter moves down to its word; in "a
    // pH" it opens the text and may stand alone. A percent sign or dash that does not fit pulls
    // the word before it down too, as in "100 %". A carriage return with a line feed is one break,
    // and "corundum" stays whole although it is wider than the room.
    for (const Case& c :
         {Case{"is a pH", room("is a "), {"is", "a pH"}}, Case{"a pH", room("a "), {"a", "pH"}},
          Case{"pH\r\na cd", room("a "), {"pH", "a cd"}}, Case{"of corundum", room("of"), {"of", "corundum"}},
          Case{"to 100 % Leave", room("to 100 "), {"to", "100 %", "Leave"}},
          Case{"100 %, then", room("100 "), {"100 %,", "then"}},
          Case{"May Lie - Widen", room("May Lie "), {"May", "Lie -", "Widen"}},
          Case{"Lie - a Window", room("Lie - a "), {"Lie -", "a Window"}}}) {
        EXPECT_EQ(WrapText(c.Text, face, c.Width), c.Lines) << c.Text;
    }
}

TEST(Typeface, ACutTextKeepsTheLongestStartThatFitsWithItsDots)
{
    const Font face{.Points = 9};
    const QString formula = "Al1.999 K0.5 Mg2.001 O12 Si3";
    EXPECT_EQ(ElidedText(formula, face, PlotTextWidth(formula, face)), formula) << "a text that fits stays whole";
    // Keeping 8 characters ends in the blank after "Al1.999", so the cut may fall between words
    // and the blank stays before the dots.
    for (const qsizetype kept : {1, 4, 8, 12, 19}) {
        const double room = PlotTextWidth(formula.left(kept) + "...", face) + 1;
        EXPECT_EQ(ElidedText(formula, face, room), formula.left(kept) + "...") << room;
    }
    EXPECT_EQ(ElidedText(formula, face, 1), "...") << "at least the dots";
}

// A text's width and a font's line are those its font's metrics give, whatever was measured before them: the same text
// in another size, weight, slant or family, after more fonts and texts than are kept, and on another thread.
TEST(Typeface, AWidthIsThatOfItsOwnFontWhateverWasMeasuredBefore)
{
    // Builds fresh Qt metrics for each call, so the reference cannot be affected by what was
    // measured earlier.
    const auto measured = [](const QString& text, const Font& face) {
        return QFontMetricsF(TwipFont(face)).horizontalAdvance(text);
    };
    const std::vector<Font> faces{{.Points = 9},
                                  {.Points = 13.5},
                                  {.Points = 9, .Bold = true},
                                  {.Points = 9, .Italic = true},
                                  {.Points = 9, .Family = "Courier New"},
                                  {.Points = 9, .Family = "Times New Roman", .Bold = true}};
    const QStringList texts{"Intensity", "2-Theta(deg)", "WWWWWWWW", "d(Å)"};
    // Mismatches are counted rather than asserted in place, so that the same check can run on
    // another thread; the count is atomic for that reason.
    std::atomic<int> wrong = 0;
    const auto check = [&] {
        for (const Font& face : faces) {
            const QFontMetricsF metrics(TwipFont(face));
            wrong += PlotTextHeight(face) != metrics.height();
            // With the anchor on the baseline at y = 0, the top of the bounds is the ascent above
            // it, hence the minus sign.
            wrong +=
                TextBounds({0, 0}, "Intensity", {.Face = face, .Anchor = Qt::AlignLeft | Qt::AlignBaseline}).top() !=
                -metrics.ascent();
            for (const QString& text : texts)
                wrong += PlotTextWidth(text, face) != measured(text, face);
        }
    };
    check();
    // The comparison of faces makes sure that equal results are not due to every font falling back
    // to the same one. The italic is left out because a slanted face can have the advances of the
    // upright one.
    for (const std::size_t other : {1, 2, 4})
        EXPECT_NE(PlotTextWidth("Intensity", faces[0]), PlotTextWidth("Intensity", faces[other])) << other;
    // More fonts and more texts of one font than are kept, then the first ones again.
    for (int points = 6; points < 40; ++points)
        PlotTextWidth("Intensity", {.Points = double(points)});
    // Even numbers are measured in the first face and odd ones in the second, 35000 texts each.
    for (int number = 0; number < 70000; ++number)
        PlotTextWidth(QString::number(number), faces[number % 2]);
    check();
    // The first and the last number, and the two on either side of 2^16, are measured once more.
    for (const int number : {0, 65535, 65536, 69999})
        EXPECT_EQ(PlotTextWidth(QString::number(number), faces[number % 2]),
                  measured(QString::number(number), faces[number % 2]));
    std::thread other(check);
    other.join();
    EXPECT_EQ(wrong, 0);
    const TextStyle style{.Face = faces[1], .Anchor = Qt::AlignRight | Qt::AlignTop};
    EXPECT_EQ(TextBounds({100, 0}, "WWWWWWWW", style).left(), 100 - measured("WWWWWWWW", faces[1]));
}

TEST(PainterSurface, LinesAreSharpAtEveryScale)
{
    for (const auto& [ratio, pixels] : {std::pair{1.0, 1}, {1.5, 1}, {2.0, 2}, {3.0, 3}}) {
        QImage image(QSize(40, 40) * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        PainterSurface surface(painter);
        // The size is in twips and does not depend on the pixel ratio: 40 logical pixels of 15
        // twips make 600.
        EXPECT_EQ(surface.Size(), QSizeF(600, 600));
        // 304 twips are 20.27 logical pixels, so the line falls between pixel borders and would be
        // blurred unless the surface moved it onto whole pixels.
        surface.PlotVLine(304, 0, 600, {Qt::black});

        int black = 0;
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, 10));
            EXPECT_TRUE(grey < 5 || grey > 250) << "blurred at scale " << ratio;
            black += grey < 5;
        }
        EXPECT_EQ(black, pixels);
    }
}

// A noisy scan, thinned to a point for each column of pixels, is drawn sharp; a slanted line of few points is smooth.
TEST(PainterSurface, OnlyCurvesOfFewPointsAreSmoothed)
{
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        // Counts the pixels that are neither nearly black nor nearly white, which smoothing leaves
        // along an edge.
        const auto greys = [ratio](std::span<const QPointF> curve) {
            QImage image(QSize(40, 40) * ratio, QImage::Format_RGB32);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            {
                // The inner block ends the painter before the image is read.
                QPainter painter(&image);
                PainterSurface(painter).PlotPolyline(curve, {Qt::black});
            }
            int count = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    count += qGray(image.pixel(x, y)) > 5 && qGray(image.pixel(x, y)) < 250;
            }
            return count;
        };
        // Points 15 twips apart give one for each logical pixel, jumping between 100 and 517. This
        // is dense enough to be drawn without smoothing, at ratio 2 as well.
        std::vector<QPointF> noisy;
        for (int column = 0; column < 35; ++column)
            noisy.emplace_back(15 * column + 37, column % 2 == 0 ? 100 : 517);
        EXPECT_EQ(greys(noisy), 0);
        EXPECT_GT(greys(std::vector<QPointF>{{30, 30}, {570, 400}}), 0);
    }
}

// A dense, noisy curve with a wide pen is filled pixel by pixel; it looks as the raster engine's own stroke of each
// segment does, on an image and on a device that is not one, and stays inside its clip.
TEST(PainterSurface, WideThinnedCurvesLookAsTheirStrokes)
{
    constexpr double Ratio = 2;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform;
    std::vector<QPointF> curve; // twips: a peak over noise, with two points in each column of 15 twips
    for (int column = 0; column < 380; ++column) {
        // The peak rises to between 150 and 300 twips, above the clip's top at 300, and the curve
        // runs past the clip on the left and the right. The clip therefore cuts it on three sides.
        const double peak = 3000 * std::exp(-std::pow((column - 190) / 12.0, 2));
        for (const double part : {0.2, 0.7})
            curve.emplace_back(60 + 15 * (column + part), 3300 - peak - 150 * uniform(random));
    }
    const QRectF clip(300, 300, 5100, 3000);
    const auto picture = [&](auto draw) {
        QImage image(QSize(400, 240) * Ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(Ratio);
        image.fill(Qt::black);
        QPainter painter(&image);
        draw(painter);
        return image;
    };
    const QImage filled = picture([&](QPainter& painter) {
        PainterSurface surface(painter);
        const ClipScope scope(surface, clip);
        surface.PlotPolyline(curve, {Qt::yellow});
    });
    const QImage stroked = picture([&](QPainter& painter) {
        // The plain painter works in logical pixels, so it is scaled to twips; a pen of 15 is then
        // one logical pixel, or two device pixels at this ratio.
        painter.scale(1.0 / 15, 1.0 / 15);
        painter.setClipRect(clip);
        painter.setPen(QPen(Qt::yellow, 15, Qt::SolidLine, Qt::SquareCap));
        // Each segment is stroked by itself, with square caps closing the corners, instead of as
        // one joined path.
        QList<QLineF> segments;
        for (std::size_t i = 1; i < curve.size(); ++i)
            segments.append({curve[i - 1], curve[i]});
        painter.drawLines(segments);
    });
    const PictureDiff diff = ComparePictures(filled, stroked);
    EXPECT_FALSE(diff.Visible()) << diff.Unmatched << " unmatched, in groups of up to " << diff.LargestGroup;
    EXPECT_GT(diff.Pixels, 0);

    // The same through the raster engine's boxes, where the device is not an image.
    QPixmap pixmap(QSize(400, 240) * Ratio);
    pixmap.setDevicePixelRatio(Ratio);
    pixmap.fill(Qt::black);
    {
        QPainter painter(&pixmap);
        PainterSurface surface(painter);
        const ClipScope scope(surface, clip);
        surface.PlotPolyline(curve, {Qt::yellow});
    }
    // The two routes of the surface must agree to the pixel, whereas the raster engine's stroke
    // above need only look the same.
    EXPECT_EQ(ComparePictures(pixmap.toImage(), filled).Different, 0);

    int outside = 0;
    for (int y = 0; y < filled.height(); ++y) {
        // At ratio 2 a pixel is 7.5 twips wide and is judged by its centre: column 39 lies at
        // 296.25, outside the clip's edge at 300, and column 40 at 303.75, inside.
        for (int x = 0; x < filled.width(); ++x)
            outside += filled.pixel(x, y) != qRgb(0, 0, 0) && !clip.contains(QPointF(x + 0.5, y + 0.5) * 7.5);
    }
    EXPECT_EQ(outside, 0);
}

// A fill whose edges a line will cover is filled without smoothing, and covers the same pixels but for its edges.
TEST(PainterSurface, SharpFillsAreNotSmoothed)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> uniform;
    // The ribbon has a noisy upper edge and one long slanted edge that closes it from its last
    // point back to its first, so both kinds of edge are filled.
    std::vector<QPointF> ribbon{{45, 2700}};
    for (int column = 3; column < 380; ++column)
        ribbon.emplace_back(15 * column, 1500 + 900 * uniform(random) + 2.5 * column);
    ribbon.emplace_back(5700, 3300);
    const auto picture = [&ribbon](bool sharp) {
        QImage image(400, 240, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PainterSurface surface(painter);
        // Without a pen nothing covers the edges, so blended pixels remain visible to the count.
        surface.PlotPolygon(ribbon, Pen::None(), {Qt::darkBlue, FillStyle::Solid, sharp});
        return image;
    };
    // Counts the pixels that are neither pure white nor pure dark blue, that is, blends.
    const auto smoothed = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) != qRgb(255, 255, 255) && image.pixel(x, y) != QColor(Qt::darkBlue).rgb();
        }
        return count;
    };
    const QImage sharp = picture(true);
    const QImage smooth = picture(false);
    EXPECT_EQ(smoothed(sharp), 0);
    EXPECT_GT(smoothed(smooth), 0);
    int moved = 0; // pixels of one colour where the other picture has the other colour, and no blend between
    for (int y = 0; y < sharp.height(); ++y) {
        // A one-pixel copy lets the same count tell whether the smooth picture has a blend there.
        // Blends are expected to differ; a pure pixel must be equal in both.
        for (int x = 0; x < sharp.width(); ++x)
            moved += sharp.pixel(x, y) != smooth.pixel(x, y) && smoothed(smooth.copy(x, y, 1, 1)) == 0;
    }
    EXPECT_EQ(moved, 0);
}

TEST(PictureDiff, AnEdgeMovedByAPixelIsUnseenAMissingMarkIsNot)
{
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QImage moved = picture;
    QImage missing = picture;
    {
        QPainter one(&picture);
        one.fillRect(10, 5, 3, 30, Qt::black);
        one.fillRect(40, 10, 3, 3, Qt::red);
        QPainter two(&moved);
        // The bar moves by one column and the red mark changes slightly in colour. Both make
        // pixels differ, yet each finds a match close by.
        two.fillRect(11, 5, 3, 30, Qt::black);
        two.fillRect(40, 10, 3, 3, QColor(240, 10, 10));
        QPainter three(&missing);
        three.fillRect(10, 5, 3, 30, Qt::black);
    }
    const PictureDiff near = ComparePictures(picture, moved);
    EXPECT_GT(near.Different, 0);
    EXPECT_EQ(near.Unmatched, 0);
    EXPECT_FALSE(near.Visible());
    const PictureDiff far = ComparePictures(picture, missing);
    // The comparison runs both ways. The nine red pixels find no red in the other picture, and the
    // white one in the middle of the gap has only red around it in the first; the eight whites at
    // the rim still find white next to the mark.
    EXPECT_EQ(far.Unmatched, 9 + 1); // the mark, and the white in its place that no white stands beside
    EXPECT_EQ(far.LargestGroup, 9);
    EXPECT_TRUE(far.Visible());
    // Pictures of different sizes count as visibly different.
    EXPECT_TRUE(ComparePictures(picture, picture.scaled(30, 20)).Visible());
}

TEST(PainterSurface, ClipsNestAndEnd)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterSurface surface(painter);
    {
        // The left half and the upper half leave the upper left quarter, 20 by 20 pixels. Pixel
        // (25,10) lies in the inner clip alone and must stay white, so a nested clip narrows the
        // outer one and does not replace it.
        const ClipScope outer(surface, {0, 0, 300, 600});
        const ClipScope inner(surface, {0, 0, 600, 300});
        surface.FillRect(surface.Bounds(), Qt::red);
    }
    // This box lies outside both clips and appears only if they ended with their block.
    surface.FillRect({450, 450, 150, 150}, Qt::blue);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(25, 10), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(35, 35), QColor(Qt::blue));
}

// The first four colours are for the curves, the next two for the sticks and the last two for the
// box. Each is used for one purpose, so that a missing element shows up as a missing colour.
constexpr std::array DenseColors{Qt::red,      Qt::darkGreen, Qt::blue,        Qt::black,
                                 Qt::darkCyan, Qt::gray,      Qt::darkMagenta, Qt::darkYellow};

// Four noisy curves with a peak each, in twips, two points in each column of 15 twips.
std::vector<std::vector<QPointF>> DenseCurves()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> uniform;
    std::vector<std::vector<QPointF>> curves(4);
    for (std::size_t number = 0; number < curves.size(); ++number) {
        for (int column = 0; column < 600; ++column) {
            // Peaks stand at columns 150, 300, 450 and 600. The last is just past the final
            // column, so that curve still rises at its right end.
            const double peak = 1800 * std::exp(-std::pow((column - 150.0 * double(number + 1)) / 9, 2));
            for (const double part : {0.2, 0.7})
                curves[number].emplace_back(15 * (column + part),
                                            2800 - 300 * double(number) - peak - 200 * uniform(random));
        }
    }
    return curves;
}

// The curves, sticks and lines between and over them, with a clip that cuts one curve, a hatched box drawn with them
// and a box after them; in a batch or each drawn at once.
QImage DensePicture(const std::vector<std::vector<QPointF>>& curves, double ratio, bool together)
{
    QImage image((QSizeF(600, 200) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PainterSurface surface(painter);
        // The optional lets one code path draw with and without a batch, and lets the batch end
        // before the surface does.
        std::optional<CurveBatch> batch;
        if (together)
            batch.emplace(surface);
        surface.PlotPolyline(curves[0], {DenseColors[0]});
        surface.PlotPolyline(curves[1], {DenseColors[1]});
        surface.PlotVLine(4000, 0, 3000, {Qt::magenta, 3});
        // The sticks cross the curves at heights that repeat every nine; the last ten change
        // colour, so lines of two colours are kept in one batch.
        for (int stick = 0; stick < 40; ++stick)
            surface.PlotVLine(100 + 220 * stick, 3000, 600 + 50 * (stick % 9),
                              {stick < 30 ? DenseColors[4] : DenseColors[5]});
        {
            // The clip covers x from 1500 to 5500, while this curve peaks at 450 * 15 = 6750. The
            // peak must be missing even if the batch draws the curve after the clip has ended.
            const ClipScope clip(surface, {1500, 0, 4000, 3000});
            surface.PlotPolyline(curves[2], {DenseColors[2]});
        }
        surface.PlotPolyline(curves[3], {DenseColors[3]});
        surface.PlotRect({7600, 400, 1500, 1200}, {DenseColors[6], 3}, {DenseColors[7], FillStyle::Cross});
        // Ending the batch here puts its curves on the image before the last box, which has to
        // cover them.
        batch.reset();
        surface.FillRect({6000, 1000, 1500, 600}, Qt::cyan);
    }
    return image;
}

// Curves and lines kept and drawn together cover one another, and what is drawn between and after them, as when each is
// drawn at once; also where a clip cuts them and where their columns are shared out among threads.
TEST(PainterSurface, CurvesAndLinesDrawnTogetherLookAsEachDrawnAtOnce)
{
    const std::vector<std::vector<QPointF>> curves = DenseCurves();
    const QImage once = DensePicture(curves, 2, false);
    const QImage together = DensePicture(curves, 2, true);
    EXPECT_TRUE(together == once);
    // Two pictures could be equal and both lack an element, so each colour must also appear in
    // more than 100 pixels.
    for (const QColor color : DenseColors) {
        int count = 0;
        for (int y = 0; y < once.height(); ++y) {
            for (int x = 0; x < once.width(); ++x)
                count += once.pixelColor(x, y) == color;
        }
        EXPECT_GT(count, 100) << qPrintable(color.name());
    }
}

// Pictures painted on several threads at once, each sharing its columns out where the helpers are free, are those
// painted one at a time.
TEST(PainterSurface, PicturesPaintedOnSeveralThreadsAtOnceAreThoseOfOne)
{
    const std::vector<std::vector<QPointF>> curves = DenseCurves();
    const std::array<double, 3> ratios{1, 2, 3.5};
    // The reference pictures are painted without a batch before any thread starts. Afterwards the
    // threads only read them and the curves.
    std::vector<QImage> alone;
    for (const double ratio : ratios)
        alone.push_back(DensePicture(curves, ratio, false));
    std::atomic<int> wrong = 0;
    const auto paint = [&] {
        for (int round = 0; round < 6; ++round) {
            for (std::size_t index = 0; index < ratios.size(); ++index)
                wrong += DensePicture(curves, ratios[index], true) != alone[index];
        }
    };
    std::vector<std::thread> painters;
    for (int thread = 0; thread < 3; ++thread)
        painters.emplace_back(paint);
    // The calling thread paints along with the three others, which makes four painters at once.
    paint();
    // The threads must be joined before their objects are destroyed and before the count is final.
    for (std::thread& painter : painters)
        painter.join();
    EXPECT_EQ(wrong, 0);
}

// A batch ended by a fault leaves its curves undrawn and lets the fault go on; one that begins and ends while an
// earlier fault unwinds draws them.
TEST(PainterSurface, OnlyAFaultInsideABatchLeavesItsCurvesUndrawn)
{
    const std::vector<std::vector<QPointF>> curves = DenseCurves();
    const auto blank = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return false;
            }
        }
        return true;
    };
    QImage image(600, 200, QImage::Format_RGB32);
    // The batch is declared last and so ends first, while the surface and the painter it draws
    // through still exist.
    const auto draw = [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        PainterSurface surface(painter);
        const CurveBatch batch(surface);
        surface.PlotPolyline(curves[0], {Qt::red, 3});
    };
    EXPECT_THROW(
        {
            image.fill(Qt::white);
            QPainter painter(&image);
            PainterSurface surface(painter);
            const CurveBatch batch(surface);
            surface.PlotPolyline(curves[0], {Qt::red, 3});
            throw std::runtime_error("fault");
        },
        std::runtime_error);
    EXPECT_TRUE(blank(image));

    // Its destructor runs a whole drawing during the unwinding, when an exception is already in
    // flight. A batch that only asked whether there is one would drop its curves here; it has to
    // tell a fault from before its start from one inside it. The drawing must not throw, since a
    // destructor is noexcept by default, and the function referred to must outlive the object.
    struct DrawsWhenItEnds {
        const std::function<void()>& Draw;
        ~DrawsWhenItEnds() { Draw(); }
    };
    const std::function<void()> drawing = draw;
    EXPECT_THROW(
        {
            const DrawsWhenItEnds ends{drawing};
            throw std::runtime_error("fault");
        },
        std::runtime_error);
    EXPECT_FALSE(blank(image));
}

TEST(ShareOut, DoesEveryShareOnceAndPassesOnWhatOneThrows)
{
    // Atomics cannot be moved, so the vector gets its full size at once; every share counts in its
    // own element, which shows both skipped and repeated shares.
    std::vector<std::atomic<int>> done(500);
    ShareOut(done.size(), [&done](std::size_t share) { ++done[share]; });
    EXPECT_TRUE(std::ranges::all_of(done, [](const std::atomic<int>& count) { return count == 1; }));

    std::atomic<int> ended = 0;
    EXPECT_THROW(ShareOut(64,
                          [&ended](std::size_t share) {
                              if (share == 40)
                                  throw std::runtime_error("share 40");
                              ++ended;
                          }),
                 std::runtime_error);
    // One share of 64 throws and the other 63 have all ended when the call returns, so a fault
    // neither stops the rest nor reaches the caller early.
    EXPECT_EQ(ended, 63);
    // A further call works as usual after a fault and adds 3 to the 63.
    ShareOut(3, [&ended](std::size_t) { ++ended; });
    EXPECT_EQ(ended, 66);

    // A share that shares out again does so on its own thread, with the same outcome.
    std::atomic<int> inner = 0;
    std::atomic<int> thrown = 0;
    ShareOut(4, [&](std::size_t) {
        try {
            ShareOut(10, [&inner](std::size_t share) {
                if (share == 2)
                    throw std::runtime_error("share 2");
                ++inner;
            });
        } catch (const std::runtime_error&) {
            ++thrown;
        }
    });
    // Each of the four outer shares runs ten inner ones, of which one throws: 4 * 9 = 36 counts
    // and four caught faults.
    EXPECT_EQ(inner, 4 * 9);
    EXPECT_EQ(thrown, 4);

    // Calls from several threads at once, one of them with the crew and the others alone, short and long.
    std::atomic<int> wrong = 0;
    const auto calls = [&wrong](std::size_t seed) {
        for (std::size_t call = 0; call < 300; ++call) {
            // The sizes range from 2 to 41 and vary with thread and call; seed 1 and call 2 give 2
            // + 33 = 35.
            std::vector<int> counts(2 + (seed * 7 + call * 13) % 40);
            // Plain integers are enough, because each share writes only its own element and the
            // call does not return before all are done.
            ShareOut(counts.size(), [&counts](std::size_t share) { ++counts[share]; });
            wrong += static_cast<int>(std::ranges::count_if(counts, [](int count) { return count != 1; }));
        }
    };
    std::vector<std::thread> callers;
    for (std::size_t thread = 1; thread < 4; ++thread)
        callers.emplace_back(calls, thread);
    calls(0);
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(wrong, 0);
}

TEST(MetafileSurface, HasAValidPlaceableHeader)
{
    const QByteArray file = MetafileSurface({9639, 6237}).Bytes();
    EXPECT_EQ(qFromLittleEndian<quint32>(file.constData()), 0x9AC6CDD7);
    // The right and lower edges are stored as one more than the size given.
    EXPECT_EQ(WordAt(file, 10), 9640);
    EXPECT_EQ(WordAt(file, 12), 6238);
    // 1440 units to the inch make one metafile unit a twip.
    EXPECT_EQ(WordAt(file, 14), 1440);
    // The checksum is the exclusive or of the header's ten words before it; those that are zero,
    // such as the left and top edges, drop out.
    EXPECT_EQ(WordAt(file, 20), 0xCDD7 ^ 0x9AC6 ^ 9640 ^ 6238 ^ 1440);
    // The standard header holds the file's length in words without the 22 placeable bytes. Only
    // its lower 16 bits are read, which is enough for this small file.
    EXPECT_EQ(2 * WordAt(file, 28), file.size() - 22);
}

TEST(MetafileSurface, AHollowBoxHidesNothing)
{
    MetafileSurface surface({5000, 2500});
    surface.FrameRect({100, 100, 900, 900}, {Qt::red});
    const auto brushes = RecordsOf(surface.Bytes(), MetafileFunction::CreateBrush);
    ASSERT_EQ(brushes.size(), 1U);
    // Brush style 1 is the null brush, which leaves what lies inside the frame visible.
    EXPECT_EQ(WordAt(brushes[0].Parameters, 0), 1);
}

TEST(MetafileSurface, PensAreMadeOnlyWhenTheyChangeAndTheirSlotsAreReused)
{
    MetafileSurface surface({5000, 2500});
    for (int i = 0; i < 50; ++i)
        surface.PlotVLine(i * 10, 0, 100, {QColor(i / 10, 0, 0)});
    // i / 10 is a whole-number division, so the fifty lines have five colours in runs of ten, and
    // a pen is made for each run.
    EXPECT_EQ(RecordsOf(surface.Bytes(), MetafileFunction::CreatePen).size(), 5U);
    // This word of the standard header is the number of object slots: five pens get by with two.
    EXPECT_EQ(WordAt(surface.Bytes(), 32), 2);
}

TEST(MetafileSurface, GreekLettersAreSetInTheSymbolFace)
{
    MetafileSurface surface({5000, 2500});
    surface.PlotTextOut({}, "ψ=5Å", {});
    const auto texts = RecordsOf(surface.Bytes(), MetafileFunction::ExtTextOut);
    ASSERT_EQ(texts.size(), 2U);
    // The letters start at byte 8, after y, x, the count and the options of two bytes each. In the
    // Symbol face psi is the letter y, while the rest follows as a second record with one byte for
    // each letter.
    EXPECT_EQ(texts[0].Parameters.mid(8, 1), "y");
    EXPECT_EQ(texts[1].Parameters.mid(8, 3), "=5\xC5");
    EXPECT_TRUE(RecordsOf(surface.Bytes(), MetafileFunction::CreateFont)[0].Parameters.contains("Symbol"));
}

TEST(MetafileSurface, EveryLetterKeepsTheAdvanceItHasOnTheScreen)
{
    MetafileSurface surface({5000, 2500});
    const TextStyle style{.Face = {.Points = 10}};
    const QString text = "Intensity(Counts) W";
    surface.PlotTextOut({1000, 500}, text, style.AnchoredAt(Qt::AlignRight | Qt::AlignTop));
    const auto texts = RecordsOf(surface.Bytes(), MetafileFunction::ExtTextOut);
    ASSERT_EQ(texts.size(), 1U);
    const QByteArray& record = texts[0].Parameters;
    const double width = PlotTextWidth(text, style.Face);
    // The record holds the left edge although the text is anchored on the right, and the cast
    // restores the sign that WordAt drops.
    EXPECT_NEAR(static_cast<qint16>(WordAt(record, 2)), 1000 - width, 1);
    ASSERT_EQ(WordAt(record, 4), text.size());
    // The letters are padded to an even number of bytes: these 19 take 20, so the advances start
    // at byte 28 and the record has 28 + 38 = 66 bytes.
    const qsizetype advances = 8 + (text.size() + 1) / 2 * 2;
    ASSERT_EQ(record.size(), advances + 2 * text.size());
    int total = 0;
    for (qsizetype letter = 0; letter < text.size(); ++letter) {
        const int advance = WordAt(record, advances + 2 * letter);
        EXPECT_NEAR(advance, PlotTextWidth(text.mid(letter, 1), style.Face), 2) << letter;
        total += advance;
    }
    // Single advances may be off by up to 2, but the sum only by half a twip, so rounding errors
    // must not add up along the text.
    EXPECT_NEAR(total, width, 0.5);
}

TEST(PdfPrinter, TurningThePaperPrintsTheDocumentUnderWay)
{
    PdfPrinter printer(Scratch("out.pdf"));
    EXPECT_EQ(printer.Page().Kind(), Medium::Paper);
    // The page is 595 by 842 points less 36 in each direction, times 20 twips to the point: 11180
    // by 16120.
    EXPECT_EQ(printer.Page().Size(), QSizeF(595 - 36, 842 - 36) * 20);
    printer.NewPage();
    // Turning the paper ends the document and writes its two pages to the file; the next call of
    // Page starts another, in landscape.
    printer.SetOrientation(QPageLayout::Landscape);
    EXPECT_TRUE(BytesOf(Scratch("out.pdf")).contains("/Count 2"));
    EXPECT_GT(printer.Page().SurfaceWidth(), printer.Page().SurfaceHeight());
    // The dropped document must leave nothing under the name it would have had.
    printer.KillDoc();
    EXPECT_TRUE(BytesOf(Scratch("out-2.pdf")).isEmpty());
}

TEST(PdfPrinter, TheDocumentsOfOneJobAreOneFileWithTheirPagesInOrder)
{
    PdfPrinter printer(Scratch("job.pdf"));
    PrintJob job(&printer);
    printer.SetTitle("First");
    // Asking for the page is what starts a document; there is no separate call for it.
    printer.Page();
    EXPECT_TRUE(printer.EndDoc());
    printer.SetOrientation(QPageLayout::Landscape);
    EXPECT_GT(printer.Page().SurfaceWidth(), printer.Page().SurfaceHeight());
    printer.NewPage();
    EXPECT_TRUE(printer.EndDoc());
    // A document that turns its first page itself gets no empty page before it, and the first one names the file.
    printer.SetTitle("Second");
    printer.NewPage();
    printer.Page();
    EXPECT_EQ(printer.Title(), "First");
    EXPECT_TRUE(printer.EndDoc());
    // Ending a document within a job succeeds without writing a file, which appears only when the
    // job ends.
    EXPECT_FALSE(FileExists(Scratch("job.pdf")));
    EXPECT_TRUE(job.End());
    // The documents have one, two and one page. An empty page before the third would make it 5.
    EXPECT_TRUE(BytesOf(Scratch("job.pdf")).contains("/Count 4"));
    EXPECT_FALSE(FileExists(Scratch("job-2.pdf")));

    {
        // A job that goes out of scope without End drops its documents, even those that were
        // ended, and leaves the printer idle.
        const PrintJob dropped(&printer);
        printer.Page();
        printer.EndDoc();
    }
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(FileExists(Scratch("job-2.pdf")));
}

TEST(PdfPrinter, AFileThatCannotBeWrittenIsAnError)
{
    PdfPrinter printer(Scratch("missing/out.pdf"));
    // Starting the page succeeds even so; the fault comes out at EndDoc, and the printer must then
    // no longer count as printing.
    printer.Page();
    EXPECT_THROW(printer.EndDoc(), Error);
    EXPECT_FALSE(printer.Printing());
}

} // namespace kelo
