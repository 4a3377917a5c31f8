#include "engine/structures/calculation/lpfactor.h"

#include "engine/structures/strings.h"
#include "platform/numbertext.h"

#include <cmath>

namespace kelo {

namespace {

constexpr float Radian = 0.0174532942F;
constexpr float HalfRadian = 0.0087266471F;

enum Geometry { Omitted = 0, Diffractometer = 1, Guinier = 2, ImagePlate = 3 };

} // namespace

LpSettings LpSettingsOf(const StructRec& header, float beamInclination)
{
    return {header.GeometryKind, header.SlitCorr, header.Polarization, beamInclination};
}

float LPFactor(const LpSettings& lp, float twoTheta, float sinTheta)
{
    const float t = twoTheta * Radian;
    const float s = sinTheta == 0 ? std::sin(twoTheta * HalfRadian) : sinTheta;
    const float cosT = std::cos(t);
    float p = 1 + lp.MonoCorrection * cosT * cosT;
    switch (lp.Geometry) {
    case Diffractometer:
        p /= std::sin(t);
        if (!lp.ThetaCompSlit)
            p /= s;
        break;
    case Guinier: {
        p /= s;
        const float a = lp.BeamInclination * Radian;
        if (a != 0)
            p /= std::abs(std::sin(t) * std::cos(t + a));
        else if (twoTheta != 90)
            p /= std::abs(std::sin(2 * t));
        break;
    }
    default:
        p /= s;
        break;
    }
    return p;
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
