/*
 * Puts a picture or large pale text on a printed page. The constructor tries the mark from the
 * settings as a file, and Draw falls back to text when no picture came of it. PrintPageFrame
 * builds a new Watermark for each page it marks, so the picture is loaded anew each time.
 */
#include "engine/graphics/page/watermark.h"

#include "engine/graphics/plot/plotink.h"
#include "engine/model/prefs.h"
#include "platform/files.h"
#include "platform/places.h"

#include <QLineF>

namespace kelo {
namespace {

QRectF PicturePlace(QSizeF page, QSizeF picture)
{
    const QSizeF spare = page - picture;
    if (PrintPage.WatermarkImagePos == WatermarkPlace::Centre)
        return {QPointF(spare.width(), spare.height()) / 2, picture};
    // The other places run from left to right along the top, then along the bottom.
    const int place = static_cast<int>(PrintPage.WatermarkImagePos) - 1;
    // Value 5, for example, becomes place 4: 4 % 3 = 1 gives half the spare width and the second
    // row all the spare height, so the picture stands at the bottom centre.
    return {QPointF(spare.width() * (place % 3) / 2, place < 3 ? 0 : spare.height()), picture};
}

void DrawText(Surface& page)
{
    const QString name = Prefs.SiteName.isEmpty() ? AppDataName : Prefs.SiteName;
    const bool portrait = page.SurfaceHeight() > page.SurfaceWidth();
    const QLineF diagonal(page.Bounds().bottomLeft(), page.Bounds().topRight());
    const PlotInk ink = PlotInk::Page();

    constexpr double Probe = 10; // points
    // Text width grows with the font size, so one measurement gives the size that fills three
    // quarters of the diagonal: 1500 twips at 10 points on a diagonal of 20000 give 100 points,
    // which the next line caps. The lower bound of 1 prevents a division by zero.
    const double filling = Probe * 0.75 * diagonal.length() / std::max(PlotTextWidth(name, ink.FontOf(Probe)), 1.0);
    const double points = std::min(filling, portrait ? 40.0 : 60.0);

    const WatermarkRun run = PrintLayout.WatermarkDirection;
    const double angle = run == WatermarkRun::DiagonalUp     ? diagonal.angle()
                         : run == WatermarkRun::DiagonalDown ? -diagonal.angle()
                                                             : 0;
    // Ten twips are half a point, so slanted text rises by half its size. Level text at 40 points
    // on a portrait page goes 3200 twips below the centre.
    const double lift = 10 * points * (run != WatermarkRun::Horizontal ? 1 : portrait ? -8 : 5);

    const auto write = [&](const QString& text, double size, double above) {
        const QPointF at = diagonal.center() + QLineF::fromPolar(above, angle + 90).p2();
        page.PlotTextCentered(at, text, {.Face = ink.FontOf(size), .Color = QColor(200, 200, 200), .Angle = angle});
    };
    write(name, points, lift);
    if (!PrintPage.PlotMark.isEmpty())
        write(PrintPage.PlotMark, 12, lift - 23 * points);
}

} // namespace

Watermark::Watermark()
{
    if (const QString path = FindFile(PrintPage.PlotMark); !path.isEmpty())
        m_picture.load(path);
}

void Watermark::Draw(Surface& page) const
{
    if (m_picture.isNull())
        DrawText(page);
    else
        page.PlotImage(PicturePlace(page.Size(), ToTwips(QSizeF(m_picture.size()))), m_picture);
}

void PrintPageFrame(Surface& page, bool wanted)
{
    if (wanted && page.Kind() == Medium::Paper)
        Watermark().Draw(page);
}

} // namespace kelo
