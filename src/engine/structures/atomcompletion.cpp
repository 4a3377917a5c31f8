#include "engine/structures/atomcompletion.h"

#include "engine/structures/elementsymbols.h"
#include "engine/structures/strings.h"
#include "platform/error.h"

#include <algorithm>

namespace kelo {

namespace {

bool FormsAnions(int element, bool strict)
{
    static constexpr std::array anions{8, 9, 17, 35, 53};
    static constexpr std::array strictAnions{5, 6, 7, 14, 15, 16, 33, 34, 52};
    return std::ranges::find(anions, element) != anions.end() ||
           (strict && std::ranges::find(strictAnions, element) != strictAnions.end());
}

/// Leaves out the sites that a vacancy holds, which a file that gives each site its element names by the symbol in
/// place of one, in the label or in a type of its own, and says which; the atoms counted in the cell keep their
/// numbers.
void LeaveOutVacancies(Structure& structure, StructureReadState& state)
{
    QStringList vacancies;
    for (int row = structure.AtomCount(); row >= 1; --row) {
        const AtomRec& atom = structure.Atoms[row];
        const bool typed = std::ranges::find(state.VacantAtoms, row) != state.VacantAtoms.end();
        if (atom.AtomicNumber != 0 || !(typed || IsVacancySymbol(atom.Label)))
            continue;
        vacancies.prepend(atom.Label.trimmed());
        structure.Atoms.Remove(row);
        for (std::vector<int>* rows : {&state.CountedAtoms, &state.VacantAtoms}) {
            std::erase(*rows, row);
            for (int& later : *rows)
                if (later > row)
                    --later;
        }
    }
    if (vacancies.isEmpty())
        return;
    const QString text = ResTextSub(Str::VacantSitesLeftOut, vacancies.join(QStringLiteral(", ")));
    if (!structure.Notes.contains(text))
        AppendNote(structure, text);
    state.Warnings << text;
}

} // namespace

void CompleteAtoms(Structure& structure, StructureReadState& state)
{
    const bool hadAtoms = structure.AtomCount() > 0;
    LeaveOutVacancies(structure, state);
    // Sites that vacancies alone hold leave no structure, as a file without atoms.
    if (hadAtoms && structure.AtomCount() == 0)
        throw Error(ErrorNumber::BadFileFormat, Str::AtomListMissing);
    for (AtomRec& atom : structure.Atoms.Items()) {
        if (atom.AtomicNumber == 0)
            atom.AtomicNumber = ElementFromLabel(atom.Label);
        if (atom.AtomicNumber == 0)
            throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::UnknownElement, atom.Label.trimmed()));
    }
    if (structure.Header.AnionFreeOption)
        NeutraliseCharges(structure, state, false);
    ScatFactorNotes scattering;
    for (AtomRec& atom : structure.Atoms.Items()) {
        scattering.Assign(atom);
        for (float* esd : {&atom.OccEsd, &atom.BisoEsd})
            *esd = std::max(*esd, 0.0F);
        for (float& esd : atom.XyzEsd)
            esd = std::max(esd, 0.0F);
        for (float& esd : atom.AnisoEsd)
            esd = std::max(esd, 0.0F);
    }
    // An atom that scatters as another element than it is, or lost a charge that no entry has, is said so; a
    // structure read again, which has the note already, is not noted twice.
    for (const QString& text : scattering.Texts()) {
        if (!structure.Notes.contains(text))
            AppendNote(structure, text);
        state.Warnings << text;
    }
}

bool IsMetallicStructure(const Structure& structure, bool strict)
{
    const auto atoms = structure.Atoms.Items();
    if (std::ranges::all_of(atoms, [&](const AtomRec& a) { return a.AtomicNumber == atoms.front().AtomicNumber; }))
        return true;
    return std::ranges::none_of(atoms, [&](const AtomRec& a) { return FormsAnions(a.AtomicNumber, strict); });
}

bool NeutraliseCharges(Structure& structure, StructureReadState& state, bool reassign)
{
    state.AnionFree = false;
    state.ChargesCleared = false;
    if (IsMetallicStructure(structure, true)) {
        state.AnionFree = true;
        for (AtomRec& atom : structure.Atoms.Items()) {
            if (atom.Charge == 0)
                continue;
            atom.Charge = 0;
            state.ChargesCleared = true;
            if (reassign)
                AssignScatFactors(atom);
        }
    }
    return state.ChargesCleared;
}

} // namespace kelo
