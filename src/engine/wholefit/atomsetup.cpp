/*
 * Prepares the atoms of the phases for whole pattern fitting and carries out the edits of their
 * rows: values, equations, refinement flags and rounds. An atom has two parallel records under one
 * index, its data in model.Atoms and its refinement entries in model.AtomRefine, and both must be
 * added to, removed from and updated together. InitPhaseAtoms comes first, since it sets the
 * symmetry ties and shared sites that the other functions consult. A typed value or equation then
 * passes through ApplyAtomConstraints, which works out what depends on it and copies the results
 * back into model.Atoms. RemoveHydrogens and DropPhaseData shorten the lists and move the start
 * indices of the phases behind.
 */
#include "engine/wholefit/atomsetup.h"

#include "engine/structures/coordtext.h"
#include "engine/structures/scattering.h"
#include "engine/structures/symmetry/positions.h"
#include "engine/wholefit/atomties.h"
#include "engine/wholefit/strings.h"
#include "platform/numbertext.h"

#include <cmath>

namespace kelo {

namespace {

constexpr int NewAtomRound = 4;
constexpr float MaxB = 99;                 // square angstrom
constexpr double SmallestValueMove = 1e-5; // a typed value closer than this to the stored one changes nothing
constexpr double DoubtfulEsd = 9;          // an ESD of this many times its value says nothing
constexpr std::array<const char*, AtomParamsEach> KindLetters{"x", "y", "z", "B", "n"};
constexpr std::array<const char*, 4> ThermalLabels{"B", "b(i,j)", "B(i,j)", "U(i,j)"};

/// The value of a free coordinate's tie code: 1 for x, 2 for y, 3 for z; 0 is fixed by symmetry.
int FreeCode(int kind)
{
    return kind + 1;
}

// Atoms are counted from 1 within a phase, and FirstAtom is the index just before its first one:
// with FirstAtom 12, atom 1 is entry 13 of both lists.
int Slot(const WPFModel& model, int phase, int atom)
{
    return model.Phases[phase].Rec.FirstAtom + atom;
}

/// Whether an atom is of the ions that a group button chose.
bool OfIons(const AtomRec& atom, AtomIons ions)
{
    switch (ions) {
    case AtomIons::Cations:
        // An atom without a charge goes with the cations.
        return atom.Charge >= 0;
    case AtomIons::Anions:
        return atom.Charge < 0;
    default:
        return true;
    }
}

bool InGroup(AtomGroup group, int kind)
{
    switch (group) {
    case AtomGroup::Coordinates:
        return kind <= AtomZ;
    case AtomGroup::B:
        return kind == AtomB;
    default:
        return true;
    }
}

void ClearOverallB(WPFModel& model, int phase)
{
    model.Phases[phase].Rec.PhaseParam[OverallB].Flag = false;
}

// Meant for steps of one: 9 + 1 goes round to 1 and 1 - 1 to 9. A larger step past an end lands on
// the same two values.
int WrapRound(int round)
{
    return round < 1 ? 9 : round > 9 ? 1 : round;
}

/// Renumbers the atoms named in an equation: "b12" becomes "b9" when atom 12 is now atom 9; an atom taken out
/// reads 0.
QString RenumberEquation(const QString& text, QChar letter, const std::vector<int>& newNumber)
{
    // With atom 2 of three taken out, newNumber is {0, 1, 0, 2} and "2*B3+b2" becomes "2*B2+b0".
    // The letter is compared in lower case but copied as it was typed.
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i].toLower() != letter)
            continue;
        int end = i + 1;
        while (end < text.size() && text[end].isDigit())
            ++end;
        // A letter with no digits after it names no atom and stays as it is.
        if (end == i + 1)
            continue;
        const int old = text.mid(i + 1, end - i - 1).toInt();
        if (old >= 1 && old < static_cast<int>(newNumber.size()) && newNumber[old] > 0)
            out += QString::number(newNumber[old]);
        else
            out += '0';
        // Goes on behind the old number, whose digits must not be copied after the new one.
        i = end - 1;
    }
    return out;
}

