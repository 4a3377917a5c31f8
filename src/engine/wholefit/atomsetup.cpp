#include "engine/wholefit/atomsetup.h"

#include "engine/structures/symmetry/positions.h"
#include "engine/wholefit/atomties.h"

#include <cmath>

namespace kelo {

namespace {

constexpr int NewAtomRound = 4;
constexpr float MaxB = 99;                 // square angstrom
constexpr double SmallestValueMove = 1e-5; // a typed value closer than this to the stored one changes nothing

/// The value of a free coordinate's tie code: 1 for x, 2 for y, 3 for z; 0 is fixed by symmetry.
int FreeCode(int kind)
{
    return kind + 1;
}

int Slot(const WPFModel& model, int phase, int atom)
{
    return model.Phases[phase].Rec.FirstAtom + atom;
}

/// Whether an atom is of the ions that a group button chose.
bool OfIons(const AtomRec& atom, AtomIons ions)
{
    switch (ions) {
    case AtomIons::Cations:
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

int WrapRound(int round)
{
    return round < 1 ? 9 : round > 9 ? 1 : round;
}

/// Renumbers the atoms named in an equation: "b12" becomes "b9" when atom 12 is now atom 9; an atom taken out
/// reads 0.
QString RenumberEquation(const QString& text, QChar letter, const std::vector<int>& newNumber)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i].toLower() != letter)
            continue;
        int end = i + 1;
        while (end < text.size() && text[end].isDigit())
            ++end;
        if (end == i + 1)
            continue;
        const int old = text.mid(i + 1, end - i - 1).toInt();
        if (old >= 1 && old < static_cast<int>(newNumber.size()) && newNumber[old] > 0)
            out += QString::number(newNumber[old]);
        else
            out += '0';
        i = end - 1;
    }
    return out;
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

void InitPhaseAtoms(WPFModel& model, int phase, const SymmetryOps& ops)
{
    const WPFPhase& p = model.Phases[phase];
    for (int j = 1; j <= p.Rec.AtomCount; ++j) {
        AtomRec& atom = model.Atoms[Slot(model, phase, j)];
        WPFAtomRec& r = model.AtomRefine[Slot(model, phase, j)];
        r.Refinable = std::abs(atom.AtomicNumber) > 1;
        r.SameSiteOf = 0;
        atom.Biso = std::abs(atom.Biso);
        for (int c = 0; c < 3; ++c)
            SetParam(r.AtomParam[c], atom.Xyz[c]);
        SetParam(r.AtomParam[AtomB], atom.Biso);
        SetParam(r.AtomParam[AtomOcc], atom.Occupancy);
        for (WPFParamRec& param : r.AtomParam) {
            param.Flag = false;
            param.Round = r.Refinable ? NewAtomRound : 0;
        }
        r.BTieText.clear();
        r.OccTieText.clear();
        r.Tie = {FreeCode(AtomX), FreeCode(AtomY), FreeCode(AtomZ)};
        r.OffsetY = r.OffsetZ = 0;
        if (!r.Refinable)
            continue;
        const SiteTies ties = SiteConstraints(ops, p.Model.Cell.CrystalSystem, atom);
        r.Tie = {ties.X, ties.Y, ties.Z};
        r.OffsetY = ties.OffY;
        r.OffsetZ = ties.OffZ;
        for (int c = 0; c < 3; ++c)
            if (r.Tie[c] == 0)
                r.AtomParam[c].Round = 0;
    }
    FindSharedSites(model, phase);
}

void FindSharedSites(WPFModel& model, int phase)
{
    const int count = model.Phases[phase].Rec.AtomCount;
    for (int i = 1; i <= count; ++i) {
        WPFAtomRec& r = PhaseAtomRefine(model, phase, i);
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
                break;
            }
        }
    }
}

bool CoordinateFree(const WPFAtomRec& atom, int kind)
{
    return kind > AtomZ || atom.Tie[kind] == FreeCode(kind);
}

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
    if (kind <= AtomZ)
        return r.SameSiteOf == 0 && CoordinateFree(r, kind);
    return kind != AtomB || !AnisotropicB(model, phase, atom);
}

void SetAtomFlag(WPFModel& model, int phase, int atom, int kind, bool on)
{
    WPFParamRec& p = PhaseAtomRefine(model, phase, atom).AtomParam[kind];
    if (p.Flag == on)
        return;
    if (on && kind >= AtomB)
        ClearOverallB(model, phase);
    p.Flag = on;
}

bool SetAtomValue(WPFModel& model, int phase, int atom, int kind, double value, const SymmetryOps* ops)
{
    WPFAtomRec& r = PhaseAtomRefine(model, phase, atom);
    const WPFGlobalRec& g = model.Global;
    if (std::abs(value - r.AtomParam[kind].Value) <= SmallestValueMove)
        return false;
    const bool inLimits = kind <= AtomZ   ? std::abs(value) < 1
                          : kind == AtomB ? value <= MaxB && (value >= 0 || g.OptNegB)
                                          : (value >= 0 && value <= 1) || g.OptNegOcc;
    if (!inLimits)
        return false;
    SetParam(r.AtomParam[kind], static_cast<float>(value));
    ApplyAtomConstraints(model, phase);
    if (ops && kind <= AtomZ) {
        const int count = model.Phases[phase].Rec.AtomCount;
        for (int j = 1; j <= count; ++j)
            if (j == atom || PhaseAtomRefine(model, phase, j).SameSiteOf == atom) {
                AtomRec& a = model.Atoms[Slot(model, phase, j)];
                a.Multiplicity = CountEquivPositions(*ops, a.Xyz);
            }
    }
    return true;
}

