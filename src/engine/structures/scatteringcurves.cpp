#include "engine/structures/scatteringcurves.h"

#include "engine/core/folders.h"
#include "engine/core/status.h"
#include "engine/model/wholefit.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/scattering.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

constexpr int MostCharge = 6;
constexpr float MostElectrons = 200;
constexpr float FadeLength = 14; // grid points over which a ratio fades by 1/e

std::vector<NumberedList<AtomRec>*> Followers;

/// The atoms name their entries by index: those behind the deleted entry `index` move down with it, so that each
/// keeps its own curve even where another entry has the same species; an atom of the deleted entry, of species
/// `deleted`, takes an entry of its species, or is assigned anew, which `notes` tells of atoms 1 on.
void FollowDeletion(int index, const QString& deleted, NumberedList<AtomRec>& atoms, ScatFactorNotes* notes)
{
    ScatFactorNotes unshown;
    for (int i = 0; i <= atoms.Count(); ++i) {
        AtomRec& atom = atoms[i];
        if (atom.ScatIndex > index) {
            --atom.ScatIndex;
        } else if (atom.ScatIndex == index) {
            if (const auto found = std::ranges::find(ScatFactorTable, deleted, &ScatFactorRec::Species);
                found != ScatFactorTable.end()) {
                atom.ScatIndex = int(found - ScatFactorTable.begin());
            } else {
                atom.Charge = 0;
                (i == 0 || !notes ? unshown : *notes).Assign(atom);
            }
        }
    }
}

} // namespace

CurveDeletionFollower::CurveDeletionFollower(NumberedList<AtomRec>& atoms) : m_atoms(&atoms)
{
    Followers.push_back(m_atoms);
}

CurveDeletionFollower::~CurveDeletionFollower()
{
    std::erase(Followers, m_atoms);
}

QString CurveSpecies(const QString& name, int charge)
{
    QString element = name.trimmed().left(2);
    if (!element.isEmpty())
        element = element.left(1).toUpper() + element.mid(1).toLower();
    element = element.leftJustified(2, u' ');
    const int q = std::clamp(charge, -MostCharge, MostCharge);
    const QString chargeText = q < 0 ? QString::number(q) : q > 0 ? '+' + QString::number(q) : QStringLiteral("  ");
    return (element + chargeText).left(4);
}

std::array<float, 29> RatioedCurve(const ScatFactorRec& entry, float r)
{
    std::array<float, 29> values = entry.F;
    for (int i = 0; i < 29; ++i) {
        const float fade = std::exp(-float(i) / FadeLength);
        if (r > 1)
            values[std::size_t(i)] *= 1 + (r - 1) * fade;
        else if (r < 1)
            values[std::size_t(i)] *= 1 - (1 - r) * fade;
    }
    return values;
}

float OxidationRatio(const ScatFactorRec& entry, int from, int to)
{
    const float f0 = entry.F[0];
    const float electrons = f0 - float(to) + float(from);
    return electrons > 0 && f0 > 0 ? electrons / f0 : 0;
}

int AddScatteringCurve(const QString& name, int charge, const std::array<float, 29>& values)
{
    ScatFactorRec entry{.Species = CurveSpecies(name, charge), .Source = UserCurveSource};
    entry.F[0] = std::clamp(values[0], 0.0F, MostElectrons);
    for (std::size_t i = 1; i < values.size(); ++i)
        entry.F[i] = std::clamp(values[i], 0.0F, entry.F[0]);
    ScatFactorTable.push_back(entry);
    return CountOf(ScatFactorTable) - 1;
}

bool DeleteScatteringCurve(int index, Structure& structure)
{
    if (index < 0 || index >= CountOf(ScatFactorTable) || ScatFactorTable[index].Source.trimmed() != UserCurveSource)
        return false;
    // The atom kept for pasting, element 0, follows the move too; only the structure's own atoms are told of.
    const QString deleted = ScatFactorTable[index].Species;
    ScatFactorTable.erase(ScatFactorTable.begin() + index);
    ScatFactorNotes scattering;
    FollowDeletion(index, deleted, structure.Atoms, &scattering);
    FollowDeletion(index, deleted, CurrentWPFModel.Atoms, nullptr);
    for (NumberedList<AtomRec>* atoms : Followers)
        if (atoms != &structure.Atoms)
            FollowDeletion(index, deleted, *atoms, nullptr);
    for (const QString& text : scattering.Texts())
        ShowStatus(Status::Logged, text);
    return true;
}

void SaveScatteringTable()
{
    Codec out;
    out.Tag(TableTag);
    XferIndexed(out, ScatFactorTable);
    const QString path = ProgFileName("scf");
    MakeFolder(FolderPart(path));
    SaveBytes(path, out.Bytes());
}

} // namespace kelo
