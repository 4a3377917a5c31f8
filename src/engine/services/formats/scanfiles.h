// The program's own pattern files: *.qlv, *.dif and *.bkg are text, *.bin is binary. Each holds one or
// more scans. See docs/file-formats.md.
#pragma once

#include "engine/model/pattern.h"

#include <QByteArray>

#include <optional>
#include <span>
#include <vector>

namespace kelo {

/// Intensities with decimals that all lie below this many counts are a pattern scaled down, which rounding to whole
/// counts would flatten to a few levels.
constexpr int FewestScaledCounts = 10;

bool IsScaledDown(std::span<const double> values);

struct StoredScan {
    Pattern Scan;
    float Wavelength = 0; // Angstrom; it defines the anode when that is the user's
    bool CountsPerSecond = false;
    bool Ka2Stripped = false;     // the counts were freed of the K-alpha-2 that the anode emits
    CountArray RemovedBackground; // the background that was removed from the counts, at their points; empty for none
    CountArray SmoothedFrom;      // the counts that a smoothing made them of; empty for none
};

/// `format` is QlvAscii, KeloAscii, KeloBackground or KeloBinary. The file takes the first scan's title and date.
QByteArray EncodeScanFile(PatternFormat format, std::span<const StoredScan> scans);

/// Which of those four a file is, judged by its first bytes; All when it is none of them.
PatternFormat ScanFileFormat(QByteArrayView head);

/// The scans of such a file, complete but for Folder and FileName. Throws Error.
std::vector<StoredScan> DecodeScanFile(const QByteArray& bytes);

/// What the first two lines of a text file say.
struct ScanFileHead {
    StoredScan First; // without counts
    int NumPoints = 0;
    int TitleOffset = 0; // bytes; 0 when the scan's title is not the rest of line 1
};

/// None for the binary format, and for a file that does not announce its points.
std::optional<ScanFileHead> DecodeScanFileHead(const QByteArray& bytes);

} // namespace kelo
