/*
 * Calculates the powder pattern of CurrentStructure and passes it on to the lists, the main plot
 * and overlays. CalcStructurePattern brings volume, range, density and operators up to date, runs
 * the calculation and keeps the result in the shared StructurePattern, from which the tables,
 * texts and bonds' neighbours in the window are fed. Element 0 of the line list carries the
 * display scale in D, element 0 of the reflections carries it in Intensity. A change of that scale
 * through ScaleListedTo therefore reaches the sticks and overlays when they are next built,
 * without a new calculation.
 */
#include "engine/structures/structurepattern.h"

#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/cards.h"
#include "engine/model/plotstate.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/atomlabels.h"
#include "engine/structures/cellmass.h"
#include "engine/structures/reflections/listviews.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/symmetry/laueclasses.h"
#include "engine/structures/symmetry/operators.h"
#include "numlib/cell/metric.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/restext.h"
#include "platform/text.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

// Also the scale base given to overlays, so sticks and overlay lines are capped at the same
// height.
constexpr double FullStick = 10000;  // the strength of the strongest calculated stick
constexpr float SmallestEdge = 0.5F; // angstrom; anything shorter is no cell
constexpr int LabelLength = 32;
constexpr int NameLength = 64;

// Refl is shared with other sources of reflections; the kind tells whether what it holds came from
// here and may be cleared.
bool HasStructureSticks()
{
    return CalibSet.ReflKind == ReflContent::Structure && !Refl.Empty();
}

/// Empties the reflections, the lines and the sticks of the last calculation.
void ClearCalculatedLines()
{
    // Sends no notice, and leaves the bonds alone; the callers notify once they are done.
    StructurePattern = StructurePatternRec{};
    CurrentStructure.Header.ReflCount = 0;
    CurrentStructure.Header.LineCount = 0;
    if (HasStructureSticks())
        Refl.Clear();
}

/// The reflections of the last calculation that lie where the factor of the window's geometry has no value.
QString UndefinedLpText(const StructRec& header)
{
    return UndefinedLpText(StructurePattern, LpSettingsOf(header, StructSettings.BeamAngle));
}

} // namespace

// The order of the tests decides which lack is reported when there are several: the group, then
// the atoms, then the cell. Calculated stands here for nothing lacking. The volume is taken as
// stored, so it has to be brought up to date before the call.
CalcOutcome StructureCalcFault(const Structure& structure)
{
    if (structure.Cell.SpaceGroup < 1 || structure.Cell.SpaceGroup > SpaceGroupCount())
        return CalcOutcome::NoSpaceGroup;
    if (structure.AtomCount() == 0)
        return CalcOutcome::NoAtoms;
    for (const float edge : structure.Cell.Lengths)
        if (!(edge >= SmallestEdge))
            return CalcOutcome::NoCell;
    if (structure.Cell.Volume <= 0)
        return CalcOutcome::NoCell;
    return CalcOutcome::Calculated;
}

QString CalcOutcomeText(CalcOutcome outcome)
{
    switch (outcome) {
    case CalcOutcome::Calculated:
        return {};
    case CalcOutcome::NoSpaceGroup:
        return Str::UnknownSpaceGroup;
    case CalcOutcome::NoAtoms:
        return Str::AtomListMissing;
    case CalcOutcome::NoCell:
        return Str::LatticeConstantsMissing;
    case CalcOutcome::NoReflections:
        return Str::NoReflectionInRange;
    case CalcOutcome::NoIntensity:
        return Str::ZeroReflectionIntensity;
    case CalcOutcome::Stopped:
        return Str::CalculationStopped;
    // The text is empty, so the caller that receives this outcome has to explain it in its own
    // way.
    case CalcOutcome::ParallelDirections:
        return {};
    }
    return {};
}

QString UndefinedLpText(const CalcResult& result, const LpSettings& lp)
{
    if (result.UndefinedLp == 0)
        return {};
    return ResTextSub(Str::UndefinedLpReflections, QString::number(result.UndefinedLp),
                      FormatNum(SingularAngle(lp), 2));
}

