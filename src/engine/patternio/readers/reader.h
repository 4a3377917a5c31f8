#pragma once

// What a reader is given and what it returns. A reader only decodes: checking, the import options, rounding and the
// limit on points are applied to all formats alike afterwards.

#include "engine/model/pattern.h"
#include "engine/patternio/readfault.h"

#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace kelo {

enum class ReadMode {
    Full,
    Header, ///< For listings: a reader may leave out the values and all scans but the first, and asks nothing.
};

struct Source {
    std::string_view Bytes;
    QString Path;
    ReadMode Mode = ReadMode::Full;
    bool MayAsk = false; ///< The user may be asked which of several measurements to read.
    /// In the automatic trial of formats, a reader that knows its format only by its layout takes a file only where
    /// every line fits that layout.
    bool Trial = false;
};

/// Where the scan ID can be rewritten in a file.
struct IdField {
    int IdPos = 0; ///< The offset of its first byte.
    int IdLen = 0; ///< Its width in bytes; ToLineEnd in a text file; 0 when it cannot be rewritten.

    static constexpr int ToLineEnd = -1;
};

/// An angle of a scan's range that its file has not given: the scan is refused for want of it, not placed at 0.
constexpr double NoAngle = std::numeric_limits<double>::quiet_NaN();

/// A scan as its file has it.
struct RawScan {
    PatternRec Header; ///< Its angles, anode and largest count are set from the fields below.
    double Start = 0;  ///< degrees
    double Step = 0;   ///< degrees; negative in a descending scan
    std::vector<double> Values;
    std::vector<double> Weights;
    qint64 SkippedValues = 0; ///< The number of points, when only the header was read.
    /// The number of points in the file, where the reader kept only the first of them; 0 when it kept all.
    qint64 PointsInFile = 0;
    /// The number of points that the file's header gives, where the file holds fewer; 0 when it holds them all.
    qint64 PointsStated = 0;
    /// The number of points in the file, where their angles stepped unevenly and were interpolated onto an even step;
    /// 0 when they lay on one.
    qint64 UnevenPoints = 0;
    /// The last angle that the file's header gives the scan, where it gives one apart from its start and step.
    double StatedEnd = NoAngle;
    /// Lines among the points that give an angle and no intensity that is a number, such as "10.5 nan", which are left
    /// out; and the first of them.
    qint64 LinesWithoutCount = 0;
    QString FirstLineWithoutCount;
    /// Lines among the points that give a count and no angle that is a number, where each point has its own, which are
    /// left out; and the first of them.
    qint64 LinesWithoutAngle = 0;
    QString FirstLineWithoutAngle;
    /// Whether the file ends within a further scan, of which too little is left to read.
    bool CutAfter = false;
    QString AnodeName;     ///< A symbol or an atomic number.
    double Wavelength = 0; ///< Angstrom
    /// The K-alpha-2 line that the file states beside a K-alpha-1 taken for the wavelength, in angstroms; 0 for none.
    double SecondWavelength = 0;
    /// The text of a wavelength that the file states in digits that give no number; empty for none.
    QString UnreadWavelength;
    /// The text of the scan's date that the file states in a form that gives no one date; empty for none.
    QString UnreadDate;
    bool CountsPerSecond = false;
    bool Ka2Stripped = false; ///< The file says that its counts were freed of K-alpha-2.
    /// The background that the file says was removed from its counts, at their points; empty for none.
    std::vector<int> RemovedBackground;
    /// The counts that the file says a smoothing made its counts of, at their points; empty for none.
    std::vector<int> SmoothedFrom;
    QString Comment;
    IdField Id;
    /// In a header read: the file names its pattern, but holds no scan of it to list.
    bool TitleOnly = false;

    /// Notes a header's count of points that the file does not hold. A count that takes in the end of the range, which
    /// a scan need not measure, is one more than the points stored: one point short is none.
    void NoteStated(qint64 stated, qint64 held);
    /// Takes the wavelength that a header entry states, as NumberIn reads it; digits that give no number are noted.
    void StateWavelength(std::string_view text);
    void StateWavelength(const QString& text);
    /// Takes the step from the whole range, once the values are there.
    void Spread(double start, double end);
    /// Whether a scan that has been spread over its range really reached the end of it, and was not aborted. Its step
    /// must then be the printed one but for rounding; and a printed step that divides the range has not been rounded.
    bool FillsRange(std::string_view printedStep) const;
    /// Turns the step towards the end of the range, once the values are there: some writers give a descending scan's
    /// step without its sign.
    void FaceEnd(double end);
    /// Takes the angles from a list, one for each value. Uneven steps are interpolated to `fixedStep` or, when that is
    /// 0, to the median step, and UnevenPoints counts the points that the file has.
    void PlaceAt(const std::vector<double>& angles, double fixedStep = 0);
};

using RawScans = std::vector<RawScan>;

/// Ends a read.
struct Refusal {
    ReadFault Fault = ReadFault::NotThisFormat;
};

struct Reader {
    /// Whether a file is of this format. Some formats have no signature, and know only by reading.
    bool (*Matches)(std::string_view bytes);
    /// Throws Refusal, or Error for a file that ends early.
    RawScans (*Read)(const Source& source);
};

} // namespace kelo