/// The entries of an atom from its data, unflagged, in the rounds of a new atom: 4 for what may move, 0 for a
/// coordinate fixed by symmetry and for an atom that is not refined.
void StartAtomParams(const AtomRec& atom, WPFAtomRec& r)
{
    for (int c = 0; c < 3; ++c)
        SetParam(r.AtomParam[c], atom.Xyz[c]);
    SetParam(r.AtomParam[AtomB], atom.Biso);
    SetParam(r.AtomParam[AtomOcc], atom.Occupancy);
    TakeAtomStart(atom, r);
    for (int c = 0; c < AtomParamsEach; ++c) {
        WPFParamRec& param = r.AtomParam[c];
        param.Flag = false;
        param.Round = r.Refinable && (c > AtomZ || r.Tie[c] != 0) ? NewAtomRound : 0;
    }
}

} // namespace

WPFAtomRec& PhaseAtomRefine(WPFModel& model, int phase, int atom)
{
    return model.AtomRefine[Slot(model, phase, atom)];
}

const WPFAtomRec& PhaseAtomRefine(const WPFModel& model, int phase, int atom)
{
    return model.AtomRefine[Slot(model, phase, atom)];
}

// Sets the phase up afresh: equations are dropped, and ties and shared sites are worked out again
// from the symmetry and the coordinates. The ties must be known before StartAtomParams, which
// takes the rounds from them.
void InitPhaseAtoms(WPFModel& model, int phase, const SymmetryOps& ops)
{
    const WPFPhase& p = model.Phases[phase];
    for (int j = 1; j <= p.Rec.AtomCount; ++j) {
        AtomRec& atom = model.Atoms[Slot(model, phase, j)];
        WPFAtomRec& r = model.AtomRefine[Slot(model, phase, j)];
        // Hydrogen, of atomic number 1, is left out of the refinement. It keeps the codes of three
        // free coordinates without asking for its site's constraints, and Refinable is what bars
        // it from editing.
        r.Refinable = std::abs(atom.AtomicNumber) > 1;
        r.SameSiteOf = 0;
        atom.Biso = std::abs(atom.Biso);
        r.BTieText.clear();
        r.OccTieText.clear();
        r.Tie = {FreeCode(AtomX), FreeCode(AtomY), FreeCode(AtomZ)};
        r.OffsetY = r.OffsetZ = 0;
        if (r.Refinable) {
            const SiteTies ties = SiteConstraints(ops, p.Model.Cell.CrystalSystem, atom);
            r.Tie = {ties.X, ties.Y, ties.Z};
            r.OffsetY = ties.OffY;
            r.OffsetZ = ties.OffZ;
        }
        StartAtomParams(atom, r);
    }
    // Has to wait until the loop is done, since it compares pairs of atoms and needs Refinable of
    // both.
    FindSharedSites(model, phase);
}

// Starts again from what model.Atoms holds now, which includes typed values, since
// ApplyAtomConstraints writes them there. Flags are cleared and rounds set anew, while ties,
// shared sites and equations stay.
void ResetAtomParams(WPFModel& model, int phase)
{
    for (int j = 1; j <= model.Phases[phase].Rec.AtomCount; ++j)
        StartAtomParams(model.Atoms[Slot(model, phase, j)], model.AtomRefine[Slot(model, phase, j)]);
}

void ClearAtomEquations(WPFModel& model, int phase)
{
    for (int j = 1; j <= model.Phases[phase].Rec.AtomCount; ++j) {
        WPFAtomRec& r = model.AtomRefine[Slot(model, phase, j)];
        r.BTieText.clear();
        r.OccTieText.clear();
    }
}

// Makes a later atom the partner of an earlier one with the same coordinates; SameSiteOf then
// holds the number of the earlier one within the phase. The coordinates must be exactly equal, so
// a difference by rounding makes two sites.
void FindSharedSites(WPFModel& model, int phase)
{
    const int count = model.Phases[phase].Rec.AtomCount;
    for (int i = 1; i <= count; ++i) {
        WPFAtomRec& r = PhaseAtomRefine(model, phase, i);
        // Old partnerships go first, as an atom with a nonzero SameSiteOf is passed over below.
        if (r.Refinable && r.SameSiteOf > 0)
            r.SameSiteOf = 0;
    }
    for (int i = 1; i < count; ++i) {
        const WPFAtomRec& a = PhaseAtomRefine(model, phase, i);
        if (!a.Refinable || a.SameSiteOf != 0)
            continue;
        for (int j = i + 1; j <= count; ++j) {
            WPFAtomRec& b = PhaseAtomRefine(model, phase, j);
            if (!b.Refinable || b.SameSiteOf != 0)
                continue;
            if (model.Atoms[Slot(model, phase, i)].Xyz == model.Atoms[Slot(model, phase, j)].Xyz) {
                b.SameSiteOf = i;
                // An atom takes one partner at most. Of three atoms at one site, the second names
                // the first and the third stays on its own.
                break;
            }
        }
    }
}