QString InvalidTemperatureText(const Structure& structure, const CalcResult& result)
{
    // Joins the two lists without repeats, the invalid atoms first: invalid 2 and 5 with negative
    // 5 and 7 give the labels of 2, 5 and 7.
    std::vector<int> atoms = result.InvalidAtoms;
    for (const int i : result.NegativeBAtoms)
        if (std::ranges::find(atoms, i) == atoms.end())
            atoms.push_back(i);
    QStringList labels;
    for (const int i : atoms)
        if (structure.Atoms.Has(i))
            labels << structure.Atoms[i].Label.trimmed();
    return GetResText(Str::InvalidTemperatureFactor) + u' ' + InBrackets(labels.join(QStringLiteral(", ")));
}

void MarkInvalidAtoms(Structure& structure, const CalcResult& result)
{
    // Clearing comes first, since an atom can be in both lists and must end up highlighted. Atoms
    // that the calculation did not check keep the mark they had.
    for (const int i : result.CheckedAtoms)
        if (structure.Atoms.Has(i))
            structure.Atoms[i].Highlighted = false;
    for (const int i : result.InvalidAtoms)
        if (structure.Atoms.Has(i))
            structure.Atoms[i].Highlighted = true;
}

QString ThermalModeNote(const StructRec& header)
{
    const bool isotropic = header.ThermalKind == ThermalKind::Biso;
    ResText note;
    // The default B is tested first because it sets aside the atoms' own values of either kind.
    // Using B alone is worth a note only where the structure has anisotropic values to pass over.
    if (header.ThermalMode == ThermalMode::DefaultB)
        note = Str::TfDefaultB;
    else if (header.ThermalMode == ThermalMode::BisoOnly && !isotropic)
        note = Str::TfBisoOnly;
    else
        return {};
    return StripAmpersand(note);
}

QString AbsorptionNote(const StructRec& header, int anode)
{
    // There is something to say only when a correction was asked for, with a thickness above 0,
    // and cannot be applied with this anode.
    if (!header.AbsorptionCorr || header.Thinness <= 0 || AbsorptionApplies(header, anode))
        return {};
    return LacUnavailableText(anode);
}

QString LacUnavailableText(int anode)
{
    return anode == UserAnode ? Str::LacUserWavelength : Str::LacHeavyElements;
}

