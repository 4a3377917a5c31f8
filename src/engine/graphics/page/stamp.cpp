#include "engine/graphics/page/stamp.h"

#include "engine/core/folders.h"
#include "engine/graphics/page/pagemetrics.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/services/files/reportlines.h"
#include "platform/text.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSysInfo>

namespace kelo {
namespace {

// From the corners of the page: the site line starts 60 twips in, the stamp line ends 30 twips before the end.
constexpr double SiteGap = 60;
constexpr double StampGap = 30;

/// The edge that the lines run along, in their direction of reading, and how they stand on it. It lies one pixel
/// inside the page, which the gaps to the corners take into account.
struct StampEdge {
    QLineF Line;
    Qt::AlignmentFlag Hang;
};

StampEdge EdgeOf(const QRectF& area, StampSide side)
{
    const QRectF inside = area.adjusted(TwipsPerPixel, TwipsPerPixel, -TwipsPerPixel, -TwipsPerPixel);
    switch (side) {
    case StampSide::Top:
        return {{inside.topLeft(), inside.topRight()}, Qt::AlignTop};
    case StampSide::Right:
        return {{inside.bottomRight(), inside.topRight()}, Qt::AlignBottom};
    case StampSide::Left:
        return {{inside.bottomLeft(), inside.topLeft()}, Qt::AlignTop};
    default:
        return {{inside.bottomLeft(), inside.bottomRight()}, Qt::AlignBottom};
    }
}

} // namespace

QString StampText(const QString& folder)
{
    QStringList names;
    if (PrintLayout.StampComputer)
        names << QSysInfo::machineHostName();
    if (PrintLayout.StampLogonID)
        names << CurrentUser;
    names.removeAll({});

    QString text = names.isEmpty() ? QString() : InBrackets(names.join('|'));
    if (PrintLayout.AnnotateFlags[PrintItem::GoniometerID] && !Prefs.GonioName.isEmpty())
        text += InBrackets(Prefs.GonioName);
    if (!folder.isEmpty())
        text += InAngles(folder);
    if (PrintLayout.AnnotateFlags[PrintItem::TimeStamp])
        text += text.isEmpty() ? DateStamp() : ' ' + DateStamp();
    return text.isEmpty() ? text : text + AddParen("QLV/KELO6");
}

void DrawPlotStamp(Surface& page, const PlotInk& ink, const StampOptions& options)
{
    const StampEdge edge = EdgeOf(ReachableArea(page), options.Side);
    const auto styleOf = [&](PrintFont font, Qt::AlignmentFlag end) {
        return TextStyle{ink.FontOf(PrintLayout.PrintFontSize[font]), ink[PlotColor::Foreground], end | edge.Hang,
                         edge.Line.angle()};
    };
    const double length = std::max(edge.Line.length(), 1.0);
    double room = edge.Line.length() - SiteGap - 2 * StampGap;

    if (PrintLayout.AnnotateFlags[PrintItem::InstitutionID] && !Prefs.SiteName.isEmpty()) {
        const TextStyle style = styleOf(PrintFont::InstitutionID, Qt::AlignLeft);
        page.PlotTextOut(edge.Line.pointAt((SiteGap - TwipsPerPixel) / length), Prefs.SiteName, style);
        room -= PlotTextWidth(Prefs.SiteName, style.Face);
    }

    // Of all the parts only the folder can be long, so it is what gives way to the site's name.
    const TextStyle style = styleOf(PrintFont::TimeStamp, Qt::AlignRight);
    const QString folder = options.Folder ? CurrentScan.Folder.left(CurrentScan.Folder.size() - 1) : QString();
    const QString text = StampText(ElidedText(folder, style.Face, room - PlotTextWidth(StampText(" "), style.Face)));
    if (!text.isEmpty())
        page.PlotTextOut(edge.Line.pointAt(1 - (StampGap - TwipsPerPixel) / length), text, style);
}

void DrawBrandMark(Surface& panel)
{
    const QPalette palette = QGuiApplication::palette();
    panel.FillRect(panel.Bounds(), palette.color(QPalette::Window));

    const TextStyle style{.Face = {.Points = 38, .Bold = true, .Italic = true}, .Anchor = Qt::AlignCenter, .Angle = 90};
    const auto fits = [&](const char* name) { return PlotTextWidth(name, style.Face) < 0.9 * panel.SurfaceHeight(); };
    constexpr std::array Names{"QLV Kelo", "Kelo"};
    const auto name = std::ranges::find_if(Names, fits);
    if (name == Names.end())
        return;
    for (const auto& [role, pixels] : {std::pair{QPalette::Dark, 0}, {QPalette::Light, 3}, {QPalette::Button, 2}})
        panel.PlotTextOut(panel.Bounds().center() + ToTwips(QPointF(-pixels, pixels)), *name,
                          style.Colored(palette.color(role)));
}

} // namespace kelo
