#pragma once

// Reading pattern files. Nothing here changes the loaded work, and nothing throws.

#include "engine/patternio/readers/reader.h"
#include "engine/patternio/storedscan.h"
#include "engine/services/formats/scanfiles.h"

namespace kelo {

struct PatternFile {
    ReadFault Fault = ReadFault::None;
    PatternFormat Format = PatternFormat::All; ///< The one that read it, or that was asked for.
    std::vector<StoredScan> Scans; ///< Complete with folder and name; at least one, unless there is a fault.
    /// What was left out of the first scan that had more than MaxScanPoints points.
    struct PointsCut {
        qint64 PointsInFile = 0;
        double LastAngle = 0; ///< degrees, of the last point kept, in the order of measuring
    };
    std::optional<PointsCut> Cut;
    /// Of the first scan whose file ends before the points that its header gives: an aborted scan, or a file cut short.
    struct PointsMissing {
        qint64 PointsStated = 0; ///< 0 where the file ends within a further scan, whose points it no longer gives
        double LastAngle = 0;    ///< degrees, of the last point read, in the order of measuring
    };
    std::optional<PointsMissing> Short;
    /// Of the first scan whose angles stepped unevenly, and were interpolated onto an even step.
    struct StepMadeEven {
        qint64 PointsInFile = 0;
        qint64 PointsRead = 0;
        double Step = 0; ///< degrees
    };
    std::optional<StepMadeEven> Even;
    /// The scans of the file that hold no pattern that can be read, beside those that do: they are left out.
    int ScansLeftOut = 0;
    /// Of the first scan: its lines among the points that give an angle and no count, left out, and the first of them.
    qint64 LinesWithoutCount = 0;
    QString FirstLineWithoutCount;
    /// Of the first scan: its lines among the points that give a count and no angle, where each point has its own, left
    /// out, and the first of them.
    qint64 LinesWithoutAngle = 0;
    QString FirstLineWithoutAngle;
    /// The text of the first scan's stated wavelength, whose digits gave no number: the scan takes another anode's.
    QString UnreadWavelength;
    /// The text of the first scan's stated date, which gives no one date: the scan takes the file's.
    QString UnreadDate;
    /// Of the first scan: what its file says of its anode or wavelength that the scan cannot take as it stands.
    std::optional<AnodeDoubt> Anode;
    /// Of the first scan: a header whose end of the scan is not where the points at its step end.
    std::optional<RangeDoubt> Range;
    /// Of the first scan: the options of counting that it could not take, for want of a count time.
    std::optional<CountingUnapplied> Counting;

    explicit operator bool() const { return Fault == ReadFault::None; }
};

enum class Choosing {
    All,     ///< Every scan of the file is read.
    AskUser, ///< Where a file holds several measurements, the user may pick one.
};

/// Reads a file as the given format, with the import options of OpenOptions. PatternFormat::All stands for the first
/// enabled format that fits its contents.
PatternFile ReadPatternFile(const QString& path, PatternFormat format = PatternFormat::All,
                            Choosing choosing = Choosing::All);

/// The automatic trial, without the formats in `tried`.
PatternFile TryOtherFormats(const QString& path, const QList<PatternFormat>& tried, Choosing choosing = Choosing::All);

/// What a listing shows of a file.
struct ScanSummary {
    PatternRec Header; ///< Of its first scan, without the largest count.
    int NumPoints = 0;
    IdField Id;
    double Wavelength = 0; ///< As the file states it, Angstrom; 0 where it states none.
};

/// Quicker than reading it. A file that is not of `format` goes through the automatic trial.
std::optional<ScanSummary> ReadScanSummary(const QString& path, PatternFormat format = PatternFormat::All);

/// Whether the program knows the layout of that format.
bool CanRead(PatternFormat format);

} // namespace kelo
