/*
 * Corrects the current pattern for absorption in a cylindrical or spherical sample, with factors
 * from coefficient files in the program folder. CameraAbsorption loads the table for the given
 * muR, scales counts and weights by its values relative to the one at 90 degrees, and offers the
 * result as a derived pattern.
 */
#include "engine/processing/operations/absorption.h"

#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/model/scans.h"
#include "engine/processing/numberprompt.h"
#include "engine/processing/pointweights.h"
#include "engine/processing/strings.h"
#include "engine/processing/undocopy.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/numbertext.h"

namespace kelo {

namespace {

using enum CameraCorrection;

bool IsCylinder(CameraCorrection correction)
{
    return correction == CylinderAbsorption || correction == CylinderTransmission;
}

QString Caption(CameraCorrection correction)
{
    // Indexed by the value of the correction, so the order must stay that of CameraCorrection.
    constexpr std::array Captions{Str::CylindricalAbsorption, Str::CylindricalTransmission, Str::SphericalAbsorption,
                                  Str::SphericalTransmission};
    return Captions.at(std::size_t(correction));
}

int Tenths(float muR)
{
    // The 0.1 makes up for rounding: a product of 6.9999 still gives 7, while 1.25 gives 12.
    return ClampToInt(std::floor(10 * muR + 0.1), 0);
}

std::optional<AbsTable> LoadTable(const QString& extension, int record)
{
    const QString path = ProgDirFile(extension);
    if (!FileExists(path)) {
        ShowMsg(ResTextSub(Str::MissingCoefficientFile, path));
        return std::nullopt;
    }
    AbsTable table{};
    Codec(ReadBytes(path)).Seek(record * qint64(sizeof table)).F32(table);
    return table;
}

} // namespace

std::optional<AbsTable> LoadCylinderTable(float muR)
{
    // Steps of 0.1 up to 8, then of 1 up to 20.
    const int tenths = Tenths(muR);
    // A muR of 8 is record 80, 9 is record 81 and 20 is record 92, the last one used; 8.5 falls
    // back to record 80.
    return LoadTable("cac", tenths <= 80 ? tenths : std::min(80 + (tenths - 80) / 10, 92));
}

std::optional<AbsTable> LoadSphereTable(float muR)
{
    return LoadTable("sac", std::min(Tenths(muR), 100));
}

float AbsTableAt(float twoTheta, const AbsTable& table)
{
    const float position = std::clamp(twoTheta, 0.0F, 180.0F) / 10;
    // Entries are 10 degrees apart, so 25 degrees is halfway between entries 2 and 3. The 0.01
    // lets an angle just short of an entry take that entry, and at 180 degrees the fraction is 0,
    // so nothing after entry 18 is read.
    const int index = FloorToInt(position + 0.01);
    const float fraction = position - float(index);
    return fraction > 0.01F ? std::lerp(table[index], table[index + 1], fraction) : table[index];
}

bool HasCameraTable(CameraCorrection correction)
{
    return FileExists(ProgDirFile(IsCylinder(correction) ? "cac" : "sac"));
}

std::optional<float> AskMuR(CameraCorrection correction)
{
    // These limits are where the record numbers of the two tables end.
    const int largest = IsCylinder(correction) ? 20 : 10;
    return InputNumber(ResTextSub(Str::EnterMuR, Caption(correction)), "0.0", [largest](double muR) {
        return muR < 0 || muR > largest ? ResTextNum(Str::InvalidMuR, largest) : QString();
    });
}

bool CameraAbsorption(CameraCorrection correction, float muR)
{
    const std::optional<AbsTable> table = IsCylinder(correction) ? LoadCylinderTable(muR) : LoadSphereTable(muR);
    if (!table)
        return false;
    const bool removes = correction == CylinderAbsorption || correction == SphereAbsorption;
    // Dividing by this value leaves the counts at 90 degrees as they are.
    const double reference = AbsTableAt(90, *table);
    const auto factorAt = [&](int i) { return AbsTableAt(CurrentScan.AngleAt(i), *table) / reference; };
    CountArray counts = WorkCounts;
    for (int i = 0; i < counts.Count(); ++i)
        counts[i] = ClampToInt(removes ? counts[i] * factorAt(i) : counts[i] / factorAt(i));
    List<float> weights =
        ScaledWeights(CurrentScan.Weights, [&](int i) { return removes ? factorAt(i) : 1 / factorAt(i); });
    TurnOnOops(DerivedKind::Camera, counts, Caption(correction) + ", mR=" + NumText(muR), false, std::move(weights));
    // Captures by value, as the function may be called after the local table is gone.
    NoteDerivedFactor([table = *table, reference, removes](float angle) {
        const double factor = AbsTableAt(angle, table) / reference;
        return removes ? factor : 1 / factor;
    });
    return true;
}

} // namespace kelo