// Works on the shared current structure and answers with what came of it. A refusal before the
// calculation, or a stop during it, keeps the last pattern; an empty range clears it; a pattern
// without intensity is stored and shown, yet answered with NoIntensity.
CalcOutcome CalcStructurePattern(CalcPurpose purpose)
{
    Structure& structure = CurrentStructure;
    const bool interactive = purpose == CalcPurpose::Interactive;
    // The one way to report a refusal: nothing for Quiet, a logged message for Interactive, and a
    // plain one for other purposes.
    const auto refuse = [&](CalcOutcome outcome) {
        if (purpose != CalcPurpose::Quiet)
            ShowStatus(interactive ? Status::Logged : Status::Plain, CalcOutcomeText(outcome));
        return outcome;
    };
    // A true result means that the tables are not available, and nothing below can work without
    // them.
    if (LoadSGTables(false))
        return CalcOutcome::NoSpaceGroup;
    // The volume comes first: the cell contents and the test for a usable cell below both build on
    // it.
    CalcVolume(structure.Cell);
    EnsureTwoThetaRange(structure.Header);
    // The intensities are per gram: they need the density of the cell as it is now.
    LoadAtomData();
    StoreCellContents(structure.Header, CalcCellContents(structure, PlotState.AnodeIndex, StructSettings.ExtrapolateMac,
                                                         RefDbOptions.PearsonHydrogens));
    // The contents are stored before this test, so the header shows current figures even for a
    // structure that cannot be calculated.
    if (const CalcOutcome fault = StructureCalcFault(structure); fault != CalcOutcome::Calculated)
        return refuse(fault);
    // Returned without `refuse`, as this outcome has no text; only an interactive calculation
    // stops for it.
    if (interactive && structure.Header.OrientationCorr && OrientationsParallel(structure.Header))
        return CalcOutcome::ParallelDirections;
    // The operators are kept between calculations and loaded again only when they belong to
    // another table entry than the structure's.
    if (SymOps.Entry != structure.Cell.SpaceGroup && !LoadSymOps(structure))
        return refuse(CalcOutcome::NoSpaceGroup);

    CalcOptions options;
    options.Purpose = purpose;
    options.BeamInclination = StructSettings.BeamAngle;
    options.IndividualRefl = IndividualReflections;
    // The reflections are generated under one gauge and their intensities calculated under another that counts them.
    std::optional<Progress> progress;
    // Both gauges are declared outside the block because the callbacks hold references to them and
    // are called during the calculation below.
    std::optional<Progress> intensities;
    if (interactive) {
        progress.emplace(Str::CalculatingReflections);
        // Once the reflections are counted, the second gauge exists and Proceed reports to it;
        // before that, progress goes to the first.
        options.Counted = [&intensities](int count) {
            intensities.emplace(ResTextSub(Str::CalculatingIntensities, QString::number(count)));
        };
        options.Proceed = [&](double done) { return intensities ? intensities->Update(done) : progress->Update(done); };
    }
    QElapsedTimer clock;
    clock.start();
    CalcResult result =
        CalcPowderPattern(structure, SymOps, {.Wavelength = Lambda(), .Anode = PlotState.AnodeIndex}, options);
    // The gauges are closed before anything is shown, the one opened last first.
    intensities.reset();
    progress.reset();
    // Done ahead of the exits below, so that atoms with invalid values are marked even when no
    // pattern results.
    MarkInvalidAtoms(structure, result);
    if (result.NoReflections) {
        // The lists of a range that holds nothing are empty, not those of the range before.
        ClearCalculatedLines();
        Notify(Changed::Structure | Changed::Cell);
        return refuse(CalcOutcome::NoReflections);
    }
    // Nothing has been stored yet at this point, so a stopped calculation leaves the previous
    // lists and their counts in agreement.
    if (result.Stopped)
        return refuse(CalcOutcome::Stopped);

    // The header takes its figures from `result` before the move below empties it.
    structure.Header.ReflCount = result.Reflections.Count();
    structure.Header.LineCount = result.Lines.Count();
    structure.Header.RIR = result.RIR;
    // The cast assigns just the calculated part of StructurePattern; the time and the settings,
    // which belong to the wider record, are set next.
    static_cast<CalcResult&>(StructurePattern) = std::move(result);
    StructurePattern.Seconds = double(clock.nsecsElapsed()) / 1e9;
    // A copy of the settings as used, taken after the counts and the RIR are in. Later edits of
    // the header then do not alter what the lists say about themselves.
    StructurePattern.Calculated = structure.Header;
    // The lists tell the cut that they were made with: 0 cuts at 0.01 % in the groups whose reflections no symmetry
    // merges.
    StructurePattern.Calculated.MinIntensity = MinIntensityPct(structure.Header, structure.Cell.SpaceGroup);
    // Lists cut short of the range hold the range up to the cut, which their head line, documents and the profile
    // simulated from them give, where they had claimed the whole range.
    if (StructurePattern.CutAtTwoTheta > 0)
        StructurePattern.Calculated.TwoThetaTo = StructurePattern.CutAtTwoTheta;
    // A fast calculation switches instant recalculation on; a slow one does not switch it off
    // here.
    if (interactive && StructurePattern.Seconds < FastCalcSeconds && !FormOpen(WindowId::xWhole))
        StructSettings.InstantRecalc = true;
    // Lines without intensity are listed, but give no sticks; those of the calculation before are not this pattern's.
    if (StructurePattern.HasIntensity())
        ShowStructureSticks(StructurePattern);
    else if (HasStructureSticks())
        Refl.Clear();
    // The main window draws the lines with the structure's overall intensity scale.
    PlotState.SimScale = structure.Header.ScaleFactor > 0 ? structure.Header.ScaleFactor : 1.0F;
    // Sent before the test for intensity, because the lists have changed even when their lines
    // have no strength.
    Notify(Changed::Structure | Changed::Cell);
    if (!StructurePattern.HasIntensity())
        return refuse(CalcOutcome::NoIntensity);
    if (purpose == CalcPurpose::Quiet) {
        // No one reads a status line here, as where a macro recalls a structure of the database to overlay it: what
        // the intensities were calculated with stays in the structure's note, once: a structure of a database that
        // the conversion of an ICSD built holds it from there.
        const auto note = [&structure](const QString& text) {
            // Repeating the calculation would otherwise add the same sentence again each time.
            if (!structure.Notes.contains(text))
                AppendNote(structure, text);
        };
        if (StructurePattern.InvalidTemperature || !StructurePattern.NegativeBAtoms.empty())
            note(InvalidTemperatureText(structure, StructurePattern));
        if (const QString negative = NegativeOccupancyLabels(structure); !negative.isEmpty())
            note(ResTextSub(Str::NegativeOccupancyCalculated, negative));
        // The range and the geometry are the window's, not the structure's: what they leave out is said where the
        // lines are used, as by a macro.
        if (StructurePattern.CutAtTwoTheta > 0)
            HeldNote(ResTextSub(Str::ReflectionsCut, FormatNum(StructurePattern.CutAtTwoTheta, 2)));
        if (const QString undefined = UndefinedLpText(structure.Header); !undefined.isEmpty())
            HeldNote(undefined);
    }
    if (interactive) {
        // The empty text is intended: it removes a message of an earlier calculation from the
        // status line.
        ShowStatus(Status::Plain, StructurePattern.InvalidTemperature || !StructurePattern.NegativeBAtoms.empty()
                                      ? InvalidTemperatureText(structure, StructurePattern)
                                      : QString());
        QStringList notes;
        // A share below 0 scatters against the other atoms: no crystal gives such intensities.
        if (const QString negative = NegativeOccupancyLabels(structure); !negative.isEmpty())
            notes << ResTextSub(Str::NegativeOccupancyCalculated, negative);
        if (StructurePattern.CutAtTwoTheta > 0)
            notes << ResTextSub(Str::ReflectionsCut, FormatNum(StructurePattern.CutAtTwoTheta, 2));
        for (const QString& note : {UndefinedLpText(structure.Header), ThermalModeNote(structure.Header),
                                    AbsorptionNote(structure.Header, PlotState.AnodeIndex)})
            if (!note.isEmpty())
                notes << note;
        // The notes are joined into one message, since separate ones would follow each other on
        // the same status line.
        if (!notes.isEmpty())
            ShowStatus(Status::Held, notes.join(QStringLiteral(" - ")));
    }
    return CalcOutcome::Calculated;
}

