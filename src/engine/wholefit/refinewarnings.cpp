#include "engine/wholefit/refinewarnings.h"

#include "engine/structures/geometry/structuretext.h"
#include "engine/wholefit/strings.h"
#include "engine/wholefit/wholefit.h"
#include "platform/numbertext.h"
#include "platform/restext.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

constexpr double WidestLineAngle = 120; // degrees; the strongest line above it is not judged
constexpr double AbsorbedWidth = 3;     // degrees at the strongest line
constexpr double DiffuseWidth = 5;      // degrees anywhere in the range
constexpr float VanishedScale = 0.01F;
constexpr float TemperatureMove = 4; // square angstrom

/// A phase as the lists of the warning name it: its whole name and its formula.
QString PhaseEntry(const WPFPhase& phase)
{
    return phase.Model.Name + " - " + phase.Model.Formula;
}

/// A phase as a warning's heading names it: the head of its name, before a comma, and its formula.
QString PhaseHeading(const WPFPhase& phase)
{
    return TitleHead(false, 0, phase.Model.Name, phase.Model.Formula);
}

void Append(QString& list, const WPFPhase& phase)
{
    if (!list.isEmpty())
        list += '\r';
    list += PhaseEntry(phase);
}

} // namespace

QString RefineWarnings(const WPFModel& model, double latticeDrift, bool thetaSlit)
{
    const WPFGlobalRec& g = model.Global;
    double strongWidth = 0, anyWidth = 0;
    int strongPhase = -1, anyPhase = -1, used = 0;
    QString vanished, drifted;
    bool tooHigh = false, tooLow = false;
    for (int i = 0; i <= model.LastPhase(); ++i) {
        const WPFPhase& phase = model.Phases[i];
        const WPFPhaseRec& r = phase.Rec;
        if (r.Use == PhaseUse::Excluded)
            continue;
        const WPFParamRec& tf = r.PhaseParam[OverallB];
        if (tf.Start + TemperatureMove < tf.Value && thetaSlit)
            tooHigh = true;
        else if (tf.Start - TemperatureMove > tf.Value && !thetaSlit)
            tooLow = true;
        if (phase.Model.MaxLine2T < WidestLineAngle) {
            const double w = PhaseFwhm(g, r, phase.Model.MaxLine2T);
            if (w > strongWidth)
                strongWidth = w, strongPhase = i;
        }
        for (const double x :
             {double(g.From2T), std::min(double(g.To2T), WidestLineAngle), (g.From2T + g.To2T) / 2.0}) {
            const double w = PhaseFwhm(g, r, x);
            if (w > anyWidth)
                anyWidth = w, anyPhase = i;
        }
        if (r.PhaseParam[ScaleFactor].Value < VanishedScale)
            Append(vanished, phase);
        for (const WPFParamRec& edge : r.CellLengths)
            if (edge.Start != 0 && std::abs(edge.Value - edge.Start) / edge.Start > latticeDrift) {
                Append(drifted, phase);
                break;
            }
        ++used;
    }
    QStringList parts;
    if (strongWidth > AbsorbedWidth && used > 1)
        parts << ResTextSub(Str::PhaseAbsorbed, PhaseHeading(model.Phases[strongPhase]));
    if (anyWidth > DiffuseWidth)
        parts << ResTextSub(Str::ProfilesTooDiffuse, PhaseHeading(model.Phases[anyPhase]));
    if (!vanished.isEmpty())
        parts << QString(Str::ScaleVanishes) + "\r\n" + vanished;
    if (!drifted.isEmpty())
        parts << ResTextSub(Str::LatticeDrifts, Format(latticeDrift, "0.0%")) + "\r\n" + drifted;
    if (tooHigh)
        parts << QString(Str::TemperatureTooHigh);
    if (tooLow)
        parts << QString(Str::TemperatureTooLow);
    return parts.join("\r\n\r\n");
}

QStringList WarningLines(const QString& warnings)
{
    // A list of phases follows its heading; on one line its entries stay apart, as a name may hold a comma.
    QStringList lines = warnings.split("\r\n\r\n", Qt::SkipEmptyParts);
    for (QString& line : lines)
        line.replace("\r\n", " ").replace('\r', "; ");
    return lines;
}

} // namespace kelo
