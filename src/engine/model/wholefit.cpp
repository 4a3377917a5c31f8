/*
 * Gives each parameter of a whole pattern fit a descriptor of owner, code and phase, and turns
 * that descriptor into its label, its description or its storage in the model. NumberParams builds
 * the descriptor list in a fixed order and writes the parameter counts of the phases back into the
 * model. CountRefinedParams reads the line-intensity count stored there, so the numbering must be
 * current before it is called. The remaining functions answer questions about the phases in use
 * and build phases and models with their starting values.
 */
#include "engine/model/wholefit.h"

#include "engine/model/globals.h"
#include "engine/model/strings.h"
#include "platform/error.h"

#include <algorithm>

namespace kelo {

// Start follows Value so that both agree before a fit. Flag and Round are left alone, so this can
// also be used on a parameter already set up for refinement.
void SetParam(WPFParamRec& param, float value)
{
    param.Value = value;
    param.Start = value;
    param.Variance = 0;
}

// The order x, y, z, B, occupancy is that of the atom codes 0 to 4, shared with atomLabels and
// SetAtomEsd; change them together.
std::array<float, AtomParamsEach> AtomEsds(const AtomRec& atom)
{
    return {atom.XyzEsd[0], atom.XyzEsd[1], atom.XyzEsd[2], atom.BisoEsd, atom.OccEsd};
}

// The inverse of AtomEsds for one term: kinds 0 to 2 are the coordinates, 3 is B, and whatever
// lies above 3 lands on the occupancy. The kind must not be negative, as it becomes an array
// index.
void SetAtomEsd(AtomRec& atom, int kind, float esd)
{
    (kind < 3 ? atom.XyzEsd[std::size_t(kind)] : kind == 3 ? atom.BisoEsd : atom.OccEsd) = esd;
}

// Records the state of the atom's B and its ESDs in the refinement record, where later changes to
// the atom do not reach them.
void TakeAtomStart(const AtomRec& atom, WPFAtomRec& refine)
{
    refine.StartBDefault = !atom.BisoGiven;
    refine.StartEsd = AtomEsds(atom);
}

namespace {

/// The static parameter table: captions and descriptions of the refinable terms, in the order of their codes.
struct ParamText {
    ResText Label;
    ResText Description;
};

// Looked up by code minus GlobalFirst, the same offset that ParamOf uses in GlobalParam, so a row
// must stay in step with its parameter.
const std::array<ParamText, RefinableGlobals> globalTexts{{
    {Str::WpfZO, Str::WpfZOTip},
    {Str::WpfSD, Str::WpfSDTip},
    {Str::WpfAD, Str::WpfADTip},
    {Str::WpfFS, Str::WpfFSTip},
    {Str::WpfMC, Str::WpfMCTip},
    {Str::WpfA2, Str::Alpha2Extra},
    {Str::WpfEC, Str::WpfECTip},
    {Str::WpfBF, Str::WpfBFTip},
}};
// Two texts each for mixing and skewness, matching the two terms of each that NumberParams lists;
// ParamOf can address a third.
const std::array<ParamText, 2> mixTexts{{{Str::WpfP0, Str::WpfMixTip}, {Str::WpfP1, Str::WpfMixTip}}};
const std::array<ParamText, 2> skewTexts{{{Str::WpfS0, Str::WpfSkewTip}, {Str::WpfS1, Str::WpfSkewTip}}};
const std::array<ParamText, 5> phaseTexts{{
    {Str::WpfSF, Str::WpfScaleTip},
    {Str::WpfTF, Str::WpfTFTip},
    {Str::WpfTS, Str::WpfTSTip},
    {Str::WpfO1, Str::WpfPOTip},
    {Str::WpfO2, Str::WpfPOTip},
}};
const std::array<ResText, 3> cellAngleTexts{Str::WpfAlphaRecip, Str::WpfBetaRecip, Str::WpfGammaRecip};
const std::array<ParamText, AmorphParamsEach> amorphTexts{{
    {Str::WpfT2, Str::TwoTheta},
    {Str::WpfHT, Str::Height},
    {Str::WpfFW, Str::Fwhm},
    {Str::WpfSH, Str::WpfSHTip},
    {Str::WpfSK, Str::WpfSKTip},
}};
constexpr std::array<const char*, 3> cellLengthLabels{"a", "b", "c"};
constexpr std::array<const char*, 3> cellAngleLabels{"A", "B", "C"};
constexpr std::array<const char*, AtomParamsEach> atomLabels{"x", "y", "z", "B", "n"};

// The owner number tells what a parameter belongs to: 0 is the whole model, 1 and up a phase
// counted from 1, a negative number an atom of the phase in desc.Phase, and a range from
// AmorphOwnerFirst the amorphous profiles.
bool IsPhaseOwner(int owner)
{
    return owner >= 1 && owner <= MaxWPFPhases;
}

bool IsAmorphOwner(int owner)
{
    return owner >= ParamCode::AmorphOwnerFirst && owner < ParamCode::AmorphOwnerFirst + AmorphProfileCount;
}

// Coefficients 8 and 9 change meaning with the order of the background. At order 5 they are
// labelled c-2 and c-1; at order 8 the first is the ordinary c8 and the second is still c-1; from
// order 9 both are ordinary.
QString BackCoefLabel(int backOrder, int j)
{
    if (j == 8 && backOrder < 8)
        return QStringLiteral("c-2");
    if (j == 9 && backOrder < 9)
        return QStringLiteral("c-1");
    return QStringLiteral("c%1").arg(j);
}

/// The texts of a global term of the tables: the instrument and specimen terms, the mixing and the skewness; null
/// for another code.
const ParamText* GlobalTableTexts(int c)
{
    if (c >= ParamCode::GlobalFirst && c < ParamCode::GlobalFirst + RefinableGlobals)
        return &globalTexts[c - ParamCode::GlobalFirst];
    if (c >= ParamCode::MixFirst && c < ParamCode::MixFirst + 2)
        return &mixTexts[c - ParamCode::MixFirst];
    if (c >= ParamCode::SkewFirst && c < ParamCode::SkewFirst + 2)
        return &skewTexts[c - ParamCode::SkewFirst];
    return nullptr;
}

QString Numbered(const QString& label, int number)
{
    return QStringLiteral("%1(%2)").arg(label).arg(number);
}

} // namespace

// Codes overlap between owners, so the owner is settled first and the code is read within it. Atom
// 3 of the second phase, code 0, has owner -3 and gives "x3", or "x3(2)" when more than one phase
// is in use.
QString ParamLabel(const WPFModel& model, const ParamDescRec& desc, int usedPhases)
{
    const int c = desc.Code;
    if (desc.Owner == 0) {
        if (c >= 0 && c < BackCoefCount)
            return BackCoefLabel(model.Global.BackOrder, c);
        if (const ParamText* texts = GlobalTableTexts(c))
            return texts->Label;
        // Scan codes have no upper limit, so this test comes after those for the bounded groups.
        if (c >= ParamCode::ScanFirst)
            return Numbered(Str::WpfPS, c - ParamCode::ScanFirst + 1);
        return {};
    }
    if (IsAmorphOwner(desc.Owner)) {
        if (c < 0 || c >= AmorphParamsEach)
            return {};
        return Numbered(amorphTexts[c].Label, desc.Owner - ParamCode::AmorphOwnerFirst + 1);
    }
    // The chain relies on the code ranges following one another from the phase terms up to
    // LineFirst. Width terms are numbered from 0, as "f0" or, with OptCaglioti, "t0"; individual
    // widths and line intensities start at 1, as "F1" and "P1".
    QString label;
    if (desc.Owner < 0)
        label = (c >= 0 && c < AtomParamsEach ? QString::fromLatin1(atomLabels[c]) : QString()) +
                QString::number(-desc.Owner);
    else if (c >= 0 && c < 5)
        label = phaseTexts[c].Label;
    else if (c >= ParamCode::CellLengthFirst && c < ParamCode::CellAngleFirst)
        label = QString::fromLatin1(cellLengthLabels[c - ParamCode::CellLengthFirst]);
    else if (c >= ParamCode::CellAngleFirst && c < ParamCode::FWHMFirst)
        label = QString::fromLatin1(cellAngleLabels[c - ParamCode::CellAngleFirst]);
    else if (c >= ParamCode::FWHMFirst && c < ParamCode::IFWFirst)
        label = QStringLiteral("%1%2").arg(model.Global.OptCaglioti ? "t" : "f").arg(c - ParamCode::FWHMFirst);
    else if (c >= ParamCode::IFWFirst && c < ParamCode::LineFirst)
        label = QStringLiteral("F%1").arg(c - ParamCode::IFWFirst + 1);
    else if (c >= ParamCode::LineFirst)
        label = QStringLiteral("P%1").arg(c - ParamCode::LineFirst + 1);
    // An atom's owner number is spent on the atom, so its phase comes from desc.Phase, which
    // counts from 0; a phase's own terms already have the 1-based number as owner.
    if (usedPhases > 1)
        label = Numbered(label, desc.Owner < 0 ? desc.Phase + 1 : desc.Owner);
    return label;
}

// Follows the same split by owner and code as ParamLabel but adds no numbers; a new group of codes
// needs a branch in both.
QString ParamDescription(const WPFModel& model, const ParamDescRec& desc)
{
    const int c = desc.Code;
    if (desc.Owner == 0) {
        if (c >= 0 && c < BackCoefCount)
            return Str::WpfBackCoef;
        if (const ParamText* texts = GlobalTableTexts(c))
            return texts->Description;
        if (c >= ParamCode::ScanFirst)
            return Str::WpfScaleTip;
        return {};
    }
    if (IsAmorphOwner(desc.Owner))
        return c >= 0 && c < AmorphParamsEach
                   ? QStringLiteral("%1 (%2)").arg(QString(Str::AmorphousPeak), QString(amorphTexts[c].Description))
                   : QString();
    if (desc.Owner < 0) {
        if (c >= 0 && c < 3)
            return Str::WpfAtomCoord;
        return c == 3 ? QString(Str::WpfAtomB) : c == 4 ? QString(Str::WpfAtomOcc) : QString();
    }
    if (c >= 0 && c < 5)
        return phaseTexts[c].Description;
    if (c >= ParamCode::CellLengthFirst && c < ParamCode::CellAngleFirst)
        return Str::WpfLatticeRecip;
    if (c >= ParamCode::CellAngleFirst && c < ParamCode::FWHMFirst)
        return cellAngleTexts[c - ParamCode::CellAngleFirst];
    if (c >= ParamCode::FWHMFirst && c < ParamCode::IFWFirst)
        return model.Global.OptCaglioti ? Str::TanThetaTip : Str::WpfFwhmTip;
    if (c >= ParamCode::IFWFirst && c < ParamCode::LineFirst)
        return Str::WpfIndividualFwhm;
    // Takes the codes from LineFirst up, and also whatever phase code no test above has claimed.
    return Str::WpfIndividualI;
}

// as_const selects the const overload; without it this function would call itself without end. The
// cast takes away a const added here, since the caller's model is not const.
WPFParamRec& ParamOf(WPFModel& model, const ParamDescRec& desc)
{
    return const_cast<WPFParamRec&>(ParamOf(std::as_const(model), desc));
}

// Finds the record behind a descriptor, and throws if owner and code match no branch. Line
// intensities have no branch: they are kept in RefLines and reached through RefLineOf. Scan
// numbers and desc.Phase are used as indexes without a range test, so descriptors should come from
// a numbering of the same model.
const WPFParamRec& ParamOf(const WPFModel& model, const ParamDescRec& desc)
{
    const WPFGlobalRec& g = model.Global;
    const int c = desc.Code;
    if (desc.Owner == 0) {
        if (c >= 0 && c < BackCoefCount)
            return g.BackCoef[c];
        if (c >= ParamCode::GlobalFirst && c < ParamCode::GlobalFirst + GlobalParamCount)
            return g.GlobalParam[c - ParamCode::GlobalFirst];
        if (c >= ParamCode::MixFirst && c < ParamCode::MixFirst + 3)
            return g.MixParam[c - ParamCode::MixFirst];
        if (c >= ParamCode::SkewFirst && c < ParamCode::SkewFirst + 3)
            return g.SkewParam[c - ParamCode::SkewFirst];
        if (c >= ParamCode::ScanFirst)
            return model.OverlayPhases[c - ParamCode::ScanFirst].PatternScale;
    } else if (IsAmorphOwner(desc.Owner)) {
        // The profiles lie one after another in a flat array: with five terms each, term 2 of the
        // second profile is element 1 * 5 + 2 = 7.
        const int index = (desc.Owner - ParamCode::AmorphOwnerFirst) * AmorphParamsEach + c;
        if (c >= 0 && c < AmorphParamsEach)
            return g.AmorphParam[index];
    } else if (desc.Owner < 0) {
        const WPFPhaseRec& phase = model.Phases[desc.Phase].Rec;
        // Atoms count from 1 within their phase, and the owner is the negated number: with
        // FirstAtom 10, owner -3 reaches element 13. A phase described by lines has a negative
        // AtomCount, so the test rejects it.
        if (c >= 0 && c < AtomParamsEach && -desc.Owner <= phase.AtomCount)
            return model.AtomRefine[phase.FirstAtom - desc.Owner].AtomParam[c];
    } else if (IsPhaseOwner(desc.Owner)) {
        const WPFPhaseRec& phase = model.Phases[desc.Owner - 1].Rec;
        if (c >= 0 && c < PhaseParamCount - 1)
            return phase.PhaseParam[c];
        if (c >= ParamCode::CellLengthFirst && c < ParamCode::CellAngleFirst)
            return phase.CellLengths[c - ParamCode::CellLengthFirst];
        if (c >= ParamCode::CellAngleFirst && c < ParamCode::FWHMFirst)
            return phase.CellAngles[c - ParamCode::CellAngleFirst];
        if (c >= ParamCode::FWHMFirst && c < ParamCode::IFWFirst)
            return phase.FWHMParam[c - ParamCode::FWHMFirst];
        if (c >= ParamCode::IFWFirst && c < ParamCode::IFWFirst + IFWMax)
            return phase.IFW[c - ParamCode::IFWFirst];
    }
    throw Error(ErrorNumber::IndexOutOfRange, QStringLiteral("parameter %1, %2").arg(desc.Owner).arg(desc.Code));
}

// Tells which descriptors belong to RefLineOf rather than ParamOf.
bool IsLineIntensity(const ParamDescRec& desc)
{
    return IsPhaseOwner(desc.Owner) && desc.Code >= ParamCode::LineFirst;
}

// Reuses FirstAtom as the offset of the phase's lines in RefLines. Lines count from 1, hence the
// added 1: with FirstAtom 20, code LineFirst is element 21. Nothing is checked here, so pass a
// descriptor that IsLineIntensity accepts.
const PhaseRefLineRec& RefLineOf(const WPFModel& model, const ParamDescRec& desc)
{
    const WPFPhaseRec& phase = model.Phases[desc.Owner - 1].Rec;
    return model.RefLines[phase.FirstAtom + desc.Code - ParamCode::LineFirst + 1];
}

PhaseRefLineRec& RefLineOf(WPFModel& model, const ParamDescRec& desc)
{
    return const_cast<PhaseRefLineRec&>(RefLineOf(std::as_const(model), desc));
}

int CountScanFits(const WPFModel& model)
{
    return int(
        std::ranges::count_if(model.OverlayPhases, [](const OverlayPhaseRec& scan) { return scan.PatternScale.Flag; }));
}

// A fitted overlay scan counts as a component beside the phases that take part in the
// quantification.
int CountWeighedComponents(const WPFModel& model)
{
    const auto weighed = [](const WPFPhase& phase) {
        return phase.Rec.Use != PhaseUse::Excluded && !phase.Rec.NoQuant;
    };
    return int(std::ranges::count_if(model.Phases, weighed)) + CountScanFits(model);
}

// Divides the summed w * MassAbsorption by the summed volume w / Density. Equal weights of 50 with
// densities 2 and 5 and mass absorptions 10 and 40 give 2500 / 35, about 71.4 per cm.
double MeanLinearAbsorption(const WPFModel& model)
{
    double s1 = 0, s2 = 0;
    for (const WPFPhase& phase : model.Phases) {
        // A density of 0 would divide by zero below, so such a phase is left out of both sums.
        if (phase.Rec.Use == PhaseUse::Excluded || phase.Rec.NoQuant || phase.Model.Header.Density == 0)
            continue;
        // A weight fraction of 0 counts as 1, so phases without a result yet are weighted equally.
        const double w = phase.Rec.WtFraction == 0 ? 1 : phase.Rec.WtFraction;
        s1 += w / phase.Model.Header.Density;
        s2 += w * phase.Model.Header.MassAbsorption;
    }
    // With no phase taken, both sums are 0 and so is the result.
    return s1 != 0 ? s2 / s1 : s2;
}

int CountUsedPhases(const WPFModel& model, bool skipStandard)
{
    int count = 0;
    for (const WPFPhase& phase : model.Phases)
        if (phase.Rec.Use != PhaseUse::Excluded && !(skipStandard && phase.Rec.IsStandard))
            ++count;
    return count;
}

// The vector 0, 0, 0 stands for no direction. A term other than MarchR1 is answered from the
// second vector.
bool HasOrientationVector(const WPFModelRec& phase, int term)
{
    const auto& v = term == MarchR1 ? phase.Header.OrientVector1 : phase.Header.OrientVector2;
    return v[0] != 0 || v[1] != 0 || v[2] != 0;
}

// Individual widths count when WidthMode is on and the first width parameter is flagged; otherwise
// the stored IFWCount is ignored.
int IndividualFWHMCount(const WPFPhaseRec& phase)
{
    return phase.WidthMode && phase.FWHMParam[0].Flag ? phase.IFWCount : 0;
}

// A phase described by lines keeps their number negated in AtomCount, so -12 with no lineCount
// gives 12 slots.
int LineIntensitySlots(const WPFPhaseRec& phase, int lineCount)
{
    return lineCount != 0 ? lineCount : -phase.AtomCount;
}

// Takes the 0-based phase index. For a phase of lines AtomCount is negative, the loop does not run
// and the count is 0.
int CountAtomParams(const WPFModel& model, int phase)
{
    const WPFPhaseRec& rec = model.Phases[phase].Rec;
    int count = 0;
    for (int j = 1; j <= rec.AtomCount; ++j)
        for (const WPFParamRec& p : model.AtomRefine[rec.FirstAtom + j].AtomParam)
            count += p.Flag ? 1 : 0;
    return count;
}

bool AnyStructurePhase(const WPFModel& model)
{
    for (const WPFPhase& phase : model.Phases)
        if (phase.Rec.Use != PhaseUse::Excluded && phase.Rec.AtomCount > 0)
            return true;
    return false;
}

// A descriptor's position in Desc is its parameter number, so the order of the blocks below must
// hold. Background, instrument and profile terms are listed whether or not they are flagged, while
// scan scales and atom terms are listed only when flagged.
ParamNumbering NumberParams(WPFModel& model)
{
    ParamNumbering n;
    n.Desc.push_back({}); // element 0 unused
    auto add = [&n](int owner, int code, int phase = -1) { n.Desc.push_back({owner, code, phase}); };
    for (int c = 0; c < BackCoefCount; ++c)
        add(0, c);
    // Instrument, mixing and skewness terms are numbered only when a phase is in use.
    const bool used = CountUsedPhases(model, false) > 0;
    if (used) {
        for (int c = 0; c < RefinableGlobals; ++c)
            add(0, ParamCode::GlobalFirst + c);
        for (int c = 0; c < 2; ++c)
            add(0, ParamCode::MixFirst + c);
        for (int c = 0; c < 2; ++c)
            add(0, ParamCode::SkewFirst + c);
    }
    for (int k = 0; k < model.OverlayPhases.Count(); ++k)
        if (model.OverlayPhases[k].PatternScale.Flag)
            add(0, ParamCode::ScanFirst + k);
    for (int a = 0; a < AmorphProfileCount; ++a)
        if (model.Global.AmorphShape[a] != AmorphKind::Off)
            for (int c = 0; c < AmorphParamsEach; ++c)
                add(ParamCode::AmorphOwnerFirst + a, c);
    // Taken before the first phase is added, so it separates the terms of the whole model from
    // those of the phases.
    n.GlobalCount = n.NPT();
    for (int p = 0; p < model.Phases.Count(); ++p) {
        WPFPhaseRec& rec = model.Phases[p].Rec;
        // Cleared before the test for exclusion, so an excluded phase does not keep counts from an
        // earlier numbering.
        rec.StructParamCount = 0;
        rec.LineIntensityCount = 0;
        if (rec.Use == PhaseUse::Excluded)
            continue;
        // Lists a phase's codes without gaps, so a term's distance from the phase's first
        // descriptor equals its code.
        for (int c = 0; c < ParamCode::IFWFirst; ++c)
            add(p + 1, c, p);
        for (int j = 0; j < IndividualFWHMCount(rec); ++j)
            add(p + 1, ParamCode::IFWFirst + j, p);
        if (rec.LineIntensityOn) {
            // An AtomCount of -40 gives 40 intensities; a positive one, meaning atoms, gives 0.
            rec.LineIntensityCount = -std::min(rec.AtomCount, 0);
            for (int m = 1; m <= rec.LineIntensityCount; ++m)
                add(p + 1, ParamCode::LineFirst + m - 1, p);
        }
        // Atom terms need a phase that is being refined, though one merely in use has had its
        // other terms listed above. If just x of atom 2 is flagged, the one descriptor added is
        // -2, 0.
        if (rec.Use == PhaseUse::Refined && rec.AtomCount > 0) {
            for (int j = 1; j <= rec.AtomCount; ++j)
                for (int c = 0; c < AtomParamsEach; ++c)
                    if (model.AtomRefine[rec.FirstAtom + j].AtomParam[c].Flag)
                        add(-j, c, p);
            rec.StructParamCount = CountAtomParams(model, p);
        }
    }
    return n;
}

// Counts what is really refined, unlike the numbering, which also lists unflagged terms. Mode 0
// counts everything; another mode leaves out background, amorphous profiles, scans, mixing,
// skewness, widths and line intensities.
int CountRefinedParams(const WPFModel& model, int mode)
{
    const WPFGlobalRec& g = model.Global;
    int count = 0;
    auto flagged = [&count](const auto& params, int from, int to) {
        for (int i = from; i < to; ++i)
            count += params[i].Flag ? 1 : 0;
    };
    if (mode == 0) {
        if (g.BackPoly)
            flagged(g.BackCoef, 0, BackCoefCount);
        for (int a = 0; a < AmorphProfileCount; ++a)
            if (g.AmorphShape[a] != AmorphKind::Off)
                flagged(g.AmorphParam, a * AmorphParamsEach, (a + 1) * AmorphParamsEach);
        for (const OverlayPhaseRec& scan : model.OverlayPhases)
            count += scan.PatternScale.Flag ? 1 : 0;
    }
    // Background, amorphous profiles and scans can be fitted without phases, so their count is
    // returned as it stands.
    if (CountUsedPhases(model, false) == 0)
        return count;
    flagged(g.GlobalParam, 0, RefinableGlobals);
    // The polarisation is refined only in the factor of structure phases, which the geometry may leave out.
    if (g.GlobalParam[Monochromator].Flag && (!AnyStructurePhase(model) || g.LPKind == LPGeometry::None))
        --count;
    if (mode == 0) {
        flagged(g.MixParam, 0, 2);
        flagged(g.SkewParam, 0, 2);
    }
    for (int p = 0; p < model.Phases.Count(); ++p) {
        const WPFPhase& phase = model.Phases[p];
        if (phase.Rec.Use != PhaseUse::Refined)
            continue;
        flagged(phase.Rec.PhaseParam, 0, 3);
        // An orientation coefficient has no effect without a direction, so its flag counts only
        // when the vector is set.
        for (int term : {MarchR1, MarchR2})
            if (HasOrientationVector(phase.Model, term))
                count += phase.Rec.PhaseParam[term].Flag ? 1 : 0;
        flagged(phase.Rec.CellLengths, 0, 3);
        flagged(phase.Rec.CellAngles, 0, 3);
        if (mode == 0) {
            // The two ways of giving widths exclude each other: the shared width flags count with
            // WidthMode off, and IndividualFWHMCount is 0 in that case. Line intensities have no
            // flag test here and count in full.
            if (!phase.Rec.WidthMode)
                flagged(phase.Rec.FWHMParam, 0, 3);
            count += IndividualFWHMCount(phase.Rec) + phase.Rec.LineIntensityCount;
        }
        count += CountAtomParams(model, p);
    }
    return count;
}

int FindFWSlot(const WPFPhaseRec& phase, int line)
{
    int slot = 0;
    for (int k = 0; k < std::min(phase.IFWCount, IFWMax); ++k)
        if (phase.IFW[k].Round <= line)
            slot = k;
    return slot;
}

QString PhaseTitle(const WPFPhase& phase)
{
    return phase.Model.Formula.isEmpty() ? phase.Model.Name : phase.Model.Name + " - " + phase.Model.Formula;
}

WPFPhase NewWPFPhase()
{
    WPFPhase phase;
    WPFPhaseRec& r = phase.Rec;
    // In the order of phaseTexts. The last two values are orientation coefficients, where 1 means
    // random orientation and 0 would not be neutral.
    constexpr std::array<int, 5> phaseRounds{1, 4, 4, 3, 3};
    constexpr std::array<float, 5> phaseValues{0, 0, 0, 1, 1};
    for (int c = 0; c < 5; ++c) {
        SetParam(r.PhaseParam[c], phaseValues[c]);
        r.PhaseParam[c].Round = phaseRounds[c];
    }
    // The scale and, below, the first width term are the parameters flagged from the start; the
    // caller turns on others.
    r.PhaseParam[ScaleFactor].Flag = true;
    for (int i = 0; i < 3; ++i) {
        r.CellLengths[i].Round = 2;
        r.CellAngles[i].Round = 2;
        r.FWHMParam[i].Round = 2 + i;
    }
    r.FWHMParam[0].Flag = true;
    return phase;
}

// Sets the rounds and the polarisation that a new fit starts from; phases are added separately,
// from NewWPFPhase.
WPFModel NewWPFModel()
{
    WPFModel model;
    WPFGlobalRec& g = model.Global;
    for (int c = 0; c < BackCoefCount; ++c)
        g.BackCoef[c].Round = 1;
    for (int c = 0; c < GlobalParamCount; ++c)
        g.GlobalParam[c].Round = 3;
    SetParam(g.GlobalParam[Monochromator], 1); // unpolarised
    for (int i = 0; i < 2; ++i) {
        g.MixParam[i].Round = 3 + i;
        g.SkewParam[i].Round = 3 + i;
    }
    return model;
}

namespace {
// Holds a function rather than the model itself, so a run of it rebuilds the model through
// NewWPFModel with the values set there.
const WorkData resetModel{[] { CurrentWPFModel = NewWPFModel(); }};
} // namespace

} // namespace kelo
