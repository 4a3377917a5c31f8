/*
 * Turns a structure's geometry settings into the terms of the numlib Lorentz-polarisation factor,
 * and into the matching formula as text. The factor, the singular-angle tests and the text each
 * branch on the geometry by themselves, so a change to one geometry must be made in all of them.
 */
#include "engine/structures/calculation/lpfactor.h"

#include "engine/structures/strings.h"
#include "numlib/crystal/lorentz.h"
#include "platform/numbertext.h"

#include <cmath>

namespace kelo {

namespace {

enum Geometry { Omitted = 0, Diffractometer = 1, Guinier = 2, ImagePlate = 3 };

} // namespace

LpSettings LpSettingsOf(const StructRec& header, float beamInclination)
{
    // Filled by position, so the order must stay that of the fields of LpSettings.
    return {header.GeometryKind, header.SlitCorr, header.Polarization, beamInclination};
}

float LPFactor(const LpSettings& lp, float twoTheta, float sinTheta)
{
    // Stays in force for the image plate and also for geometry 0.
    LPTerms terms{.Kind = LorentzKind::SinTheta, .Polarisation = lp.MonoCorrection};
    if (lp.Geometry == Diffractometer)
        terms.Kind = lp.ThetaCompSlit ? LorentzKind::SlitCompensated : LorentzKind::Diffractometer;
    else if (lp.Geometry == Guinier)
        terms = {LorentzKind::Guinier, lp.MonoCorrection, lp.BeamInclination};
    // The LPTerms argument selects the numlib overload, so this is no recursion.
    return float(LPFactor(terms, twoTheta, sinTheta));
}

double SingularAngle(const LpSettings& lp)
{
    // Here Cos(2T + inclination) is zero: an inclination of 30 gives 60 degrees, one of -30 gives
    // 120.
    return 90 - lp.BeamInclination;
}

bool NearSingularAngle(const LpSettings& lp, double twoTheta)
{
    constexpr double Near = 0.1; // degrees
    return lp.Geometry == Guinier && std::abs(twoTheta - SingularAngle(lp)) < Near;
}

bool LPUndefinedAt(const LpSettings& lp, double twoTheta)
{
    // With no inclination the factor takes no division at exactly 90 degrees and has a value there.
    return NearSingularAngle(lp, twoTheta) && !(lp.BeamInclination == 0 && twoTheta == 90);
}

QString LPFormulaText(const LpSettings& lp)
{
    const float k = lp.MonoCorrection;
    const QString numerator = k == 0   ? QStringLiteral("1/")
                              : k == 1 ? QStringLiteral("(1+Cos(2T)^2)/")
                                       : "(1+" + FormatNum(k, 2) + "*Cos(2T)^2)/";
    QString text;
    switch (lp.Geometry) {
    case Diffractometer:
        text = numerator + (lp.ThetaCompSlit ? "Sin(2T)" : "Sin(T)/Sin(2T)");
        break;
    case Guinier:
        // A negative inclination brings its own minus sign: 30 gives Cos(2T+30), -30 gives
        // Cos(2T-30).
        if (lp.BeamInclination != 0)
            text = numerator + "Sin(T)/Sin(2T)/Cos(2T" + (lp.BeamInclination > 0 ? "+" : "") +
                   NumText(lp.BeamInclination) + ")";
        else
            text = numerator + "Sin(T)/Sin(4T)";
        break;
    case ImagePlate:
        text = numerator + "Sin(T)";
        break;
    default:
        text = numerator;
        break;
    }
    return "LP = " + text;
}

} // namespace kelo
