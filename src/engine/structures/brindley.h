// Brindley's correction for the absorption inside the particles of a mixture (G. W. Brindley, Phil. Mag. 36 (1945)
// 347): a phase that absorbs more than the mean of the sample diffracts less than its share, by a factor tau of
// (mu_i - mu) R, the difference of the linear absorption coefficients times the particle radius.
#pragma once

#include "platform/codec.h"

#include <QString>

#include <array>

namespace kelo {

struct BrindleyPoint {
    float Argument = 0; // (mu_i - mu) R
    float Factor = 0;   // tau
};

/// The 29 points of the table, by ascending argument; all 0 while it is not loaded.
inline std::array<BrindleyPoint, 29> BrindleyTable{};

/// Whether a file was read into the table in this run, whether or not it held one: the table is read once.
inline bool BrindleyTableRead = false;

/// Reads the table from the file: one that is missing, of another length or of another tag leaves it empty without a
/// word. A file of the table that cannot be read leaves it empty too, and that is said, naming the file; as the table
/// is read once a run, it is said once. Returns whether it holds a table now.
bool ReadBrindleyTable(const QString& path);

/// Whether the table is in memory, read from the program's file at the first call of the run. Each caller says in its
/// own result that a correction asked for was not made for want of it, and reads it only for such a correction.
bool BrindleyTableReadable();

/// The path of the table's file, in the program's folder.
QString BrindleyTableFile();

/// That a correction asked for is not made for want of the table, naming its file; empty where the table is there.
QString BrindleyTableMissing();

/// The factor tau for a phase of linear absorption `muPhase` in a sample of mean `muMean` (1/cm), with particles of
/// `radius` (cm): by the table, 1 near 0, and its end values beyond -0.499 and 0.499. The table must be loaded.
float BrindleyFactor(float muPhase, float muMean, float radius);

/// Where the table ends: the factor of an argument beyond is the end's, less of a correction than the phase needs.
constexpr float BrindleyTableEnd = 0.499F;

/// The argument (mu_i - mu) R of the table.
inline float BrindleyArgument(float muPhase, float muMean, float radius)
{
    return (muPhase - muMean) * radius;
}

/// The radius (cm) of the table's argument for particles of `size` micrometres, the diameter that the user gives.
constexpr double BrindleyRadius(double size)
{
    constexpr double MicrometresPerRadiusCm = 20000;
    return size / MicrometresPerRadiusCm;
}

/// The doubt on the phase `name` of linear absorption `muPhase` in a sample of `muMean` (1/cm) with particles of
/// `size` micrometres, when its argument lies beyond the table: the factor at its end corrects the phase less than it
/// needs. Empty within the table.
QString BrindleyTableDoubt(const QString& name, float muPhase, float muMean, float size);

/// The stored form of the table file: the tag "G5" and 16 bytes a point, of which bytes 4 and 12 are not used.
inline void Xfer(Codec& c, BrindleyPoint& point)
{
    c.F32(point.Argument).Pad(4).F32(point.Factor).Pad(4);
}

constexpr QByteArrayView BrindleyTag = "G5";
constexpr qsizetype BrindleyFileSize = 466;

} // namespace kelo
