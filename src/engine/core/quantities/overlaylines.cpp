/*
 * Places the lines of a reference overlay in the pattern, scales their intensities and forms the
 * overlay's label. An angle starts from the line's d-spacing, which is multiplied by DRatio and
 * CellShapeFactor, converted by Bragg's law and then shifted. Names pass through ShownPhaseName
 * before OverlayName decides between name and formula.
 */
#include "engine/core/quantities/overlaylines.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/model/anodes.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"

#include <algorithm>
#include <cmath>

namespace kelo {

int LineIntensity(const LineRec& line)
{
    return Prefs.OverlayVariableSlit ? line.AltIntensity : line.Intensity;
}

QString OverlayIntensityText(const OverlayRec& overlay, const LineRec& line)
{
    // The lower bound of 1 keeps an overlay without a scale base from dividing by 0.
    const QString text = FormatCounts(static_cast<float>(100.0 * LineIntensity(line) / std::max(overlay.ScaleBase, 1)));
    return text == "0" ? QStringLiteral("<1") : text;
}

double CellShapeFactor(const OverlayRec& overlay, const Miller& hkl)
{
    const bool hexagonal = overlay.System == CardSystem::Hexagonal || overlay.System == CardSystem::Rhombohedral;
    const bool hasAxialRatio = (hexagonal || overlay.System == CardSystem::Tetragonal) && overlay.AxialRatio2 > 0;
    // A line with L = 0 does not depend on c, so a change of c/a leaves it where it is.
    if (!hasAxialRatio || overlay.AxialRatioChange <= 0 || hkl.L == 0)
        return 1;

    // 1/d^2 is proportional to basal + axial.
    const double basal = hkl.H * hkl.H + hkl.K * hkl.K + (hexagonal ? hkl.H * hkl.K : 0);
    // AxialRatio2 is the square of c/a. The hexagonal 4/3 belongs to the basal term of 1/d^2;
    // dividing the axial term by it instead leaves the quotient below unchanged.
    const double axial = hkl.L * hkl.L / (overlay.AxialRatio2 * (hexagonal ? 4.0 / 3 : 1));
    // AxialRatioChange is a factor on the squared ratio: for (001) the basal part is 0, and a
    // change of 1.21 gives sqrt(1.21), a d-spacing 1.1 times as large.
    return std::sqrt((basal + axial) / (basal + axial / overlay.AxialRatioChange));
}

float OverlayLineTwoTheta(const OverlayRec& overlay, const LineRec& line)
{
    const double d = double(line.D) * overlay.DRatio * CellShapeFactor(overlay, line.Hkl());
    // A d-spacing of 0 or less takes the sine 1, which puts the line at 180 degrees before the
    // shift.
    return SinToTwoTheta(d > 0 ? HalfLambda() / d : 1) + overlay.Shift2T;
}

namespace {
constexpr int MostNameCharacters = 32;
} // namespace

QString ShortPhaseName(const QString& name)
{
    // "Quartz (low) - syn" becomes "Quartz"; the length is cut last, after trimming.
    return name.section('(', 0, 0).section(" -", 0, 0).trimmed().left(MostNameCharacters);
}

QString ShownPhaseName(const QString& name)
{
    const qsizetype open = name.indexOf('(');
    const qsizetype close = name.indexOf(')', open + 1);
    const qsizetype dash = name.indexOf(" -");
    // The bracket must follow a hyphen directly, be closed and not empty, and stand before any "
    // -", since the text behind that is dropped. Testing open > 0 first keeps the index of the
    // character before it valid.
    const bool suffix = open > 0 && name[open - 1] == '-' && close > open + 1 && (dash < 0 || dash > open);
    return suffix ? name.left(close + 1).trimmed().left(MostNameCharacters) : ShortPhaseName(name);
}

QString OverlayName(const OverlayRec& overlay, NameForm form)
{
    const bool cut = form == NameForm::StickLabel && RefDbOptions.StickLabelChars > 0;
    const QString formula = overlay.IsCard ? overlay.Formula.trimmed() : QString();
    // A label cut to a number of characters keeps the name. Otherwise the formula is preferred for
    // an overlay without a mineral group, or for all when FormulaMineralsOnly is set.
    const bool formulaWanted = !cut && (overlay.MineralGroup == 0 || RefDbOptions.FormulaMineralsOnly);

    QString name = ShownPhaseName(overlay.Name);
    // An empty name takes the formula in either form, and a stick label then cuts the formula.
    if (!formula.isEmpty() && (name.isEmpty() || formulaWanted))
        name = formula;
    return cut ? name.left(RefDbOptions.StickLabelChars) : name;
}

bool HiddenByHits(int overlay)
{
    const OverlayRec& record = RefOverlay[overlay];
    // The overlay at OverlayIndex takes part even when it is not shown, though a checked hit can
    // still leave it out below.
    if (overlay != OverlayIndex && !record.IsShown())
        return true;
    // Ids are compared for cards alone, so an overlay that is no card is never displaced by a hit.
    return record.IsCard &&
           std::ranges::any_of(SMHits, [&](const CardEntry& hit) { return hit.Checked && hit.Id == record.Id; });
}

} // namespace kelo
