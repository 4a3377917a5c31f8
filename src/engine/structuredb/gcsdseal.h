// What the parts of a structure database were when this program last found them sound or left them so, so that an
// add need not check every record of a database that no one has touched since.
#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <optional>

namespace kelo {

/// A part as the system tells of it: which file it is, its size, and when its bytes and its entry last changed.
struct GcsdPartState {
    quint64 Device = 0;
    quint64 File = 0;
    qint64 Size = 0;
    qint64 Written = 0; // ns since 1970
    qint64 Changed = 0; // ns since 1970, set by the system at every change, which no program can set back

    bool operator==(const GcsdPartState&) const = default;
};

/// The four parts, the directory first, and when they were looked at.
struct GcsdPartsState {
    std::array<GcsdPartState, 4> Parts;
    qint64 Seen = 0; // ns since 1970

    bool SameParts(const GcsdPartsState& other) const { return Parts == other.Parts; }
};

/// How long before a check of every record the parts must have last changed for the check to seal them, in ms: longer
/// than the coarsest clock of a file system (ext4 with small inodes keeps whole seconds), so that any change after the
/// check gets later times. A change within the same tick of the clock as the one before leaves the times as they were.
inline std::atomic<int> GcsdSettledMs{5000};

/// The parts as they are now; nothing where one of them cannot be looked at, or lies where its times cannot show every
/// change: on a network or a FAT file system.
std::optional<GcsdPartsState> GcsdPartsNow(const QString& gcsdPath);

/// Whether the parts, as `now` shows them, are still those of the database's seal: the same files, untouched since.
bool GcsdSealHolds(const QString& gcsdPath, const std::optional<GcsdPartsState>& now);

/// Forgets the seal of a database, before a change of its parts.
void BreakGcsdSeal(const QString& gcsdPath);

/// Seals the parts after a check of every record found them sound as `before` showed them, before the check read
/// them: where they are still so, and each was last changed long enough before that any later change shows in its
/// times.
void SealCheckedGcsd(const QString& gcsdPath, const GcsdPartsState& before);

/// Seals the parts after this program changed them in place from a sound state, to the files and sizes of `left`: they
/// get a time of their last write to the nanosecond, which only this call gives and which any later write replaces.
/// Where their file system keeps no such time, or another file or size has taken the place of one, they stay unsealed.
void SealWrittenGcsd(const QString& gcsdPath, const GcsdPartsState& left);

} // namespace kelo