// A coordinate is free when its tie code names itself. At a site x,x,z the codes are 1, 1, 3, so x
// and z are free and y follows x. B and occupancy return before Tie is read, which has entries for
// the coordinates alone.
bool CoordinateFree(const WPFAtomRec& atom, int kind)
{
    return kind > AtomZ || atom.Tie[kind] == FreeCode(kind);
}

// True when the phase gives anisotropic factors, the option for isotropic B is off and this atom's
// own factors are not isotropic. Its single B can then be neither edited nor flagged by a group
// button.
bool AnisotropicB(const WPFModel& model, int phase, int atom)
{
    return model.Phases[phase].Model.Header.ThermalKind != ThermalKind::Biso && !model.Global.OptIsoBOnly &&
           !model.Atoms[Slot(model, phase, atom)].IsIsotropic();
}

bool AtomParamEditable(const WPFModel& model, int phase, int atom, int kind)
{
    const WPFAtomRec& r = PhaseAtomRefine(model, phase, atom);
    if (!r.Refinable)
        return false;
    // A coordinate must be free by symmetry and must not belong to a partner, whose position comes
    // from the other atom.
    if (kind <= AtomZ)
        return r.SameSiteOf == 0 && CoordinateFree(r, kind);
    return kind != AtomB || !AnisotropicB(model, phase, atom);
}

void SetAtomFlag(WPFModel& model, int phase, int atom, int kind, bool on)
{
    WPFParamRec& p = PhaseAtomRefine(model, phase, atom).AtomParam[kind];
    if (p.Flag == on)
        return;
    // Flagging a B or an occupancy of one atom ends the refinement of the overall B of the phase.
    // Unflagging it later does not bring the overall B back.
    if (on && kind >= AtomB)
        ClearOverallB(model, phase);
    p.Flag = on;
}

// Returns false both for a value that changes nothing and for one outside the limits, and leaves
// the model untouched in either case. Without `ops` the multiplicities are not counted again.
bool SetAtomValue(WPFModel& model, int phase, int atom, int kind, double value, const SymmetryOps* ops)
{
    WPFAtomRec& r = PhaseAtomRefine(model, phase, atom);
    const WPFGlobalRec& g = model.Global;
    if (std::abs(value - r.AtomParam[kind].Value) <= SmallestValueMove)
        return false;
    // Coordinates lie strictly between -1 and 1. OptNegB lifts the lower limit of B but not the
    // upper one, while OptNegOcc lifts both limits of the occupancy.
    const bool inLimits = kind <= AtomZ   ? std::abs(value) < 1
                          : kind == AtomB ? value <= MaxB && (value >= 0 || g.OptNegB)
                                          : (value >= 0 && value <= 1) || g.OptNegOcc;
    if (!inLimits)
        return false;
    SetParam(r.AtomParam[kind], static_cast<float>(value));
    // A value typed in has no ESD, also as the start that a reset goes back to.
    r.StartEsd[std::size_t(kind)] = 0;
    SetAtomEsd(model.Atoms[Slot(model, phase, atom)], kind, 0);
    if (kind == AtomB) {
        // A B typed in is the atom's own, and the value that a reset goes back to: unmarked, the structure window
        // handed the phase would put its default B in its place.
        r.StartBDefault = false;
        model.Atoms[Slot(model, phase, atom)].BisoGiven = true;
    }
    // Must run before the multiplicity is counted, because it brings the new coordinate, and those
    // that follow from it, into the Xyz read below.
    ApplyAtomConstraints(model, phase);
    // A moved atom may have come onto or off a special position, so it is counted again together
    // with the partners that share its site.
    if (ops && kind <= AtomZ) {
        const int count = model.Phases[phase].Rec.AtomCount;
        for (int j = 1; j <= count; ++j)
            if (j == atom || PhaseAtomRefine(model, phase, j).SameSiteOf == atom) {
                AtomRec& a = model.Atoms[Slot(model, phase, j)];
                const int multiplicity = CountEquivPositions(*ops, a.Xyz);
                // The x row's field shows the multiplicity, and a change of that field unflags the row.
                if (multiplicity != a.Multiplicity && AtomParamEditable(model, phase, j, AtomX))
                    PhaseAtomRefine(model, phase, j).AtomParam[AtomX].Flag = false;
                a.Multiplicity = multiplicity;
            }
    }
    return true;
}