void ApplyAtomConstraints(WPFModel& model, int phase)
{
    const WPFPhaseRec& rec = model.Phases[phase].Rec;
    const PhaseTies ties = PhaseTies::Of(model, rec);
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
        const auto store = [](WPFParamRec& p, double v) {
            if (static_cast<float>(v) != p.Value)
                SetParam(p, static_cast<float>(v));
        };
        for (int c = 0; c < 3; ++c) {
            store(r.AtomParam[c], xyz[j][c]);
            a.Xyz[c] = r.AtomParam[c].Value;
        }
        store(r.AtomParam[AtomB], b[j]);
        store(r.AtomParam[AtomOcc], occ[j]);
        a.Biso = r.AtomParam[AtomB].Value;
        a.Occupancy = r.AtomParam[AtomOcc].Value;
    }
}

bool SetAtomEquation(WPFModel& model, int phase, int atom, int kind, const QString& text)
{
    const QString equation = text.trimmed();
    if (equation.size() > MaxEquationLength || (kind != AtomB && kind != AtomOcc))
        return false;
    WPFAtomRec& r = PhaseAtomRefine(model, phase, atom);
    (kind == AtomB ? r.BTieText : r.OccTieText) = equation;
    r.AtomParam[kind].Flag = false;
    return true;
}

bool SetAtomRound(WPFModel& model, int phase, int atom, int kind, int round)
{
    if (round < 1 || round > 9)
        return false;
    WPFAtomRec& r = PhaseAtomRefine(model, phase, atom);
    r.AtomParam[kind].Round = round;
    if (kind == AtomX || kind == AtomY)
        for (int c = kind + 1; c <= AtomZ; ++c)
            if (r.Tie[c] != 0 && !CoordinateFree(r, c))
                r.AtomParam[c].Round = round;
    return true;
}

void FlipAtomGroup(WPFModel& model, int phase, AtomGroup group, AtomIons ions)
{
    const int count = model.Phases[phase].Rec.AtomCount;
    const auto selected = [&](int j) {
        const WPFAtomRec& r = PhaseAtomRefine(model, phase, j);
        return r.Refinable && r.SameSiteOf == 0 && OfIons(model.Atoms[Slot(model, phase, j)], ions);
    };
    const int lastKind = group == AtomGroup::All ? AtomOcc : group == AtomGroup::B ? AtomB : AtomZ;
    bool anyFlagged = false;
    for (int j = 1; j <= count && !anyFlagged; ++j)
        if (selected(j))
            for (int c = 0; c <= lastKind; ++c)
                anyFlagged = anyFlagged || (InGroup(group, c) && PhaseAtomRefine(model, phase, j).AtomParam[c].Flag);
    if (group != AtomGroup::Coordinates)
        ClearOverallB(model, phase);
    for (int j = 1; j <= count; ++j) {
        if (!selected(j))
            continue;
        WPFAtomRec& r = PhaseAtomRefine(model, phase, j);
        for (int c = 0; c <= lastKind; ++c) {
            if (!InGroup(group, c))
                continue;
            const bool may = c <= AtomZ   ? CoordinateFree(r, c)
                             : c == AtomB ? !AnisotropicB(model, phase, j)
                                          : r.AtomParam[AtomOcc].Value != 1.0F;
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
            const bool moves = c <= AtomZ   ? group != AtomGroup::B && r.Tie[c] != 0
                               : c == AtomB ? group != AtomGroup::Coordinates && !AnisotropicB(model, phase, j)
                                            : group == AtomGroup::All;
            if (moves)
                r.AtomParam[c].Round = WrapRound(r.AtomParam[c].Round + delta);
        }
    }
}

Structure RefinedPhaseStructure(const WPFModel& model, int phase)
{
    const WPFPhase& p = model.Phases[phase];
    Structure s;
    s.Header = p.Model.Header;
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

int RemoveHydrogens(WPFModel& model)
{
    int removed = 0;
    for (int i = 0; i <= model.LastPhase(); ++i) {
        WPFPhaseRec& rec = model.Phases[i].Rec;
        if (rec.AtomCount <= 0)
            continue;
        // The new number within the phase of each atom, 0 for one taken out.
        std::vector<int> newNumber(static_cast<std::size_t>(rec.AtomCount + 1), 0);
        int kept = 0;
        for (int j = 1; j <= rec.AtomCount; ++j)
            if (std::abs(model.Atoms[rec.FirstAtom + j].AtomicNumber) > 1)
                newNumber[j] = ++kept;
        const int gone = rec.AtomCount - kept;
        if (gone == 0)
            continue;
        for (int j = rec.AtomCount; j >= 1; --j)
            if (newNumber[j] == 0) {
                model.Atoms.Remove(rec.FirstAtom + j);
                model.AtomRefine.Remove(rec.FirstAtom + j);
            }
        rec.AtomCount = kept;
        for (int j = 1; j <= kept; ++j) {
            WPFAtomRec& r = model.AtomRefine[rec.FirstAtom + j];
            const bool partner = r.SameSiteOf > 0 && r.SameSiteOf < static_cast<int>(newNumber.size());
            r.SameSiteOf = partner ? newNumber[r.SameSiteOf] : 0;
            r.BTieText = RenumberEquation(r.BTieText, 'b', newNumber);
            r.OccTieText = RenumberEquation(r.OccTieText, 'n', newNumber);
        }
        for (int m = i + 1; m <= model.LastPhase(); ++m)
            if (model.Phases[m].Rec.AtomCount > 0)
                model.Phases[m].Rec.FirstAtom -= gone;
        removed += gone;
    }
    return removed;
}

} // namespace kelo
