/*
 * Draws the thumbnail of the file that a callback names, or an icon when there is no picture. A
 * left click reads the file's first scan for the enlarged view, and a right click writes that scan
 * as the file's icon bitmap. ShowValue() loads the picture when the path changes, and paintEvent()
 * draws from the stored one without reading the file.
 */
#include "gui/mainwindow/files/thumbnailbox.h"

#include "engine/core/commands/largeview.h"
#include "engine/core/status.h"
#include "engine/graphics/plot/plotink.h"
#include "engine/patternio/datafolder.h"
#include "engine/patternio/patternfile.h"
#include "engine/services/files/thumbnails.h"
#include "gui/kit/icons.h"
#include "gui/mainwindow/files/strings.h"
#include "gui/mainwindow/framestate.h"

#include <QPainter>

namespace kelo {
namespace {

constexpr double HeightToWidth = 0.55;
constexpr int GreatestHeight = 110; // pixels
constexpr int EmptyIconSide = 28;   // pixels

/// The file's first scan. A failure is shown on the status line.
std::optional<StoredScan> ReadFirstScan(const QString& path)
{
    if (path.isEmpty())
        return {};
    const PatternFile file = ReadPatternFile(path);
    if (file)
        return file.Scans.front();
    ShowStatus(Status::Plain, UnableToReadText(path));
    return {};
}

void Enlarge(const QString& path)
{
    if (const auto scan = ReadFirstScan(path))
        Command::ShowLargeView(scan->Scan, scan->Wavelength);
}

void BuildThumbnail(const QString& path)
{
    if (const auto scan = ReadFirstScan(path); scan && WriteIconBmp(path, scan->Scan))
        Notify(Changed::Files);
}

} // namespace

// Bases are built before members, so the click handler has its own copy of the callback by the
// time path is moved into m_wanted.
ThumbnailBox::ThumbnailBox(std::function<QString()> path)
    : ButtonOf("fImage(9)", [path] { Enlarge(path()); }), m_wanted(std::move(path))
{
    setFocusPolicy(Qt::NoFocus);
    OnRightClick([this] { BuildThumbnail(m_wanted()); }).Tip(Str::ThumbnailTip);
    VisibleIf([] { return MainLayout.ThumbnailShown; });
}

int ThumbnailBox::heightForWidth(int width) const
{
    // A width of 196 gives 108; one of 300 would give 165 and is held at 110.
    return std::min(qRound(width * HeightToWidth), GreatestHeight);
}

void ThumbnailBox::ShowValue()
{
    // A hidden box takes an empty path, so no picture is loaded for it.
    const QString path = MainLayout.ThumbnailShown ? m_wanted() : QString();
    if (path == m_path && (m_picture.isNull() || !path.isEmpty()))
        return;
    m_path = path;
    m_picture = path.isEmpty() ? QImage() : LoadThumbnail(path);
    update();
}

void ThumbnailBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_picture.isNull()) {
        QRect middle(0, 0, EmptyIconSide, EmptyIconSide);
        middle.moveCenter(rect().center());
        painter.fillRect(rect(), palette().base());
        Icon("thumbnail").paint(&painter, middle, Qt::AlignCenter, QIcon::Disabled);
    } else {
        painter.drawImage(rect(), PlotInk::Screen().InPatternColors(m_picture));
    }
    painter.setPen(palette().color(QPalette::Mid));
    // With a pen one pixel wide, drawRect() paints a pixel beyond the right and bottom of its
    // rectangle; the smaller one keeps the whole frame inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace kelo
