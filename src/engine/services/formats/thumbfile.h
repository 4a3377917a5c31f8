// Thumbnail files (*.gip): a small black-and-white bitmap of a pattern, and behind it the pattern's peaks.
#pragma once

#include "engine/model/pattern.h"
#include "engine/model/peaks.h"

#include <QByteArray>

#include <optional>
#include <span>
#include <vector>

class QImage;

namespace kelo {

constexpr int ThumbWidth = 132; // pixels
constexpr int ThumbHeight = 67;
constexpr int MinThumbBytes = 1408;
constexpr int MaxThumbBytes = 2248;
constexpr int MaxThumbPeaks = 99;

struct PeakPair {
    int Angle = 0; // 2-theta in hundredths of a degree
    int Pct = 0;   // of the strongest net height
    bool operator==(const PeakPair&) const = default;
};

struct ThumbTrailer {
    float PeakToNoise = 0; // of the strongest peak; 0 when unknown
    std::vector<PeakPair> Peaks;
    PatternFormat FormatCode = PatternFormat::All; // All in older files
};

/// The strongest peaks, in their order, less those that round to 0%.
std::vector<PeakPair> ThumbPeaks(std::span<const PeakRec> peaks);

QByteArray EncodeThumbnail(std::span<const int> counts, const ThumbTrailer& trailer);

/// A null image when the bytes are no thumbnail.
QImage DecodeThumbImage(const QByteArray& bytes);

/// Nothing when the bytes are no thumbnail, or it has no peaks.
std::optional<ThumbTrailer> DecodeThumbTrailer(const QByteArray& bytes);

} // namespace kelo