// Builds the row without changing the model. There are three cases: an anisotropic B that shows
// the name of its factors instead of a number, a B or occupancy with its equation, and a
// coordinate with its tie.
AtomRowText ConstraintText(const WPFModel& model, int phase, int atom, int kind, bool fractions)
{
    const WPFAtomRec& r = PhaseAtomRefine(model, phase, atom);
    const AtomRec& a = model.Atoms[Slot(model, phase, atom)];
    const WPFParamRec& param = r.AtomParam[kind];
    AtomRowText row;
    row.Editable = r.Refinable;
    bool anisoMark = false;
    bool showRound = false;
    QString caption = KindLetters[std::size_t(kind)];
    if (kind == AtomB && AnisotropicB(model, phase, atom)) {
        caption = "t";
        // The clamp keeps the index within the four labels.
        row.Value = ThermalLabels[std::size_t(std::clamp(int(model.Phases[phase].Model.Header.ThermalKind), 0, 3))];
        row.Editable = false;
    } else if (kind >= AtomB) {
        row.Value = kind == AtomB ? FormatAuto(param.Value) : CoordText(param.Value, fractions);
        row.LinkOn = true;
        row.Link = (kind == AtomB ? r.BTieText : r.OccTieText).trimmed();
        anisoMark = kind == AtomB && !a.IsIsotropic();
        showRound = row.Editable;
    } else {
        row.Value = CoordText(param.Value, fractions);
        if (row.Editable && !CoordinateFree(r, kind))
            row.Editable = false;
        if (r.Tie[std::size_t(kind)] != 0)
            row.Link = SpecialPosText(r, kind, fractions);
        // A tied coordinate shows its round although it can't be edited, because it moves with the
        // one it follows. One fixed by symmetry has tie code 0 and shows round 0. Partners are
        // locked after this line, so they still show their rounds.
        showRound = row.Editable || r.Tie[std::size_t(kind)] != 0;
        // The x row gives up its tie text for the multiplicity of the site.
        if (kind == AtomX)
            row.Link = ResTextSub(Str::WyckoffCount, QString::number(a.Multiplicity));
        // A partner follows the coordinates of the atom whose site it shares.
        if (r.SameSiteOf > 0)
            row.Editable = false;
    }
    row.Caption = caption + QString::number(atom) + (anisoMark ? "*" : "");
    row.Label = a.Label.trimmed();
    if (ScatFactorTable.Has(a.ScatIndex))
        row.Label += " <" + ScatFactorTable[a.ScatIndex].Species.left(4) + ">";
    row.Round = showRound ? QString::number(param.Round) : QStringLiteral("0");
    return row;
}

// For a value of 0.5, an ESD of 0.04 is shown plainly, 0.6 is shown and marked doubtful as it
// exceeds the value, and 4.5, nine times the value, reads " ?". `doubtful` may be null.
QString EsdText(const WPFParamRec& param, bool* doubtful, int decimals)
{
    const auto say = [doubtful](bool is, QString text) {
        if (doubtful)
            *doubtful = is;
        return text;
    };
    if (param.Variance == 0)
        return say(false, QStringLiteral("(esd)"));
    const double esd = param.Variance > 0 ? std::sqrt(double(param.Variance)) : 0;
    const double value = std::abs(double(param.Value));
    // A value of 0 skips the ratio test, which any ESD would fail, so its ESD is shown and marked
    // doubtful.
    if (param.Variance < 0 || (value != 0 && esd >= DoubtfulEsd * value))
        return say(true, QStringLiteral(" ?"));
    QString text = decimals > 0 ? FormatNum(esd, decimals) : FormatAuto(esd);
    // A small ESD that rounds to "0.0" would look like none at all.
    if (text == "0.0")
        text = QStringLiteral("0.000001");
    return say(esd > value, text);
}

