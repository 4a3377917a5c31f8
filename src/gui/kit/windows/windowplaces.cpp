#include "gui/kit/windows/windowplaces.h"

#include "engine/model/formplaces.h"
#include "engine/surface/twips.h"
#include "platform/convert.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kelo {
namespace {

constexpr QSize StandardSizes[] = {{1280, 1024}, {1024, 768}, {800, 600}, {640, 480}};
constexpr int ClearOfTheMenus = 100; // pixels

int Pixels(int twips)
{
    return ToInt(ToPixels(twips));
}

int Twips(int pixels)
{
    return ToInt(ToTwips(pixels));
}

QRect WorkArea(const QWidget& window)
{
    return (window.parentWidget() ? window.parentWidget()->screen() : window.screen())->availableGeometry();
}

/// The owner of a window, whose frame tells the margins that the window manager will give the window too.
const QWidget* Owner(const QWidget& window)
{
    return window.parentWidget() ? window.parentWidget()->window() : nullptr;
}

/// What the frame adds to the inside of a window: its own, or before it has one, that of its shown owner.
QSize FrameExtra(const QWidget& window)
{
    const QWidget* owner = Owner(window);
    const QWidget& framed =
        window.frameGeometry() == window.geometry() && owner && owner->isVisible() ? *owner : window;
    return framed.frameGeometry().size() - framed.geometry().size();
}

QPoint FirstPlace(const QWidget& window, QSize frame, const QRect& work)
{
    const QWidget* owner = window.parentWidget();
    if (!owner)
        return work.topLeft();
    const int left = owner->x() + (owner->width() - frame.width()) / 4;
    const int top = std::max(owner->y() + (owner->height() - frame.height()) / 5, work.top() + ClearOfTheMenus);
    return {std::max(left, work.left()), std::max(std::min(top, work.bottom() + 1 - frame.height()), work.top())};
}

QPoint KeepFormVisible(const QRect& frame, const QRect& work)
{
    const bool titleInReach = frame.right() > work.left() && frame.left() < work.right() && frame.top() >= work.top() &&
                              frame.top() < work.bottom();
    if (titleInReach || QGuiApplication::screenAt(frame.topLeft()))
        return frame.topLeft();
    const QSize spare = (work.size() - frame.size()).expandedTo({0, 0});
    return work.topLeft() + QPoint(spare.width(), spare.height()) / 5;
}

} // namespace

void PlaceForm(QWidget& window, int place, bool sizable)
{
    const FormPlace& stored = FormPlaces.at(size_t(place));
    const bool known = stored.Width > 0 && stored.Height > 0;
    const QRect work = WorkArea(window);
    // A first size as large as the work area leaves room for the frame, which would else push the window's bottom
    // off the screen.
    const QSize extra = FrameExtra(window);
    if (sizable && known)
        window.resize(QSize(Pixels(stored.Width), Pixels(stored.Height)).boundedTo(window.screen()->virtualSize()));
    else if (sizable)
        window.resize(window.size().boundedTo(work.size() - extra));

    const QSize outside = window.size() + extra;
    const QPoint corner = known ? QPoint(Pixels(stored.Left), Pixels(stored.Top)) : FirstPlace(window, outside, work);
    const QPoint frame = KeepFormVisible({corner, outside}, work);
    // A place is that of the frame. Where the frame of a window comes only once it is shown, a move beforehand would
    // put its inside there, and the window would open a title bar higher every time; its owner's frame tells the
    // margins.
    const QWidget* owner = Owner(window);
    if (!window.isVisible() && owner && owner->isVisible() && window.frameGeometry() == window.geometry())
        window.setGeometry({frame + (owner->geometry().topLeft() - owner->frameGeometry().topLeft()), window.size()});
    else
        window.move(frame);
    if (sizable && stored.WindowState == PlaceState::Maximized)
        window.setWindowState(Qt::WindowMaximized);
}

QSize WorkAreaRoom(const QWidget& window)
{
    return WorkArea(window).size() - FrameExtra(window);
}

void FitFrameToWorkArea(QWidget& window)
{
    if (window.isMaximized() || window.isMinimized() || window.isFullScreen())
        return;
    const QRect work = WorkArea(window);
    const QRect frame = window.frameGeometry();
    const int over = frame.height() - work.height();
    const int height = std::max(window.height() - over, window.minimumHeight());
    if (over <= 0 || height == window.height())
        return;
    window.resize(window.width(), height);
    window.move(frame.left(), work.top());
}

void SaveFormPlace(const QWidget& window, int place, int unrolledHeight)
{
    FormPlace& stored = FormPlaces.at(size_t(place));
    if (window.isMaximized()) {
        stored.WindowState = PlaceState::Maximized;
    } else if (!window.isMinimized()) {
        stored = {PlaceState::Normal, Twips(window.x()), Twips(window.y()), Twips(window.width()),
                  Twips(unrolledHeight > 0 ? unrolledHeight : window.height())};
    }
}

bool MoveToMonitor(QWidget& window, QPoint direction)
{
    const QSize step = QGuiApplication::primaryScreen()->size();
    const QPoint corner = window.pos() + QPoint(direction.x() * step.width(), direction.y() * step.height());
    if (window.isMaximized() || window.isMinimized() || !QGuiApplication::screenAt(corner))
        return false;
    window.move(corner);
    window.raise();
    return true;
}

void SnapFormSize(QWidget& window)
{
    if (window.isMaximized() || window.isMinimized())
        return window.showNormal();

    const QRect work = window.screen()->availableGeometry();
    // The whole work area is that of the frame.
    const QSize extra = FrameExtra(window);
    const QSize room = work.size() - extra;
    const auto* next = std::ranges::find_if(StandardSizes, [&](QSize size) {
        return size.width() < window.width() && size.width() >= window.minimumWidth();
    });
    window.resize((next == std::end(StandardSizes) ? room : *next).boundedTo(room));
    const QSize outside = window.size() + extra;
    window.move(work.topLeft() + QPoint(work.width() - outside.width(), work.height() - outside.height()) / 2);
}

} // namespace kelo
