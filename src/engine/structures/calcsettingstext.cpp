/*
 * Builds a one-line summary of a structure's calculation options as a row of bracketed items. The
 * geometry and the thermal label are always there; the others are appended in a fixed order, and
 * only where their option has an effect.
 */
#include "engine/structures/calcsettingstext.h"

#include "engine/core/quantities/formats.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/strings.h"
#include "platform/numbertext.h"
#include "platform/text.h"

namespace kelo {

namespace {

constexpr int Decimals = 3;

// Brings its own leading space, so that items can be appended without a separator.
QString Item(const QString& text)
{
    return u' ' + InBrackets(text);
}

QString Orientation(const char* tag, float coefficient, const std::array<int, 3>& vector)
{
    // A coefficient of exactly 1 or a vector of zeros describes no preferred orientation, so the
    // item is left out.
    if (coefficient == 1 || vector == std::array<int, 3>{})
        return {};
    return Item(QLatin1StringView(tag) + FormatNum(coefficient, Decimals) +
                MillerText({.H = vector[0], .K = vector[1], .L = vector[2]}));
}

} // namespace

QString CalcSettingsText(const StructRec& h, bool prefix)
{
    static const std::array<ResText, 4> geometries{Str::OmitLp, Str::DiffractometerLp, Str::GuinierLp,
                                                   Str::ImagePlateLp};
    // Keeps the index within the four texts: a stored kind of 7 or -1 is shown as 1, the
    // diffractometer.
    const int geometry = h.GeometryKind >= 0 && h.GeometryKind <= 3 ? h.GeometryKind : 1;
    QString text = InBrackets(geometries[geometry]) + Item(ThermalLabel(h.ThermalKind));
    if (h.AnomalousCorr)
        text += Item(QStringLiteral("F'+F''"));
    if (h.Thinness > 0 && h.AbsorptionCorr)
        text += Item(QStringLiteral("A=") + FormatNum(h.Thinness, Decimals));
    if (h.OverallB != 0)
        text += Item(QStringLiteral("B=") + FormatNum(h.OverallB, Decimals));
    if (h.Polarization < 1 && h.GeometryKind > 0)
        text += Item(QStringLiteral("PC=") + FormatNum(h.Polarization, Decimals));
    if (h.OrientationCorr)
        text +=
            Orientation("O1=", h.OrientCoeff1, h.OrientVector1) + Orientation("O2=", h.OrientCoeff2, h.OrientVector2);
    return prefix ? QString(Str::CalcTag) + text : text;
}

} // namespace kelo