const StructRec& CalculatedSettings()
{
    // Lists that exist are described by the settings they were made with; without any, the current
    // ones are all there is to show.
    return StructurePattern.Reflections.Empty() ? CurrentStructure.Header : StructurePattern.Calculated;
}

QString CalculatedSummaryText(bool lines)
{
    const StructRec& h = CalculatedSettings();
    return lines ? CalcSummaryText(h, true, Str::LinesHeader, StructurePattern.Lines.Count(), PlotState.AnodeIndex)
                 : CalcSummaryText(h, false, Str::ReflectionsHeader, StructurePattern.Reflections.Count(),
                                   PlotState.AnodeIndex);
}

void ShowStructureSticks(const CalcResult& result)
{
    // Emptied before the test below, so a result without lines leaves no old sticks standing.
    Refl.Clear();
    const MergedLineList& lines = result.Lines;
    if (lines.Empty())
        return;
    // Percent for each unit of intensity. With 0.01 a line of 10000 is at 100 %, and one of 2500
    // becomes a stick of 2500.
    const double percent = lines[0].D;
    for (const LineRec& line : lines) {
        ReflRec stick;
        stick.TwoThetaCalc = line.TwoTheta;
        stick.DeltaTwoTheta = line.D;
        // The cap matters once the list is scaled to a weaker line: with a factor of 0.04, 2500
        // reaches 10000, and the strongest line would reach 40000.
        stick.Strength = ToInt(std::min(FullStick, line.Intensity * percent * FullStick / 100));
        stick.H = line.H;
        stick.K = line.K;
        stick.L = line.L;
        stick.State = ReflState::Used;
        Refl.Add(stick);
    }
    // Set last and only when there are sticks, as this kind marks Refl as belonging to the
    // structure.
    CalibSet.ReflKind = ReflContent::Structure;
}

