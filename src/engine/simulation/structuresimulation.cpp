/*
 * Draws the calculated sticks in Refl as a powder profile, either as a new pattern or as a derived
 * curve on the grid of the loaded one. Both ways pass through StickPhase and a Simulator, and
 * scale the curve only after the background and hump are in, so that these are scaled with the
 * peaks.
 */
#include "engine/simulation/structuresimulation.h"

#include "engine/core/changes.h"
#include "engine/core/commands/workspace.h"
#include "engine/core/status.h"
#include "engine/model/calibration.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/model/simsettings.h"
#include "engine/processing/undocopy.h"
#include "engine/simulation/simulator.h"
#include "engine/simulation/strings.h"
#include "engine/structures/structurepattern.h"
#include "numlib/simulate/scaling.h"
#include "platform/paths.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

constexpr float SmallestStep = 0.001F;
constexpr float DefaultStep = 0.02F;
constexpr int FewestCounts = 1000;
constexpr int DefaultCounts = 100000;
constexpr float LeadIn = 2;         // degrees before the first line
constexpr float LowestStart = 0.5F; // degrees

/// The sticks within a range, with the strongest as full scale.
SimPhase StickPhase(float from, float to)
{
    SimPhase phase;
    // Starting at 1 keeps the divisor of the line heights above zero.
    phase.FullScale = 1;
    for (const ReflRec& stick : Refl) {
        if (stick.TwoThetaCalc < from || stick.TwoThetaCalc > to)
            continue;
        phase.Lines.Add({.D = stick.DeltaTwoTheta,
                         .TwoTheta = stick.TwoThetaCalc,
                         .Intensity = stick.Strength,
                         .H = stick.H,
                         .K = stick.K,
                         .L = stick.L});
        // Of equally strong sticks the first one counts: strengths 40, 100, 100 give a full scale
        // of 100 at the angle of the second stick. That angle in element 0 sets the width from
        // which the Simulator takes the full-scale area.
        if (stick.Strength > phase.FullScale) {
            phase.FullScale = stick.Strength;
            phase.Lines[0].TwoTheta = stick.TwoThetaCalc;
        }
    }
    return phase;
}

} // namespace

bool SimulateFromStructure(const QString& fileName, const QString& title, float scale, StructureCurve curve)
{
    // Refl must hold at least one line, as its first and last are read below.
    if (CalibSet.ReflKind != ReflContent::Structure || Refl.Empty())
        return false;
    const BusyCursor busy;
    SimSettings.Mode = SimulationMode::Curve;
    const float factor = scale == 0 ? 1 : scale;
    if (ScanCount() == 0 || curve == StructureCurve::NewPattern) {
        // A step or count too small to use is replaced in SimSettings itself, so the default stays
        // in force afterwards: a step of 0 becomes 0.02.
        if (SimSettings.StepSize < SmallestStep)
            SimSettings.StepSize = DefaultStep;
        if (SimSettings.MaxCounts < FewestCounts)
            SimSettings.MaxCounts = DefaultCounts;
        const float first = Refl[1].TwoThetaCalc;
        // The start is cut to a tenth of a degree: a first line at 12.37 gives 10.3, and one at
        // 2.1 gives 0.5 instead of 0.1. This takes Refl to be in order of rising angle.
        const float start = std::max(LowestStart, std::trunc((first - LeadIn) * 10) / 10);
        // The range of the calculation that gave the lines, not one typed since.
        const float end = std::max(CalculatedSettings().TwoThetaTo, Refl.Last().TwoThetaCalc);
        const SimPhase phase = StickPhase(start, end);
        if (phase.Lines.Empty())
            return false;
        Pattern scan{{.FormatCode = PatternFormat::KeloAscii,
                      .FileName = CheckFileName(fileName) + ".dif",
                      .FileDate = QDateTime::currentDateTime(),
                      .Title = title,
                      .Simulated = Simulation::FromStructure,
                      .StartAngle = start,
                      .StepSize = SimSettings.StepSize,
                      .Anode = PlotState.AnodeIndex}};
        // The 0.1 absorbs rounding in the division, and the 1 counts the starting point: 10.3 to
        // 90 at 0.02 makes 3986 points.
        const int points = int(std::floor((end - start) / SimSettings.StepSize + 0.1)) + 1;
        // A new pattern has its peaks at the calculated angles, so its zero shift is 0; the
        // comparison curve below takes that of the plot.
        Simulator simulator({start, SimSettings.StepSize, points, SimSettings.MaxCounts}, 0);
        simulator.AddPhase(phase);
        simulator.AddBackgroundAndHump();
        ScalePowder(simulator.Curve(), SimSettings.MaxCounts, factor);
        scan.Counts = simulator.Counts();
        // The extent follows from the counts, so they have to be in place first.
        scan.UpdateExtent();
        PlotState.XLock = PlotState.YLock = false;
        // The lines that the profile is drawn from stay beside it, as the overlays do.
        const NumberedList<ReflRec> sticks = Refl;
        Command::InstallSimulation(scan);
        // The list and its kind go back together, since this function draws only from a filled
        // list marked as a structure's; the same sticks can then be drawn again.
        Refl = sticks;
        CalibSet.ReflKind = ReflContent::Structure;
        Notify(Changed::Cell);
        return true;
    }
    const SimPhase phase = StickPhase(CurrentScan.StartAngle, CurrentScan.EndAngle);
    if (phase.Lines.Empty()) {
        ShowStatus(Status::Plain, Str::NoReflectionInRange);
        return false;
    }
    // The loaded pattern's own grid gives the derived curve one value for each of its points.
    Simulator simulator(SimGrid::Of(CurrentScan), PlotState.ZeroShift);
    simulator.AddPhase(phase);
    simulator.AddBackgroundAndHump();
    ScalePowder(simulator.Curve(), CurrentScan.MaxCount, factor);
    TurnOnOops(DerivedKind::Simulation, simulator.Counts());
    Notify(Changed::Scans);
    return true;
}

} // namespace kelo