// Compares the shift since the start as a length along its axis: 0.02 of an axis of 10 is 0.2. An
// entry without a positive variance does not count as displaced. The kinds x, y and z double as
// the indices of the three cell lengths.
bool DisplacedTooFar(const WPFModel& model, int phase, int atom, int kind, double threshold)
{
    if (kind > AtomZ)
        return false;
    const WPFParamRec& p = PhaseAtomRefine(model, phase, atom).AtomParam[kind];
    const float axis = model.Phases[phase].Rec.CellLengths[kind].Value;
    return p.Variance > 0 && std::abs(double(p.Start) - p.Value) * axis > threshold;
}

// Copies the values out, lets the ties work on the copies, and stores back what changed. Call it
// after a change of a value or an equation, since this is also what keeps the coordinates, B and
// occupancy in model.Atoms equal to the refinement entries.
void ApplyAtomConstraints(WPFModel& model, int phase)
{
    const WPFPhaseRec& rec = model.Phases[phase].Rec;
    const PhaseTies ties = PhaseTies::Of(model, rec);
    // One more than the atoms, as they are counted from 1 and entry 0 is unused.
    const std::size_t n = std::size_t(ties.AtomCount) + 1;
    std::vector<std::array<double, 3>> xyz(n);
    std::vector<double> b(n), occ(n);
    for (int j = 1; j <= ties.AtomCount; ++j) {
        const WPFAtomRec& r = PhaseAtomRefine(model, phase, j);
        for (int c = 0; c < 3; ++c)
            xyz[j][c] = r.AtomParam[c].Value;
        b[j] = r.AtomParam[AtomB].Value;
        occ[j] = r.AtomParam[AtomOcc].Value;
    }
    ties.Apply(xyz, b, occ);
    for (int j = 1; j <= ties.AtomCount; ++j) {
        WPFAtomRec& r = PhaseAtomRefine(model, phase, j);
        AtomRec& a = model.Atoms[Slot(model, phase, j)];
        // Compares as float, the precision of the stored value; otherwise the digits of the double
        // would pass for a change and the entry would be set again for nothing.
        const auto store = [](WPFParamRec& p, double v) {
            if (static_cast<float>(v) != p.Value)
                SetParam(p, static_cast<float>(v));
        };
        for (int c = 0; c < 3; ++c) {
            store(r.AtomParam[c], xyz[j][c]);
            a.Xyz[c] = r.AtomParam[c].Value;
        }
        // A B that an equation gives is the atom's own and its start, as a typed one is, also where it began at the
        // default B: unmarked, the structure window handed the phase would put its default B in its place.
        if (ties.BForm[std::size_t(j)] && static_cast<float>(b[j]) != r.AtomParam[AtomB].Value) {
            // The test above has to come before the loop below, which stores b[j] and so makes the
            // two values equal.
            a.BisoGiven = true;
            r.StartBDefault = false;
        }
        // A B or an occupancy that an equation gives has no ESD, as a typed one, also as the start that a reset goes
        // back to.
        for (const auto& [kind, value] : {std::pair{AtomB, b[j]}, std::pair{AtomOcc, occ[j]}}) {
            if (static_cast<float>(value) == r.AtomParam[kind].Value)
                continue;
            store(r.AtomParam[kind], value);
            r.StartEsd[std::size_t(kind)] = 0;
            SetAtomEsd(a, kind, 0);
        }
        a.Biso = r.AtomParam[AtomB].Value;
        a.Occupancy = r.AtomParam[AtomOcc].Value;
    }
}

// The length is judged after trimming, and an empty text takes the equation away. The flag is
// cleared in both cases, so a B or occupancy freed from its equation has to be flagged again to be
// refined.
bool SetAtomEquation(WPFModel& model, int phase, int atom, int kind, const QString& text)
{
    const QString equation = text.trimmed();
    if (equation.size() > MaxEquationLength || (kind != AtomB && kind != AtomOcc))
        return false;
    WPFAtomRec& r = PhaseAtomRefine(model, phase, atom);
    (kind == AtomB ? r.BTieText : r.OccTieText) = equation;
    r.AtomParam[kind].Flag = false;
    ApplyAtomConstraints(model, phase);
    return true;
}