// The first number that is set wins: a GcsNumber of 12 with "=" gives "GCS=12", even if an
// IcsdCode is there too. The file name as last resort is that of the structure shown, whichever
// header is passed, so `numbersOnly` suits headers from elsewhere.
QString StructureLabel(const StructRec& header, const QString& separator, bool numbersOnly)
{
    if (header.GcsNumber != 0)
        return "GCS" + separator + QString::number(header.GcsNumber);
    if (header.IcsdCode != 0)
        return "FIZ" + separator + QString::number(header.IcsdCode);
    return numbersOnly ? QString() : FilePart(StructureFilePath);
}

OverlayRec StructureOverlay(const Structure& structure, const CalcResult& result)
{
    OverlayRec overlay;
    overlay.FileName = StructureLabel(structure.Header, "=", false).left(LabelLength);
    overlay.Name = structure.Name.left(NameLength);
    overlay.Formula = structure.Formula.left(NameLength);
    overlay.Density = structure.Header.Density;
    overlay.RIR = structure.Header.RIR;
    overlay.IScale = structure.Header.ScaleFactor;
    overlay.HasHKL = true;
    overlay.ScaleBase = int(FullStick);
    const MergedLineList& lines = result.Lines;
    // Element 0 is read only when the list has lines; an overlay of an empty result still gets its
    // names and figures.
    const double percent = lines.Empty() ? 0 : lines[0].D;
    const int weakest = WeakestOverlayLine(result);
    // Of lines as weak as the weakest kept, those from the start while there is room.
    int room = MaxCardLines;
    // What remains is the number of places for lines exactly as strong as the weakest. With room
    // for 4 and strengths 9, 5, 5, 7, 8, the weakest is 5, three lines are stronger, and one place
    // is left for the first 5.
    for (const LineRec& line : lines)
        room -= line.Intensity > weakest;
    for (const LineRec& line : lines) {
        // The countdown runs only for lines equal to the weakest, as the earlier conditions end
        // the test for the others. If the whole list fits, the weakest is 0 and there is a place
        // for every line.
        if (line.Intensity < weakest || (line.Intensity == weakest && room-- <= 0))
            continue;
        LineRec scaled = line;
        // The comparison above uses the unscaled strengths, as WeakestOverlayLine does; the
        // display scale is applied to the copy afterwards.
        scaled.Intensity = ToInt(std::min(FullStick, line.Intensity * percent * FullStick / 100));
        overlay.Lines.push_back(scaled);
    }
    return overlay;
}

int WeakestOverlayLine(const CalcResult& result)
{
    const MergedLineList& lines = result.Lines;
    if (lines.Count() <= MaxCardLines)
        return 0;
    std::vector<int> strengths;
    strengths.reserve(std::size_t(lines.Count()));
    for (const LineRec& line : lines)
        strengths.push_back(line.Intensity);
    // Sorted from strong to weak just as far as needed: the element at MaxCardLines - 1 is then
    // the weakest that still has a place, without ordering the rest.
    std::ranges::nth_element(strengths, strengths.begin() + (MaxCardLines - 1), std::greater());
    return strengths[MaxCardLines - 1];
}

QString OverlayLinesLeftOutText(const CalcResult& result)
{
    const int lines = result.Lines.Count();
    if (lines <= MaxCardLines)
        return {};
    // Strengths run to 10000, so dividing by 100 gives percent: 250 is shown as 2.50.
    return ResTextSub(Str::OverlayLinesLeftOut, QString::number(MaxCardLines), QString::number(lines),
                      FormatNum(double(WeakestOverlayLine(result)) / 100, 2));
}

