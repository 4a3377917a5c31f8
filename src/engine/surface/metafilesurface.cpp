/*
 * Drawing calls become records of a Windows metafile, written through m_writer in the order in
 * which they are made. Outlines and figures first select their pen and brush, and texts their
 * font, and the writer leaves out selections that already hold. The constructor sets the map mode,
 * window, background mode, fill mode and text alignment that the later records rely on. The
 * helpers above the class turn colours, boxes, points, images and Greek letters into the forms the
 * format stores.
 */
#include "engine/surface/metafilesurface.h"

#include "platform/encoding.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLineF>

#include <algorithm>
#include <array>
#include <cmath>

namespace kelo {
namespace {

using Function = MetafileFunction;

constexpr std::size_t MostPoints = 8000; // of one record; some players take no more

/// Whether the gaps of texts, hatches and broken lines are painted over.
enum BackgroundMode { Transparent = 1, Opaque = 2 };

std::uint32_t ColorValue(const QColor& color)
{
    // Red ends up in the lowest byte: pure red gives 0x0000FF and pure blue 0xFF0000.
    const QColor opaque = MixColors(Qt::white, color, color.alphaF());
    return static_cast<std::uint32_t>(opaque.red() | opaque.green() << 8 | opaque.blue() << 16);
}

// The format stores a rectangle last value first.
MetafileParameters& AddBox(MetafileParameters& parameters, const QRectF& rect)
{
    // A rectangle dragged leftwards or upwards has a negative width or height; normalizing puts
    // its left and top edges first again.
    const QRectF box = rect.normalized();
    return parameters.Word(box.bottom()).Word(box.right()).Word(box.top()).Word(box.left());
}

MetafileParameters Box(const QRectF& rect)
{
    MetafileParameters parameters;
    return AddBox(parameters, rect);
}

MetafileParameters PointList(std::span<const QPointF> points)
{
    MetafileParameters parameters;
    // The count goes through Word, which stops at 32767, so callers must pass no more points than
    // that or the count would not match the list.
    parameters.Word(static_cast<double>(points.size()));
    for (const QPointF& point : points)
        parameters.Word(point.x()).Word(point.y());
    return parameters;
}

int HatchCode(FillStyle style)
{
    // The place in this list is the format's hatch number, from 0 for Horizontal to 5 for
    // DiagonalCross, so the order must not change.
    constexpr std::array Hatches{FillStyle::Horizontal, FillStyle::Vertical, FillStyle::DiagonalDown,
                                 FillStyle::DiagonalUp, FillStyle::Cross,    FillStyle::DiagonalCross};
    const auto found = std::ranges::find(Hatches, style);
    return found == Hatches.end() ? 0 : static_cast<int>(found - Hatches.begin());
}

// The Latin letter at whose place the Symbol face has a Greek letter; 0 for any other character.
char SymbolLetter(QChar letter)
{
    // The two strings run in parallel: θ is at place 7 in the first, and place 7 of the second is
    // 'q'. A letter added to one needs its partner at the same place in the other.
    static const QString Greek = QStringLiteral("αβγδεζηθικλμνξοπρστυφχψωΓΔΘΛΞΠΣΦΨΩ");
    const qsizetype at = Greek.indexOf(letter);
    return at < 0 ? '\0' : "abgdezhqiklmnxoprstufcywGDQLXPSFYW"[at];
}

QByteArray SymbolText(const QString& greek)
{
    QByteArray text;
    for (const QChar letter : greek)
        text += SymbolLetter(letter);
    return text;
}

// A device-independent bitmap of 24 bits: a header, then the rows from the bottom up.
QByteArray Bitmap(const QImage& image)
{
    constexpr int HeaderBytes = 40;
    MetafileParameters bitmap;
    bitmap.DoubleWord(HeaderBytes).DoubleWord(static_cast<std::uint32_t>(image.width()));
    bitmap.DoubleWord(static_cast<std::uint32_t>(image.height())).Word(1).Word(24);
    // Sixteen bytes are written so far; the other 24 stay zero, which among other things marks the
    // pixels as uncompressed.
    bitmap.Bytes(QByteArray(HeaderBytes - bitmap.Data().size(), '\0'));
    for (int y = image.height() - 1; y >= 0; --y) {
        // Each row is filled up to a multiple of four bytes, as the bitmap format demands: 5
        // pixels take 15 bytes and are stored in 16.
        QByteArray row((image.width() * 3 + 3) / 4 * 4, '\0');
        for (int x = 0; x < image.width(); ++x) {
            // ColorValue keeps red lowest, but a bitmap pixel is stored blue, green, red, so the
            // shifts run 16, 8, 0.
            const std::uint32_t color = ColorValue(image.pixelColor(x, y));
            for (int channel = 0; channel < 3; ++channel)
                row[3 * x + channel] = static_cast<char>(color >> (16 - 8 * channel));
        }
        bitmap.Bytes(row);
    }
    return bitmap.Data();
}

} // namespace

// The limit leaves room for the file header, which stores the width and height plus one: 32766 + 1
// still fits a signed 16-bit word.
MetafileSurface::MetafileSurface(QSize size) : Surface(Medium::Metafile, size.boundedTo({LargestSide, LargestSide}))
{
    constexpr int Anisotropic = 8;
    constexpr int Winding = 2;
    constexpr int LeftEndOfBaseline = 24;
    m_writer.Add(Function::SetMapMode, MetafileParameters().Word(Anisotropic));
    m_writer.Add(Function::SetWindowOrigin, MetafileParameters().Word(0).Word(0));
    // Points and extents are stored with y before x, here and in the records below.
    m_writer.Add(Function::SetWindowExtent, MetafileParameters().Word(SurfaceHeight()).Word(SurfaceWidth()));
    m_writer.Add(Function::SetBackgroundMode, MetafileParameters().Word(Transparent));
    m_writer.Add(Function::SetPolygonFillMode, MetafileParameters().Word(Winding));
    m_writer.Add(Function::SetTextAlignment, MetafileParameters().Word(LeftEndOfBaseline));
}

void MetafileSurface::PlotLine(QPointF from, QPointF to, const Pen& pen)
{
    PlotPolyline(std::array{from, to}, pen);
}

void MetafileSurface::PlotPolyline(std::span<const QPointF> points, const Pen& pen)
{
    if (!pen.Visible())
        return;
    SelectPen(pen);
    if (pen.Style == LineStyle::Solid) {
        // Single strokes, which every player draws alike; some fill a polyline.
        Function stroke = Function::MoveTo;
        for (const QPointF& point : points)
            m_writer.Add(std::exchange(stroke, Function::LineTo), MetafileParameters().Word(point.y()).Word(point.x()));
        return;
    }
    // Neighbouring records share one point, so that the line has no gap: 10000 points give one
    // record of 8000 from point 0 and one of 2001 from point 7999. Testing first + 1 leaves out a
    // record of a single point and copes with an empty span.
    for (std::size_t first = 0; first + 1 < points.size(); first += MostPoints - 1)
        m_writer.Add(Function::Polyline, PointList(points.subspan(first, std::min(MostPoints, points.size() - first))));
}

void MetafileSurface::PlotPolygon(std::span<const QPointF> points, const Pen& pen, const Fill& fill)
{
    if (points.size() <= INT16_MAX)
        AddFigure(Function::Polygon, PointList(points), pen, fill);
    else
        PlotPolyline(points, pen); // more corners than a record can count
}

void MetafileSurface::PlotRect(const QRectF& rect, const Pen& pen, const Fill& fill)
{
    AddFigure(Function::Rectangle, Box(rect), pen, fill);
}

void MetafileSurface::PlotRoundRect(const QRectF& rect, double radius, const Pen& pen, const Fill& fill)
{
    // The record wants the full width and height of the corner ellipse, hence twice the radius,
    // and wants them ahead of the box.
    MetafileParameters parameters;
    AddFigure(Function::RoundRect, AddBox(parameters.Word(2 * radius).Word(2 * radius), rect), pen, fill);
}

void MetafileSurface::PlotEllipse(const QRectF& rect, const Pen& pen, const Fill& fill)
{
    AddFigure(Function::Ellipse, Box(rect), pen, fill);
}

void MetafileSurface::GradientFillRect(const QRectF& rect, const Gradient& gradient)
{
    constexpr int Strips = 128;
    // Each strip runs on to the far edge under the later ones, so that no seam can show.
    for (int strip = 0; strip < Strips; ++strip) {
        // The first strip covers the whole rectangle in the starting colour. In a height of 1280,
        // strip 64 starts 640 down and covers the lower half; strip 127 is mixed at 127 / 127,
        // which is exactly the end colour.
        QRectF rest = rect;
        if (gradient.Direction == Qt::Vertical)
            rest.setTop(rect.top() + rect.height() * strip / Strips);
        else
            rest.setLeft(rect.left() + rect.width() * strip / Strips);
        FillRect(rest, MixColors(gradient.From, gradient.To, strip / (Strips - 1.0)));
    }
}

void MetafileSurface::PlotImage(const QRectF& rect, const QImage& image)
{
    constexpr std::uint32_t CopySource = 0x00CC0020;
    constexpr int TrueColors = 0;
    if (image.isNull())
        return;
    MetafileParameters parameters;
    // Source values come before the target's, and within each the size before the position, since
    // this record too is stored last value first.
    parameters.DoubleWord(CopySource).Word(TrueColors).Word(image.height()).Word(image.width()).Word(0).Word(0);
    parameters.Word(rect.height()).Word(rect.width()).Word(rect.top()).Word(rect.left());
    m_writer.Add(Function::StretchBitmap, parameters.Bytes(Bitmap(image)));
}

void MetafileSurface::PlotTextOut(QPointF at, const QString& text, const TextStyle& style)
{
    m_writer.Add(Function::SetTextColor, MetafileParameters().DoubleWord(ColorValue(style.Color)));
    const QPointF start = BaselineStart(at, text, style);
    // The text is cut into runs that need one face each: "2θ" gives "2" in the style's face and
    // "θ" in Symbol. `to` equals `from` at the start of each pass, so a run has at least one
    // letter.
    for (qsizetype from = 0, to = 0; from < text.size(); from = to) {
        const bool greek = SymbolLetter(text[from]) != '\0';
        while (to < text.size() && (SymbolLetter(text[to]) != '\0') == greek)
            ++to;
        const QString run = text.mid(from, to - from);
        const QByteArray bytes = greek ? SymbolText(run) : ToAnsi(run);
        // A run starts after the width of all the text before it, measured along the text's angle,
        // so a turned text stays on one slanting baseline.
        const QPointF place = start + QLineF::fromPolar(PlotTextWidth(text.left(from), style.Face), style.Angle).p2();
        SelectFont(style, greek);
        constexpr int NoOptions = 0;
        MetafileParameters parameters;
        parameters.Word(place.y()).Word(place.x()).Word(static_cast<double>(bytes.size())).Word(NoOptions).Bytes(bytes);
        // The advance of every letter, so that a player whose stand-in face is wider or narrower than ours still sets
        // each one where it stands on the screen. A turned text goes without, since players do not agree on the
        // direction in which they add them up.
        if (bytes.size() == run.size() && style.Angle == 0) {
            const QFontMetricsF metrics(TwipFont(style.Face));
            double done = 0;
            for (qsizetype letter = 1; letter <= run.size(); ++letter) {
                // The ends are rounded, not the single advances, so that errors do not add up:
                // ends at 10.4, 20.8 and 31.2 give advances of 10, 11 and 10, which sum to 31,
                // where rounding each 10.4 would give 30.
                const double end = std::round(metrics.horizontalAdvance(run.left(letter)));
                parameters.Word(end - std::exchange(done, end));
            }
        }
        m_writer.Add(Function::ExtTextOut, parameters);
    }
}

void MetafileSurface::PushClip(const QRectF& rect)
{
    // An intersection can only shrink the clip region, so the earlier region has to be saved
    // first; PopClip brings it back.
    m_writer.SaveContext();
    m_writer.Add(Function::IntersectClipRect, Box(rect));
}

void MetafileSurface::PopClip()
{
    m_writer.RestoreContext();
}

void MetafileSurface::SelectPen(const Pen& pen)
{
    // Players draw a broken line solid unless its pen is the thinnest.
    const bool hairline = pen.Style != LineStyle::Solid && pen.Width <= 1;
    MetafileParameters parameters;
    // Width 0 asks for the thinnest line a device can draw. The line style's number goes into the
    // record unchanged, so the values of LineStyle must be those of the format.
    parameters.Word(static_cast<int>(pen.Style)).Word(hairline ? 0 : pen.Width * DotSize()).Word(0);
    m_writer.Select(Function::CreatePen, parameters.DoubleWord(ColorValue(pen.Color)));
}

void MetafileSurface::SelectFill(const Fill& fill)
{
    // The order gives the format's own numbers, 0 to 2.
    enum BrushKind { Solid, Hollow, Hatched };
    MetafileParameters parameters;
    parameters.Word(fill.Style == FillStyle::Solid ? Solid : fill.Visible() ? Hatched : Hollow);
    m_writer.Select(Function::CreateBrush, parameters.DoubleWord(ColorValue(fill.Color)).Word(HatchCode(fill.Style)));
}

void MetafileSurface::SelectFont(const TextStyle& style, bool greek)
{
    constexpr char WesternCharacters = 0;
    constexpr char SymbolCharacters = 2;
    constexpr char ProofQuality = 2;
    constexpr char VariableSansSerif = 34;
    constexpr int NameBytes = 32;

    const Font& font = style.Face;
    const QByteArray name = greek ? "Symbol" : ToAnsi(TwipFont(font).family());
    const std::array<char, 8> traits{
        font.Italic,  font.Underline,   0, greek ? SymbolCharacters : WesternCharacters, 0, 0,
        ProofQuality, VariableSansSerif};
    MetafileParameters parameters;
    // A negative height sets the size of the characters themselves rather than of the line cell:
    // 12 points give -240. Width 0 keeps the face's natural proportions, and the two angles are in
    // tenths of a degree, so 90 becomes 900.
    parameters.Word(-font.Points * TwipsPerPoint).Word(0).Word(style.Angle * 10).Word(style.Angle * 10);
    parameters.Word(font.Bold ? QFont::Bold : QFont::Normal).Bytes({traits.data(), traits.size()});
    // At most 31 bytes of the name are kept, so at least one zero always ends it. The fixed length
    // of 32 also makes equal fonts equal byte for byte, by which the writer finds them again.
    m_writer.Select(Function::CreateFont, parameters.Bytes(name.left(NameBytes - 1).leftJustified(NameBytes, '\0')));
}

void MetafileSurface::AddFigure(Function figure, const MetafileParameters& parameters, const Pen& pen, const Fill& fill)
{
    SelectPen(pen);
    SelectFill(fill);
    // A figure without gaps looks the same in either mode, except to the players that take "transparent" at its word.
    const bool gapless = fill.Style == FillStyle::Solid && (pen.Style == LineStyle::Solid || !pen.Visible());
    if (gapless)
        m_writer.Add(Function::SetBackgroundMode, MetafileParameters().Word(Opaque));
    // The mode is set just before the figure and put back just after it, because hatches, broken
    // lines and texts drawn later count on transparent gaps.
    m_writer.Add(figure, parameters);
    if (gapless)
        m_writer.Add(Function::SetBackgroundMode, MetafileParameters().Word(Transparent));
}

} // namespace kelo