bool SetAtomRound(WPFModel& model, int phase, int atom, int kind, int round)
{
    if (round < 1 || round > 9)
        return false;
    WPFAtomRec& r = PhaseAtomRefine(model, phase, atom);
    r.AtomParam[kind].Round = round;
    // Coordinates that follow another one take over the round, so that they move in the same
    // round: at a site x,x,x, round 3 for x also goes to y and z. One fixed by symmetry keeps its
    // own.
    if (kind == AtomX || kind == AtomY)
        for (int c = kind + 1; c <= AtomZ; ++c)
            if (r.Tie[c] != 0 && !CoordinateFree(r, c))
                r.AtomParam[c].Round = round;
    return true;
}

// Works as a switch for the whole selection: if one entry of the group is flagged, all of the
// group's flags are cleared, and otherwise those that may move are set. With one atom of ten
// flagged, the first press clears it and the second flags the ten. Partners are passed over.
void FlipAtomGroup(WPFModel& model, int phase, AtomGroup group, AtomIons ions)
{
    const int count = model.Phases[phase].Rec.AtomCount;
    const auto selected = [&](int j) {
        const WPFAtomRec& r = PhaseAtomRefine(model, phase, j);
        return r.Refinable && r.SameSiteOf == 0 && OfIons(model.Atoms[Slot(model, phase, j)], ions);
    };
    const int lastKind = group == AtomGroup::All ? AtomOcc : group == AtomGroup::B ? AtomB : AtomZ;
    // The direction is settled over all selected atoms before a flag changes; deciding atom by
    // atom would swap a mixed selection instead of making it alike.
    bool anyFlagged = false;
    for (int j = 1; j <= count && !anyFlagged; ++j)
        if (selected(j))
            for (int c = 0; c <= lastKind; ++c)
                anyFlagged = anyFlagged || (InGroup(group, c) && PhaseAtomRefine(model, phase, j).AtomParam[c].Flag);
    // The overall B is given up here even when the press clears the flags of the atoms.
    if (group != AtomGroup::Coordinates)
        ClearOverallB(model, phase);
    for (int j = 1; j <= count; ++j) {
        if (!selected(j))
            continue;
        WPFAtomRec& r = PhaseAtomRefine(model, phase, j);
        for (int c = 0; c <= lastKind; ++c) {
            if (!InGroup(group, c))
                continue;
            // An occupancy of exactly 1 is taken as a full site and is not flagged by the group;
            // SetAtomFlag can still flag it.
            const bool may = c <= AtomZ   ? CoordinateFree(r, c)
                             : c == AtomB ? !AnisotropicB(model, phase, j)
                                          : r.AtomParam[AtomOcc].Value != 1.0F;
            // Clearing does not ask whether the entry may move, so a flag left on an entry that
            // has since become tied or anisotropic goes too.
            if (may || anyFlagged)
                r.AtomParam[c].Flag = !anyFlagged;
        }
    }
}

void SpinAtomRounds(WPFModel& model, int phase, AtomGroup group, int delta)
{
    const int count = model.Phases[phase].Rec.AtomCount;
    for (int j = 1; j <= count; ++j) {
        WPFAtomRec& r = PhaseAtomRefine(model, phase, j);
        if (!r.Refinable)
            continue;
        for (int c = 0; c < AtomParamsEach; ++c) {
            // Tied coordinates move along with the free ones, which keeps their rounds in step.
            // Unlike the flags, the rounds of partners are moved as well. Occupancies move with
            // the group of all parameters alone.
            const bool moves = c <= AtomZ   ? group != AtomGroup::B && r.Tie[c] != 0
                               : c == AtomB ? group != AtomGroup::Coordinates && !AnisotropicB(model, phase, j)
                                            : group == AtomGroup::All;
            if (moves)
                r.AtomParam[c].Round = WrapRound(r.AtomParam[c].Round + delta);
        }
    }
}

