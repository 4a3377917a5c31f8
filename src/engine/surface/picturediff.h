#pragma once

// How far apart two pictures of the same thing are, to the eye.

#include <QImage>

namespace kelo {

/// A pixel is matched when some pixel within `Reach` of its place in the other picture comes within `Shade` of its
/// red, green and blue: an edge moved by a pixel, or a shade that rounds differently, is no visible difference.
constexpr int Reach = 1;
constexpr int Shade = 24;
/// Unmatched pixels stay unseen while they stand alone or in pairs, and are few.
constexpr int MostUnseenGroup = 2;
constexpr double MostUnseenShare = 1e-4;

struct PictureDiff {
    bool SameSize = false;
    qint64 Pixels = 0;
    qint64 Different = 0; // not exactly alike
    qint64 Unmatched = 0; // in either picture
    int LargestGroup = 0; // of unmatched pixels that touch, in either picture

    bool Visible() const
    {
        return !SameSize || LargestGroup > MostUnseenGroup || double(Unmatched) > MostUnseenShare * double(Pixels);
    }
};

PictureDiff ComparePictures(const QImage& a, const QImage& b);

} // namespace kelo