void NoteOverlayLinesLeftOut(const CalcResult& result)
{
    if (const QString leftOut = OverlayLinesLeftOutText(result); !leftOut.isEmpty())
        HeldNote(leftOut);
}

// Guards ScaleListedTo against rows that do not exist and against very weak ones, whose tiny
// intensity would become the divisor of an enormous scale.
bool CanScaleListedTo(const CalcResult& result, bool lines, int row)
{
    if (lines)
        return result.Lines.Has(row) && result.Lines[row].Intensity >= 100; // 1 % on the lines' scale of 10000
    const ReflectionList& r = result.Reflections;
    // In element 0 of the reflections, Multiplicity holds the row of the strongest one. Their
    // intensities have no fixed top value, so the limit of 1 % is taken relative to that row.
    const int strongest = r[0].Multiplicity;
    return r.Has(row) && r.Has(strongest) && r[row].Intensity >= 0.01F * r[strongest].Intensity;
}

// Sets the factor that makes the given row read `percent`. For a line of 5000 and 100 % it becomes
// 0.02, at which the strongest line of 10000 reads 200 %. The intensities stay as calculated, so
// rescaling can be repeated without loss; a row that is refused or a percentage of 0 or less keeps
// the old scale.
void ScaleListedTo(CalcResult& result, bool lines, int row, float percent)
{
    if (!CanScaleListedTo(result, lines, row) || percent <= 0)
        return;
    if (lines)
        result.Lines[0].D = percent / float(result.Lines[row].Intensity);
    else
        result.Reflections[0].Intensity = percent / result.Reflections[row].Intensity;
}

// Gives the order of rows by the window's sort key; the table below uses the same order, so a row
// on display can be traced back to its reflection.
std::vector<int> ListedReflections()
{
    return ReflectionOrder(StructurePattern.Reflections, StructSettings.ReflSortKey);
}

std::vector<int> ListedLines()
{
    return LineOrder(StructurePattern.Lines, StructSettings.ReflSortKey);
}

Table StructureReflectionTable()
{
    // The columns follow the current header and not CalculatedSettings, so showing or hiding one
    // takes effect without a new calculation.
    const StructRec& h = CurrentStructure.Header;
    return ReflectionTable(StructurePattern.Reflections, {.ShowPhaseColumns = h.PrintPhase,
                                                          .ShowLpColumn = h.PrintLp,
                                                          .PhaseDecimals = h.PhaseDecimals,
                                                          .ThetaCompSlit = h.SlitCorr,
                                                          .Order = ListedReflections()});
}

Table StructureLineTable()
{
    return LineTable(StructurePattern.Lines, false, CurrentStructure.Header.SlitCorr, ListedLines());
}

void SearchStructureBonds()
{
    Structure& s = CurrentStructure;
    // Without atoms or operators the old bonds are removed as well, since they would describe a
    // structure that is no longer there.
    if (s.AtomCount() == 0 || (SymOps.Entry != s.Cell.SpaceGroup && !LoadSymOps(s))) {
        StructureBonds = {};
        s.Header.BondCount = 0;
        Notify(Changed::Structure);
        return;
    }
    Progress progress(Str::CalculatingBonds);
    // The gauge is given a constant half, as the search passes no measure of how far it is; the
    // calls still let Update answer whether to go on.
    std::vector<BondRec> bonds = CalcBonds(s, SymOps, 0, [&progress] { return progress.Update(0.5); });
    progress.End();
    // Counted before the bonds are moved into the list below, which may hold more than the bonds
    // when angles are asked for.
    s.Header.BondCount = int(bonds.size());
    StructureBonds = ListBonds(s, std::move(bonds), s.Header.BondAngles);
    Notify(Changed::Structure);
}

// Goes further than ClearCalculatedLines: the bonds and their count go too, and one notice covers
// it all.
void ClearStructurePattern()
{
    ClearCalculatedLines();
    StructureBonds = {};
    CurrentStructure.Header.BondCount = 0;
    Notify(Changed::Structure | Changed::Cell);
}

} // namespace kelo