// Takes the cell from the refined parameters of the phase and the rest of the description from its
// model. The atoms come from model.Atoms, so they are as current as the last copy made into it. A
// phase whose AtomCount is not positive gives a structure without atoms.
Structure RefinedPhaseStructure(const WPFModel& model, int phase)
{
    const WPFPhase& p = model.Phases[phase];
    Structure s;
    s.Header = p.Model.Header;
    s.Header.MinIntensity = p.Rec.QuantAux;
    s.Cell = p.Model.Cell;
    for (int i = 0; i < 3; ++i) {
        s.Cell.Lengths[i] = p.Rec.CellLengths[i].Value;
        s.Cell.Angles[i] = p.Rec.CellAngles[i].Value;
    }
    for (int j = 1; j <= p.Rec.AtomCount; ++j)
        s.Atoms.Add(model.Atoms[p.Rec.FirstAtom + j]);
    s.Name = p.Model.Name;
    s.Formula = p.Model.Formula;
    s.Reference = p.Model.Reference;
    return s;
}

// Takes out the atoms that InitPhaseAtoms calls not refinable by their atomic number, and returns
// how many went from all phases. Atom numbers held in shared sites and equations are brought up to
// date, since they count within the phase.
int RemoveHydrogens(WPFModel& model)
{
    int removed = 0;
    for (int i = 0; i <= model.LastPhase(); ++i) {
        WPFPhaseRec& rec = model.Phases[i].Rec;
        if (rec.AtomCount <= 0)
            continue;
        // The new number within the phase of each atom, 0 for one taken out.
        std::vector<int> newNumber(static_cast<std::size_t>(rec.AtomCount + 1), 0);
        // For O, H, C, H the new numbers are 1, 0, 2, 0, with two kept and two gone.
        int kept = 0;
        for (int j = 1; j <= rec.AtomCount; ++j)
            if (std::abs(model.Atoms[rec.FirstAtom + j].AtomicNumber) > 1)
                newNumber[j] = ++kept;
        const int gone = rec.AtomCount - kept;
        if (gone == 0)
            continue;
        // Goes from the last atom to the first, so that a removal does not shift the entries still
        // to be looked at.
        for (int j = rec.AtomCount; j >= 1; --j)
            if (newNumber[j] == 0) {
                model.Atoms.Remove(rec.FirstAtom + j);
                model.AtomRefine.Remove(rec.FirstAtom + j);
            }
        rec.AtomCount = kept;
        for (int j = 1; j <= kept; ++j) {
            WPFAtomRec& r = model.AtomRefine[rec.FirstAtom + j];
            // A partner whose first atom was taken out gets 0 and stands on its own.
            const bool partner = r.SameSiteOf > 0 && r.SameSiteOf < static_cast<int>(newNumber.size());
            r.SameSiteOf = partner ? newNumber[r.SameSiteOf] : 0;
            r.BTieText = RenumberEquation(r.BTieText, 'b', newNumber);
            r.OccTieText = RenumberEquation(r.OccTieText, 'n', newNumber);
        }
        // The runs lie in the order of the phases, so those behind move up: with two gone, a
        // FirstAtom of 4 becomes 2. Phases with a negative count index the list of reference
        // lines, which has not changed.
        for (int m = i + 1; m <= model.LastPhase(); ++m)
            if (model.Phases[m].Rec.AtomCount > 0)
                model.Phases[m].Rec.FirstAtom -= gone;
        removed += gone;
    }
    return removed;
}

// The sign of AtomCount tells where the data lie: a positive count is of atoms, with entries in
// two lists, and a negative one of reference lines. The signed count is returned, so -30 means
// that 30 lines were removed. The phase's own record is left as it was, for the caller to deal
// with.
int DropPhaseData(WPFModel& model, int phase)
{
    const WPFPhaseRec& rec = model.Phases[phase].Rec;
    const int count = std::abs(rec.AtomCount);
    const bool atoms = rec.AtomCount > 0;
    for (int k = 0; k < count; ++k) {
        if (atoms) {
            // The same index is removed again and again, as the next entry moves into the place of
            // the one just taken out.
            model.Atoms.Remove(rec.FirstAtom + 1);
            model.AtomRefine.Remove(rec.FirstAtom + 1);
        } else {
            model.RefLines.Remove(rec.FirstAtom + 1);
        }
    }
    // A phase left without atoms holds no run, and no index to move.
    for (int m = phase + 1; m <= model.LastPhase(); ++m) {
        WPFPhaseRec& later = model.Phases[m].Rec;
        // Phases of the other sort index a different list and must keep their FirstAtom.
        if (later.AtomCount != 0 && (later.AtomCount > 0) == atoms)
            later.FirstAtom -= count;
    }
    return rec.AtomCount;
}

} // namespace kelo
