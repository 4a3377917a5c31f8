/*
 * Places the divider of a splitter with two parts by giving the first a length and the second the
 * rest. The moves wait for the event loop, and are dropped if the splitter is destroyed before
 * then.
 */
#include "gui/kit/splitlength.h"

#include "engine/surface/twips.h"
#include "platform/convert.h"

#include <QTimer>

#include <algorithm>

namespace kelo {

namespace {

void PlaceDivider(QSplitter& split, int twips)
{
    const QList<int> sizes = split.sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total <= 0)
        return;
    // Leaves each part at least one pixel where there is room: a total of 400 allows 1 to 399. The
    // inner max keeps the upper bound from falling below the lower one.
    const int first = std::clamp(ToInt(ToPixels(twips)), 1, std::max(1, total - 1));
    split.setSizes({first, total - first});
}

} // namespace

void GrowFirstPart(QSplitter& split, std::function<int()> pixels)
{
    QTimer::singleShot(0, &split, [&split, pixels = std::move(pixels)] {
        const QList<int> sizes = split.sizes();
        const int total = sizes.value(0) + sizes.value(1);
        // Of 900 pixels, the first part gets at most 600.
        const int first = std::min(pixels(), total * 2 / 3);
        if (first > sizes.value(0))
            split.setSizes({first, total - first});
    });
}

void PlaceFirstLength(QSplitter& split, int twips)
{
    // The splitter has its size only once the window is laid out on the screen.
    QTimer::singleShot(0, &split, [&split, twips] { PlaceDivider(split, twips); });
}

void KeepFirstLength(QSplitter& split, std::function<int&()> length, int least, int most)
{
    length() = std::clamp(length(), least, most);
    PlaceFirstLength(split, length());
    // setSizes() does not emit this signal, so lengths set by the code are not stored.
    QObject::connect(&split, &QSplitter::splitterMoved, &split, [&split, length, least, most] {
        length() = std::clamp(ToInt(ToTwips(split.sizes().value(0))), least, most);
    });
}

} // namespace kelo
