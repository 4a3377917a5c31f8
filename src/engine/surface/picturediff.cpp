/*
 * Compares two pictures of equal size and measures how much of their difference has no counterpart
 * nearby. ComparePictures runs once in each direction, has Matched search around every pixel that
 * is not identical, and marks the failures in a map. LargestGroup then uses up that map to find
 * the biggest connected patch.
 */
#include "engine/surface/picturediff.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kelo {
namespace {

bool Near(QRgb a, QRgb b)
{
    // The limit is inclusive and holds for each channel alone: with Shade 24, reds of 100 and 124
    // are near, 100 and 125 are not.
    return std::abs(qRed(a) - qRed(b)) <= Shade && std::abs(qGreen(a) - qGreen(b)) <= Shade &&
           std::abs(qBlue(a) - qBlue(b)) <= Shade;
}

const QRgb* Row(const QImage& image, int y)
{
    // The cast needs a format of 32 bits a pixel, hence the conversion in ComparePictures.
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

bool Matched(const QImage& a, const QImage& b, int x, int y)
{
    const QRgb colour = Row(a, y)[x];
    if (Near(colour, Row(b, y)[x]))
        return true;
    for (int v = std::max(y - Reach, 0); v <= std::min(y + Reach, b.height() - 1); ++v) {
        for (int u = std::max(x - Reach, 0); u <= std::min(x + Reach, b.width() - 1); ++u) {
            if (Near(colour, Row(b, v)[u]))
                return true;
        }
    }
    return false;
}

/// The size of the largest group of set places that touch, sides or corners; the places are cleared.
int LargestGroup(std::vector<char>& places, int width, int height)
{
    int largest = 0;
    std::vector<int> pending;
    for (int start = 0; start < width * height; ++start) {
        if (places[std::size_t(start)] == 0)
            continue;
        int size = 0;
        places[std::size_t(start)] = 0;
        pending.push_back(start);
        while (!pending.empty()) {
            const int at = pending.back();
            pending.pop_back();
            ++size;
            const int x = at % width;
            const int y = at / width;
            for (int v = std::max(y - 1, 0); v <= std::min(y + 1, height - 1); ++v) {
                for (int u = std::max(x - 1, 0); u <= std::min(x + 1, width - 1); ++u) {
                    if (char& place = places[std::size_t(v * width + u)]; place != 0) {
                        // Cleared when queued, not when taken out, so that a place with several
                        // neighbours in the group is counted once.
                        place = 0;
                        pending.push_back(v * width + u);
                    }
                }
            }
        }
        largest = std::max(largest, size);
    }
    return largest;
}

} // namespace

PictureDiff ComparePictures(const QImage& a, const QImage& b)
{
    PictureDiff diff;
    diff.SameSize = a.size() == b.size();
    if (!diff.SameSize)
        return diff;
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    const int width = first.width();
    const int height = first.height();
    diff.Pixels = qint64(width) * height;
    // One direction is not enough: a lone black dot on white in the second picture goes unnoticed
    // from the first, whose white pixel finds white beside the dot; from the second, the black
    // finds no partner.
    for (const auto& [one, two] : {std::pair(&first, &second), std::pair(&second, &first)}) {
        std::vector<char> unmatched(std::size_t(diff.Pixels), 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (Row(*one, y)[x] == Row(*two, y)[x])
                    continue;
                // Both passes meet the same differing places, so only the first counts them;
                // Unmatched may count a place twice.
                diff.Different += one == &first ? 1 : 0;
                if (!Matched(*one, *two, x, y)) {
                    unmatched[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 1;
                    ++diff.Unmatched;
                }
            }
        }
        diff.LargestGroup = std::max(diff.LargestGroup, LargestGroup(unmatched, width, height));
    }
    return diff;
}

} // namespace kelo
