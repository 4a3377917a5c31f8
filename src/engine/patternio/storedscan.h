#pragma once

// From a scan as its file has it to the scan that the program works with: the steps that all formats share.

#include "engine/patternio/readers/reader.h"
#include "engine/services/formats/scanfiles.h"

namespace kelo {

/// Throws Refusal unless the start and the step can be those of a diffraction pattern.
void CheckAngles(const RawScan& scan);

/// The header of a scan of `count` points, with its angles rising and its anode found.
PatternRec HeaderOf(const RawScan& scan, int count);

/// Checks the scan, applies the import options, cuts it to MaxScanPoints and rounds its counts. Throws Refusal.
StoredScan Store(RawScan scan);

/// What a file says of its scan's anode or wavelength that the pattern cannot take as it stands.
struct AnodeDoubt {
    enum class Kind {
        WavelengthOutside, ///< A wavelength that no X-rays or neutrons of a powder pattern have: that of the anode
                           ///< named, or of the anode in use, is taken.
        AnodeUnknown,      ///< An anode that none of the table is, and no wavelength: the anode in use is taken.
        Contradicts,       ///< A wavelength that the anode named does not emit: the wavelength decides.
        UserWithout,       ///< The user's anode, with no wavelength of its own: the user's wavelength in use is taken.
        LinesApart,        ///< A K-alpha-2 that is no line of the K-alpha-1's doublet: the K-alpha-1 is taken.
        AnodeDecides,      ///< A wavelength that the anode named does not emit, where the name decides: the anode's is
                           ///< taken.
    };
    Kind What = Kind::WavelengthOutside;
    QString Named;            ///< The file's text of the anode
    double Wavelength = 0;    ///< Angstrom, as the file states it
    int Taken = UnknownAnode; ///< The anode that the scan takes; UnknownAnode for the anode in use
    double Second = 0;        ///< Angstrom: the K-alpha-2 that the file states, where it is apart
};

/// What the scan's anode and wavelength leave in doubt; none where the file states them alike, or states neither.
std::optional<AnodeDoubt> AnodeDoubtOf(const RawScan& scan);

/// A header whose end of the scan is not where its points at its step end.
struct RangeDoubt {
    double StatedEnd = 0; ///< degrees, as the header gives it
    double Step = 0;      ///< degrees
    double End = 0;       ///< degrees, of the last point
};

/// None where the points end at the end that the header gives, within a step, or where the file says of its own that
/// it holds fewer points than its header gives.
std::optional<RangeDoubt> RangeDoubtOf(const RawScan& scan);

/// The options of counting that a scan whose file gives no count time, or one of 0, cannot take: multiplying its counts
/// by the time, or dividing them by it.
struct CountingUnapplied {
    bool TimesStep = false;
    bool PerSecond = false;
};

/// None where the options that are on apply, or the import options do not apply to the scan's format.
std::optional<CountingUnapplied> CountingUnappliedOf(const RawScan& scan);

/// Whether the import options apply: they do not to the program's own files, nor to a definition with its own factors.
bool IsInstrumentFormat(PatternFormat format);

} // namespace kelo
